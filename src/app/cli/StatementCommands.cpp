/*
 * Holds two statement commands. read-statement prints each entry of a statement file as a CSV row
 * on standard output. import first reads the whole statement, then adds the entries to a budget
 * through ImportNewEntries. Both commands use splitArguments for options, ambiguousMessage for
 * dates that fit both orders, and reportUnreadable to list bad entries on err. ReadCliStatement
 * passes the entries one at a time to a callback as owned TTransaction objects.
 */
#include "CliCommands.h"

#include "CliArguments.h"
#include "CliBudget.h"
#include "CliStatementFile.h"
#include "model/Money.h"
#include "NewBudgetFile.h"
#include "text/CsvText.h"

#include <QDir>

#include <memory>
#include <vector>

namespace {

// A kind of 2 prints as credit card; every other value, including ones not listed, prints as bank.
QString kindText(quint8 statementKind) {
    return statementKind == 2 ? QStringLiteral("credit card") : QStringLiteral("bank");
}

// The options of the two commands: both take those of reading a statement (the order of a QIF file's dates, the
// mapping of a CSV file), only an import the others.
struct ImportOptions {
    bool passwordFromStdin = false;
    bool skipUnreadable = false;
    // dayMonthOrder is set only when --day-first or --month-first is given; otherwise it keeps
    // StatementReadOptions' default.
    StatementReadOptions reading;
    CsvMappingChoice csv;
};

// The arguments that are not options, and the options given; false after a usage message. An import takes the
// password and --skip-unreadable besides the reading options.
bool splitArguments(const QString& command, const QString& usage, const QStringList& arguments, bool importing,
                    QStringList& paths, ImportOptions& options, CliStreams& streams) {
    // With importing false, --password-stdin and --skip-unreadable are not in the known flags, so
    // read-statement handles them like any other flag it does not list.
    CliArguments asked(command, usage, streams);
    QStringList flags{QStringLiteral("--day-first"), QStringLiteral("--month-first")};
    if (importing)
        flags << QStringLiteral("--password-stdin") << QStringLiteral("--skip-unreadable");
    if (!asked.read(arguments, flags, {QStringLiteral("--preset"), QStringLiteral("--map")}))
        return false;
    // The conflict is rejected before either order is set, so both flags together never leave one
    // of them silently winning.
    if (asked.has(QStringLiteral("--day-first")) && asked.has(QStringLiteral("--month-first")))
        return asked.usageError(QStringLiteral("give --day-first or --month-first, not both"));
    if (asked.has(QStringLiteral("--day-first")))
        options.reading.dayMonthOrder = DayMonthOrder::DayFirst;
    if (asked.has(QStringLiteral("--month-first")))
        options.reading.dayMonthOrder = DayMonthOrder::MonthFirst;
    options.passwordFromStdin = asked.has(QStringLiteral("--password-stdin"));
    options.skipUnreadable = asked.has(QStringLiteral("--skip-unreadable"));
    options.csv.preset = asked.value(QStringLiteral("--preset")).value_or(QString());
    options.csv.map = asked.value(QStringLiteral("--map")).value_or(QString());
    // Both options must be non-empty to conflict. An empty value such as --map "" counts as not
    // given.
    if (!options.csv.preset.isEmpty() && !options.csv.map.isEmpty())
        return asked.usageError(QStringLiteral("give --preset or --map, not both"));
    // paths may hold any number of words; each caller checks the count it needs.
    paths = asked.words();
    return true;
}

using Entries = std::vector<std::unique_ptr<TTransaction>>;

// The message for a file whose dates read day first as well as month first.
QString ambiguousMessage(const AmbiguousDayMonthOrder& ambiguous, const QString& fileName) {
    return QStringLiteral("the dates of \"%1\" can be read day first or month first (line %2: \"%3\"); give "
                          "--day-first or --month-first")
        .arg(QDir::toNativeSeparators(fileName))
        .arg(ambiguous.line)
        .arg(ambiguous.example);
}

// Each entry that cannot be read, with its line; returns how many there were.
int reportUnreadable(const QString& command, const Entries& entries, CliStreams& streams) {
    int unreadable = 0;
    for (const auto& entry : entries) {
        if (entry->unreadable.isEmpty())
            continue;
        ++unreadable;
        // An entry without an id (as in most CSV files) is told by its line alone.
        const QString name = entry->reference.isEmpty() ? QString() : QLatin1Char('"') + entry->reference + u'"';
        streams.err << "tallyvine-cli " << command << ": line " << entry->statementLine << ": the entry "
                    << (name.isEmpty() ? QString() : name + u' ') << "cannot be read: " << entry->unreadable << '\n';
    }
    return unreadable;
}

} // namespace

