/*
 * Runs the demo command. It creates a budget file the way create does and fills it with generated
 * demo data before the file is renamed into place. It then prints the number of transactions,
 * categories and schedules and the span of their dates.
 */
#include "CliCommands.h"

#include "CliArguments.h"

#include "demo/DemoBudget.h"
#include "model/Dates.h"
#include "NewBudgetFile.h"

#include <QDir>

#include <optional>

namespace {

const QString Usage =
    QStringLiteral("usage: tallyvine-cli demo BUDGET [--transactions N] [--years Y] [--seed S] [--password-stdin]");

// Upper bounds for --transactions and --years; both fit in an int, so the casts below keep the
// value.
constexpr qint64 MaxTransactions = 1000000;
constexpr qint64 MaxYears = 1000;

} // namespace

int runDemo(const QStringList& arguments, CliStreams& streams) {
    CliArguments asked(QStringLiteral("demo"), Usage, streams);
    QString path;
    std::optional<qint64> transactions;
    std::optional<qint64> years;
    std::optional<qint64> seed;
    // --transactions must be at least 1, while --years may be 0.
    if (!asked.read(arguments, {QStringLiteral("--password-stdin")},
                    {QStringLiteral("--transactions"), QStringLiteral("--years"), QStringLiteral("--seed")}) ||
        !asked.one(QStringLiteral("BUDGET"), path) ||
        !asked.number(QStringLiteral("--transactions"), 1, MaxTransactions, transactions) ||
        !asked.number(QStringLiteral("--years"), 0, MaxYears, years) ||
        !asked.number(QStringLiteral("--seed"), 0, 0xFFFFFFFFLL, seed))
        return ExitUsage;
    const bool passwordFromStdin = asked.has(QStringLiteral("--password-stdin"));
    if (!budgetPathIsFree(QStringLiteral("demo"), path, streams))
        return ExitFailed;

    DemoBudgetOptions options;
    // Options not given on the command line keep the defaults of DemoBudgetOptions.
    options.transactions = int(transactions.value_or(options.transactions));
    options.years = int(years.value_or(options.years));
    options.seed = quint32(seed.value_or(options.seed));

    const QString password = passwordFromStdin ? readPasswordLine() : QString();
    NewBudgetFile budget(QStringLiteral("demo"), path, streams);
    if (!budget.createEmptyBudget(password))
        return ExitFailed;
    DemoBudgetCounts counts;
    try {
        counts = FillDemoBudget(budget.connection(), options);
    } catch (const DbError& error) {
        // A budget without its demo data is not what was asked for: it is never put in place.
        budget.fail(error.message());
        return ExitFailed;
    }
    if (!budget.publish())
        return ExitFailed;
    streams.out << "Created " << (password.isEmpty() ? "" : "encrypted ") << "demo budget file \""
                << QDir::toNativeSeparators(path) << "\": " << counts.transactions << " transactions";
    // The date span is printed only when firstDate is valid; otherwise the transaction count is
    // followed directly by the categories.
    if (counts.firstDate.isValid())
        streams.out << " from " << Dates::toIso(counts.firstDate) << " to " << Dates::toIso(counts.lastDate);
    streams.out << ", " << counts.categories << " categories, " << counts.schedules << " schedules.\n";
    return ExitOk;
}
