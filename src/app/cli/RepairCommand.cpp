/*
 * Runs the repair command: it checks that exactly one BUDGET and one OUTPUT were given and that
 * OUTPUT is free, then hands both to RepairBudget and prints one line for each TableSalvage it
 * returns. A wrong password or a DbError prints a message on err and returns ExitFailed. Bad
 * arguments return ExitUsage.
 */
#include "CliCommands.h"

#include "CliArguments.h"
#include "filecheck/BudgetRepair.h"
#include "NewBudgetFile.h"

#include <QDir>

namespace {

const QString Usage = QStringLiteral("usage: tallyvine-cli repair BUDGET OUTPUT [--password-stdin]");
const QString Prefix = QStringLiteral("tallyvine-cli repair: ");

} // namespace

int runRepair(const QStringList& arguments, CliStreams& streams) {
    CliArguments asked(QStringLiteral("repair"), Usage, streams);
    if (!asked.read(arguments, {QStringLiteral("--password-stdin")}, {}))
        return ExitUsage;
    if (asked.words().size() != 2) {
        asked.usageError(QStringLiteral("give one BUDGET and one OUTPUT"));
        return ExitUsage;
    }
    const QString budget = asked.words().at(0);
    const QString output = asked.words().at(1);
    // The output path is checked before any password is read, so a taken OUTPUT fails without
    // waiting on standard input. budgetPathIsFree prints its own message.
    if (!budgetPathIsFree(QStringLiteral("repair"), output, streams))
        return ExitFailed;
    const QString password = asked.has(QStringLiteral("--password-stdin")) ? readPasswordLine() : QString();
    try {
        // The range-for evaluates RepairBudget in full before the first line is printed, so an
        // exception leaves out with no salvage lines.
        for (const TableSalvage& table : RepairBudget(budget, password, output))
            streams.out << SalvageLine(table) << '\n';
    } catch (const PasswordFailure&) {
        streams.err << Prefix << "the password of \"" << QDir::toNativeSeparators(budget)
                    << "\" is wrong or missing (give it with --password-stdin); nothing was written.\n";
        return ExitFailed;
    } catch (const DbError& error) {
        streams.err << Prefix << error.message() << "\nNothing was written.\n";
        return ExitFailed;
    }
    streams.out << "The rows saved are in \"" << QDir::toNativeSeparators(output) << "\"; \""
                << QDir::toNativeSeparators(budget) << "\" was left as it was.\n";
    return ExitOk;
}
