/*
 * Runs the create command. It parses the arguments and builds an empty budget under a temporary
 * name through NewBudgetFile. It can add the starter categories, and only then renames the file to
 * BUDGET and reports what was made.
 */
#include "CliCommands.h"

#include "CliArguments.h"

#include "NewBudgetFile.h"

#include "data/StarterCategories.h"
#include "db/DbError.h"

#include <QDir>

namespace {

const QString Usage = QStringLiteral("usage: tallyvine-cli create BUDGET [--starter-categories] [--password-stdin]");

} // namespace

int runCreate(const QStringList& arguments, CliStreams& streams) {
    CliArguments asked(QStringLiteral("create"), Usage, streams);
    QString path;
    if (!asked.read(arguments, {QStringLiteral("--password-stdin"), QStringLiteral("--starter-categories")}, {}) ||
        !asked.one(QStringLiteral("BUDGET"), path))
        return ExitUsage;
    const bool passwordFromStdin = asked.has(QStringLiteral("--password-stdin"));
    const bool starterCategories = asked.has(QStringLiteral("--starter-categories"));
    // This is checked before the password is read from standard input, so a taken path fails
    // without waiting for input; createEmptyBudget checks it again.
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
            // Returning without publish leaves the half-filled temporary file to NewBudgetFile's
            // destructor, which removes it, so BUDGET never appears without its categories.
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
