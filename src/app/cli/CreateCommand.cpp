#include "CliCommands.h"

#include "NewBudgetFile.h"

#include "data/StarterCategories.h"
#include "db/DbError.h"

#include <QDir>

namespace {

const QString Usage = QStringLiteral("usage: tallyvine-cli create BUDGET [--starter-categories] [--password-stdin]");

} // namespace

int runCreate(const QStringList& arguments, CliStreams& streams) {
    QString path;
    bool passwordFromStdin = false;
    bool starterCategories = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--password-stdin")) {
            passwordFromStdin = true;
        } else if (argument == QLatin1String("--starter-categories")) {
            starterCategories = true;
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
    if (!budget.createEmptyBudget(password))
        return ExitFailed;
    if (starterCategories) {
        try {
            WriteStarterCategories(budget.connection());
        } catch (const DbError& error) {
            budget.fail(error.message());
            return ExitFailed;
        }
    }
    if (!budget.publish())
        return ExitFailed;
    streams.out << "Created " << (password.isEmpty() ? "" : "encrypted ") << "budget file \""
                << QDir::toNativeSeparators(path) << '"';
    if (starterCategories)
        streams.out << " with " << StarterCategories().size() << " starter categories";
    streams.out << ".\n";
    return ExitOk;
}
