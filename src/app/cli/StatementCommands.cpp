#include "CliCommands.h"

#include "CliBudget.h"
#include "import/StatementReader.h"
#include "model/Money.h"
#include "NewBudgetFile.h"
#include "text/CsvText.h"

#include <QDir>

#include <memory>
#include <vector>

namespace {

QString kindText(quint8 statementKind) {
    return statementKind == 2 ? QStringLiteral("credit card") : QStringLiteral("bank");
}

// The arguments that are not options, and whether --password-stdin was given; false after a usage message.
bool splitArguments(const QString& command, const QString& usage, const QStringList& arguments, bool allowPassword,
                    QStringList& paths, bool& passwordFromStdin, CliStreams& streams) {
    for (const QString& argument : arguments) {
        if (allowPassword && argument == QLatin1String("--password-stdin")) {
            passwordFromStdin = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            streams.err << "tallyvine-cli " << command << ": unknown option \"" << argument << "\"; " << usage << '\n';
            return false;
        } else {
            paths << argument;
        }
    }
    return true;
}

using Entries = std::vector<std::unique_ptr<TTransaction>>;

} // namespace

int runReadStatement(const QStringList& arguments, CliStreams& streams) {
    const QString usage = QStringLiteral("usage: tallyvine-cli read-statement FILE");
    QStringList paths;
    bool unused = false;
    if (!splitArguments(QStringLiteral("read-statement"), usage, arguments, false, paths, unused, streams))
        return ExitUsage;
    if (paths.size() != 1) {
        streams.err << "tallyvine-cli read-statement: give exactly one FILE; " << usage << '\n';
        return ExitUsage;
    }
    streams.out << "account,kind,date,inflow,outflow,notes,reference\n";
    try {
        ReadStatementFile(paths.first(), [&streams](std::unique_ptr<TTransaction> entry) {
            streams.out << CsvText::field(entry->account) << ',' << kindText(entry->statementKind) << ','
                        << entry->date.toString(Qt::ISODate) << ',' << CsvText::amount(entry->inflow) << ','
                        << CsvText::amount(entry->outflow) << ',' << CsvText::field(entry->notes) << ','
                        << CsvText::field(entry->reference) << '\n';
        });
    } catch (const StatementError& error) {
        streams.out.flush();
        streams.err << "tallyvine-cli read-statement: " << error.message() << '\n';
        return ExitFailed;
    }
    return ExitOk;
}

int runImport(const QStringList& arguments, CliStreams& streams) {
    const QString usage = QStringLiteral("usage: tallyvine-cli import BUDGET FILE [--password-stdin]");
    QStringList paths;
    bool passwordFromStdin = false;
    if (!splitArguments(QStringLiteral("import"), usage, arguments, true, paths, passwordFromStdin, streams))
        return ExitUsage;
    if (paths.size() != 2) {
        streams.err << "tallyvine-cli import: give one BUDGET and one FILE; " << usage << '\n';
        return ExitUsage;
    }
    const QString& budgetPath = paths[0];
    const QString& statementPath = paths[1];

    // The whole statement is read before the budget is touched: a file with an unreadable entry imports nothing.
    Entries owned;
    try {
        ReadStatementFile(statementPath,
                          [&owned](std::unique_ptr<TTransaction> entry) { owned.push_back(std::move(entry)); });
    } catch (const StatementError& error) {
        streams.err << "tallyvine-cli import: " << error.message() << "\nNothing was imported.\n";
        return ExitFailed;
    }
    std::vector<TTransaction*> entries;
    entries.reserve(owned.size());
    for (const auto& entry : owned)
        entries.push_back(entry.get());

    const QString password = passwordFromStdin ? readPasswordLine() : QString();
    try {
        CliBudget budget(budgetPath, password);
        const ImportCounts counts = budget.imports().ImportNewEntries(entries);
        streams.out << counts.added << " new, " << counts.alreadyImported << " already imported, " << counts.categorised
                    << " categorised\n";
    } catch (const PasswordFailure&) {
        streams.err << "tallyvine-cli import: the password of \"" << QDir::toNativeSeparators(budgetPath)
                    << "\" is wrong or missing (give it with --password-stdin); nothing was imported.\n";
        return ExitFailed;
    } catch (const DbError& error) {
        streams.err << "tallyvine-cli import: " << error.message() << "\nNothing was imported.\n";
        return ExitFailed;
    }
    return ExitOk;
}
