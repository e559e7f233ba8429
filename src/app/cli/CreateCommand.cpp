#include "CliCommands.h"

#include "NewBudgetFile.h"

#include <QDir>

namespace {

const QString Usage = QStringLiteral("usage: tallyvine-cli create BUDGET [--password-stdin]");

} // namespace

int runCreate(const QStringList& arguments, CliStreams& streams) {
    QString path;
    bool passwordFromStdin = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--password-stdin")) {
            passwordFromStdin = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            streams.err << "tallyvine-cli create: unknown option \"" << argument << "\"; " << Usage << '\n';
            return ExitUsage;
        } else if (path.isEmpty()) {
            path = argument;
        } else {
            streams.err << "tallyvine-cli create: more than one BUDGET given; " << Usage << '\n';
            return ExitUsage;
        }
    }
    if (path.isEmpty()) {
        streams.err << "tallyvine-cli create: missing BUDGET; " << Usage << '\n';
        return ExitUsage;
    }
    if (!budgetPathIsFree(QStringLiteral("create"), path, streams))
        return ExitFailed;
    const QString password = passwordFromStdin ? readPasswordLine() : QString();
    NewBudgetFile budget(QStringLiteral("create"), path, streams);
    if (!budget.create(password) || !budget.publish())
        return ExitFailed;
    streams.out << "Created " << (password.isEmpty() ? "" : "encrypted ") << "budget file \""
                << QDir::toNativeSeparators(path) << "\".\n";
    return ExitOk;
}