int runReadStatement(const QStringList& arguments, CliStreams& streams) {
    const QString usage = QStringLiteral(
        "usage: tallyvine-cli read-statement FILE [--day-first|--month-first] [--preset NAME | --map MAP]");
    QStringList paths;
    ImportOptions options;
    if (!splitArguments(QStringLiteral("read-statement"), usage, arguments, false, paths, options, streams))
        return ExitUsage;
    if (paths.size() != 1) {
        streams.err << "tallyvine-cli read-statement: give exactly one FILE; " << usage << '\n';
        return ExitUsage;
    }
    // The header goes out before reading starts, so it is printed even when reading fails at once.
    streams.out << "account,kind,date,inflow,outflow,notes,reference\n";
    Entries unreadable;
    try {
        ReadCliStatement(
            paths.first(), options.reading, options.csv, [&streams, &unreadable](std::unique_ptr<TTransaction> entry) {
                // Unreadable entries are held back and listed on err after all readable rows, so
                // out carries only complete CSV rows.
                if (!entry->unreadable.isEmpty()) {
                    unreadable.push_back(std::move(entry));
                    return;
                }
                streams.out << CsvText::field(entry->account) << ',' << kindText(entry->statementKind) << ','
                            << entry->date.toString(Qt::ISODate) << ',' << CsvText::amount(entry->inflow) << ','
                            << CsvText::amount(entry->outflow) << ',' << CsvText::field(entry->notes) << ','
                            << CsvText::field(entry->reference) << '\n';
            });
    } catch (const AmbiguousDayMonthOrder& ambiguous) {
        // out is flushed before err is written, so rows already printed come before the message
        // when both streams reach the same terminal.
        streams.out.flush();
        streams.err << "tallyvine-cli read-statement: " << ambiguousMessage(ambiguous, paths.first()) << ".\n";
        return ExitFailed;
    } catch (const StatementError& error) {
        streams.out.flush();
        streams.err << "tallyvine-cli read-statement: " << error.message() << '\n';
        return ExitFailed;
    }
    streams.out.flush();
    // Any unreadable entry makes the exit code ExitFailed, even though every readable row was
    // printed.
    return reportUnreadable(QStringLiteral("read-statement"), unreadable, streams) > 0 ? ExitFailed : ExitOk;
}

int runImport(const QStringList& arguments, CliStreams& streams) {
    const QString usage =
        QStringLiteral("usage: tallyvine-cli import BUDGET FILE [--password-stdin] [--skip-unreadable] "
                       "[--day-first|--month-first] [--preset NAME | --map MAP]");
    QStringList paths;
    ImportOptions options;
    if (!splitArguments(QStringLiteral("import"), usage, arguments, true, paths, options, streams))
        return ExitUsage;
    if (paths.size() != 2) {
        streams.err << "tallyvine-cli import: give one BUDGET and one FILE; " << usage << '\n';
        return ExitUsage;
    }
    const QString& budgetPath = paths[0];
    const QString& statementPath = paths[1];

    // The whole statement is read before the budget is touched: a file with an unreadable entry imports nothing
    // unless the user lets those entries be left out.
    Entries owned;
    try {
        // Every entry is kept in owned, which keeps them alive until runImport returns. The raw
        // pointers built below rely on this.
        ReadCliStatement(statementPath, options.reading, options.csv,
                         [&owned](std::unique_ptr<TTransaction> entry) { owned.push_back(std::move(entry)); });
    } catch (const AmbiguousDayMonthOrder& ambiguous) {
        streams.err << "tallyvine-cli import: " << ambiguousMessage(ambiguous, statementPath)
                    << ".\nNothing was imported.\n";
        return ExitFailed;
    } catch (const StatementError& error) {
        streams.err << "tallyvine-cli import: " << error.message() << "\nNothing was imported.\n";
        return ExitFailed;
    }
    // Unreadable entries are listed on err even when --skip-unreadable is given.
    const int unreadable = reportUnreadable(QStringLiteral("import"), owned, streams);
    if (unreadable > 0 && !options.skipUnreadable) {
        // For example, with 10 entries of which 2 are unreadable, the message offers to import the
        // other 8 entries.
        streams.err << "Nothing was imported; give --skip-unreadable to import the other "
                    << int(owned.size()) - unreadable << " entries.\n";
        return ExitFailed;
    }
    // Unreadable entries are not removed here, so with --skip-unreadable they also reach
    // ImportNewEntries.
    std::vector<TTransaction*> entries;
    entries.reserve(owned.size());
    for (const auto& entry : owned)
        entries.push_back(entry.get());

    // The password is read only after the statement has been read and accepted, so nobody types
    // one for a statement that fails.
    const QString password = options.passwordFromStdin ? readPasswordLine() : QString();
    try {
        // The budget is opened inside the try, so exceptions from opening and from importing share
        // the same handlers.
        CliBudget budget(budgetPath, password);
        const ImportCounts counts = budget.imports().ImportNewEntries(entries);
        // Prints, for example, "5 new, 3 already imported, 2 categorised", and adds the unreadable
        // count only when it is above zero.
        streams.out << counts.added << " new, " << counts.alreadyImported << " already imported, " << counts.categorised
                    << " categorised";
        if (counts.unreadable > 0)
            streams.out << ", " << counts.unreadable << " unreadable left out";
        streams.out << '\n';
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
