#include "BenchBudgets.h"
#include "BenchFigures.h"
#include "BenchPairs.h"
#include "BenchSettings.h"
#include "ForecastBench.h"
#include "ImportBench.h"
#include "PeerBench.h"
#include "ReportBench.h"
#include "StartupBench.h"
#include "StatementReadersBench.h"
#include "WindowBench.h"
#include "WriteBench.h"

#include "db/Connection.h"
#include "model/Dates.h"
#include "model/Records.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int Repeats = 7;
// Pairs of the two budget sizes taken in turns for the per-pair ratios.
constexpr int AddPairs = 15;
// A month's refresh may cost a little more in a long history, never in proportion to it.
constexpr double MaxRefreshRatio = 1.5;
// Each interleaved refresh figure takes pairs for at most this long.
constexpr double MaxRefreshSeconds = 20;
// Ten times the schedules (ten times the occurrences) may cost at most twenty times as much: linear, within a
// factor of two for the caches a bigger walk no longer fits in.
constexpr double MaxScheduleRatio = 20;
// Ten times the registered files may cost at most twenty times as much at start-up: linear, within a factor of two.
constexpr double MaxRegistryRatio = 20;
// A backup (written through the engine, checked, renamed into place) may cost at most three plain file copies.
constexpr double MaxBackupRatio = 3;
constexpr int BackupPairs = 5;
// A registry that claims 2147483647 files but holds one starts as fast as one that claims one, within noise.
constexpr double MaxClaimedCountRatio = 2;
// A run of hledger takes more than a minute on a million transactions.
constexpr int PeerPairs = 3;
constexpr int PeerPairsQuick = 2;

// What the data module does for a month: the period, its transactions, the month's totals with the running
// balance, and the category totals.
int refreshMonth(Tdm& dm, const QDate& month) {
    dm.SetMonthPeriod(month);
    dm.ReloadTransactions(0);
    dm.ComputeMonthTotals();
    dm.RefreshCategoryTotals(-1);
    return dm.tmTransactions.rowCount();
}

struct RefreshTimes {
    PairedTimes lastMonth;
    PairedTimes middleMonth;
};

// Both budgets' refreshes in turns: of the last month, and of the same calendar month half the history back, so
// the year-to-date totals cover as many months.
RefreshTimes timeRefreshes(const QString paths[2], const int sizes[2], const QDate lastDates[2]) {
    OpenedBudget smaller(paths[0]);
    OpenedBudget larger(paths[1]);
    QDate middles[2];
    for (int i = 0; i < 2; ++i) {
        DemoBudgetOptions options;
        options.transactions = sizes[i];
        middles[i] = lastDates[i].addYears(-(DemoBudgetMonths(options) / 24));
        Tdm& dm = i == 0 ? smaller.dm() : larger.dm();
        if (refreshMonth(dm, lastDates[i]) == 0 || refreshMonth(dm, middles[i]) == 0)
            throw DbError(QStringLiteral("A refreshed month of \"%1\" shows no transactions.").arg(paths[i]));
    }
    RefreshTimes times;
    times.lastMonth = steadyPairedMilliseconds(
        MaxRefreshSeconds, [&] { refreshMonth(smaller.dm(), lastDates[0]); },
        [&] { refreshMonth(larger.dm(), lastDates[1]); });
    times.middleMonth = steadyPairedMilliseconds(
        MaxRefreshSeconds, [&] { refreshMonth(smaller.dm(), middles[0]); },
        [&] { refreshMonth(larger.dm(), middles[1]); });
    return times;
}

// What entering one transaction in the add panel costs: the insert, then the refresh of the transactions page
// (the period copy, the month's totals with the running balance, the expected totals, the category totals).
void addTransactionAndRefresh(Tdm& dm, const QDate& day) {
    TTransaction record;
    dm.FillTransaction(record, 1, QStringLiteral("bench"), 12.5, 0, day);
    if (!dm.AddTransaction(record))
        throw DbError(QStringLiteral("The transaction was not added."));
    refreshMonth(dm, day);
    dm.ComputeExpectedTotals();
}

struct ScheduleTimes {
    double expectedTotals = 0;
    double collectDue = 0;
    int occurrences = 0;
};

ScheduleTimes timeSchedules(const QString& path) {
    OpenedBudget budget(path);
    Tdm& dm = budget.dm();
    dm.SetMonthPeriod(Clock::today());
    ScheduleTimes times;
    times.expectedTotals = medianMilliseconds(Repeats, [&] { dm.ComputeExpectedTotals(); });
    if (dm.ExpectedExpense.isZero())
        throw DbError(QStringLiteral("The schedules of \"%1\" expect no expenses.").arg(path));
    times.collectDue = medianMilliseconds(
        Repeats, [&] { times.occurrences = dm.CollectDueOccurrences(0, [](std::unique_ptr<TTransaction>) {}); });
    if (times.occurrences == 0)
        throw DbError(QStringLiteral("The schedules of \"%1\" have no due occurrences.").arg(path));
    return times;
}

int largerBudgetSize(bool quick) {
    return quick ? 100000 : 1000000;
}

// The statement import figures, their larger budget as large as the other figures' larger one.
void runImportFigures(const QString& folder, bool quick) {
    runImportBench(folder, quick ? 10000 : 100000, largerBudgetSize(quick));
}

// The two demo budgets most figures compare: 10,000 transactions and 1,000,000 (100,000 when quick).
struct DemoBudgetPair {
    int sizes[2] = {};
    double generation[2] = {};
    QString paths[2];
    QDate lastDates[2];
};

DemoBudgetPair makeDemoBudgetPair(const QTemporaryDir& folder, bool quick) {
    if (!folder.isValid())
        throw DbError(QStringLiteral("No temporary folder: %1").arg(folder.errorString()));
    DemoBudgetPair budgets;
    budgets.sizes[0] = 10000;
    budgets.sizes[1] = largerBudgetSize(quick);
    for (int i = 0; i < 2; ++i) {
        budgets.paths[i] = folder.filePath(QStringLiteral("demo-%1.tvdb").arg(sizeLabel(budgets.sizes[i])));
        DemoBudgetCounts counts;
        budgets.generation[i] = makeDemoBudget(budgets.paths[i], budgets.sizes[i], counts);
        budgets.lastDates[i] = counts.lastDate;
    }
    return budgets;
}

int run(bool quick) {
    QTemporaryDir folder;
    const DemoBudgetPair budgets = makeDemoBudgetPair(folder, quick);
    const int(&sizes)[2] = budgets.sizes;
    const double(&generation)[2] = budgets.generation;
    const QString(&paths)[2] = budgets.paths;
    const QDate(&lastDates)[2] = budgets.lastDates;
    const RefreshTimes refresh = timeRefreshes(paths, sizes, lastDates);
    const PairedTimes monthSwitch = timeWindowMonthSwitches(paths[0], lastDates[0], paths[1], lastDates[1]);
    PairedTimes adding;
    {
        OpenedBudget smaller(paths[0]);
        OpenedBudget larger(paths[1]);
        adding = pairedMilliseconds(
            AddPairs, [&] { addTransactionAndRefresh(smaller.dm(), lastDates[0]); },
            [&] { addTransactionAndRefresh(larger.dm(), lastDates[1]); });
    }
    PairedTimes backup;
    {
        OpenedBudget larger(paths[1]);
        const QString copy = folder.filePath(QStringLiteral("plain-copy.tvdb"));
        backup = pairedMilliseconds(
            BackupPairs,
            [&] {
                QFile::remove(copy);
                if (!QFile::copy(paths[1], copy))
                    throw DbError(QStringLiteral("The plain copy of \"%1\" failed.").arg(paths[1]));
            },
            [&] {
                if (!larger.dm().MakeBackup(true))
                    throw DbError(QStringLiteral("The backup of \"%1\" failed.").arg(paths[1]));
            });
        QFile::remove(copy);
    }
    const QString emptyBudget = folder.filePath(QStringLiteral("start-empty.tvdb"));
    Connection::createEmpty(emptyBudget);
    const StartupTimes startup = measureStartups(folder.path(), emptyBudget, paths[0], paths[1]);
    // The last whole month: the race of the month's category totals against the accounting tools.
    const int racedSize = quick ? 0 : 1;
    runPeerBench(folder.path(), paths[racedSize], sizeLabel(sizes[racedSize]), lastDates[racedSize].addMonths(-1),
                 quick ? PeerPairsQuick : PeerPairs);
    runReportBench(paths[0], lastDates[0], paths[1], lastDates[1], sizeLabel(sizes[0]), sizeLabel(sizes[1]));
    runForecastBench(paths[0], paths[1], sizeLabel(sizes[0]), sizeLabel(sizes[1]));
    for (const QString& path : paths)
        QFile::remove(path);
    runWriteBench(folder.path(), sizes[quick ? 0 : 1]);
    const QString small = sizeLabel(sizes[0]);
    const QString large = sizeLabel(sizes[1]);
    const QString seconds = QStringLiteral("s");
    const QString ms = QStringLiteral("ms");
    printFigure(QStringLiteral("generate_") + small, generation[0], seconds, 1, QStringLiteral("info"));
    printFigure(QStringLiteral("generate_") + large, generation[1], seconds, generation[1] / generation[0],
                QStringLiteral("info"));
    printPairedFigures(QStringLiteral("month_refresh_") + small, QStringLiteral("month_refresh_") + large,
                       refresh.lastMonth, ms, MaxRefreshRatio);
    printPairedFigures(QStringLiteral("month_refresh_middle_") + small, QStringLiteral("month_refresh_middle_") + large,
                       refresh.middleMonth, ms, MaxRefreshRatio);
    printPairedFigures(QStringLiteral("window_month_switch_") + small, QStringLiteral("window_month_switch_") + large,
                       monthSwitch, ms, MaxRefreshRatio);

    printPairedFigures(QStringLiteral("add_transaction_") + small, QStringLiteral("add_transaction_") + large, adding,
                       ms, MaxRefreshRatio);

    printPairedFigures(QStringLiteral("plain_copy_") + large, QStringLiteral("backup_") + large, backup, ms,
                       MaxBackupRatio);
    printStartupFigures(startup, small, large);

    // The schedules sit in a small demo budget: first 100 of them, then 1,000 of the same mix.
    const QString path = folder.filePath(QStringLiteral("schedules.tvdb"));
    DemoBudgetCounts counts;
    makeDemoBudget(path, 500, counts);
    replaceSchedules(path, 100, 11);
    const ScheduleTimes hundred = timeSchedules(path);
    replaceSchedules(path, 1000, 11);
    const ScheduleTimes thousand = timeSchedules(path);
    printFigure(QStringLiteral("expected_totals_100"), hundred.expectedTotals, ms, 1, QStringLiteral("reference"));
    printRatioFigure(QStringLiteral("expected_totals_1000"), thousand.expectedTotals, ms,
                     thousand.expectedTotals / hundred.expectedTotals, MaxScheduleRatio);
    printFigure(QStringLiteral("collect_due_100"), hundred.collectDue, ms, 1, QStringLiteral("reference"));
    printRatioFigure(QStringLiteral("collect_due_1000"), thousand.collectDue, ms,
                     thousand.collectDue / hundred.collectDue, MaxScheduleRatio);
    printFigure(QStringLiteral("collect_due_1000_occurrences"), thousand.occurrences, QStringLiteral("count"),
                double(thousand.occurrences) / hundred.occurrences, QStringLiteral("info"));

    // Start-up with the settings file: an empty budget opened as the default file.
    const QString empty = folder.filePath(QStringLiteral("empty.tvdb"));
    Connection::createEmpty(empty);
    const double registry500 = registryStartupMilliseconds(empty, 500);
    const double registry5000 = registryStartupMilliseconds(empty, 5000);
    printFigure(QStringLiteral("startup_registry_500"), registry500, ms, 1, QStringLiteral("reference"));
    printRatioFigure(QStringLiteral("startup_registry_5000"), registry5000, ms, registry5000 / registry500,
                     MaxRegistryRatio);
    const double claimedOne = claimedCountStartupMilliseconds(empty, 1);
    const double claimedMost = claimedCountStartupMilliseconds(empty, 2147483647);
    printFigure(QStringLiteral("startup_count_1"), claimedOne, ms, 1, QStringLiteral("reference"));
    printRatioFigure(QStringLiteral("startup_count_2147483647"), claimedMost, ms, claimedMost / claimedOne,
                     MaxClaimedCountRatio);
    runImportFigures(folder.path(), quick);
    runStatementReadersBench(folder.path(), quick ? 10000 : 100000);
    return 0;
}

// The statement readers' figures alone, for work on a reader.
int runStatementReadersOnly(bool quick) {
    QTemporaryDir folder;
    if (!folder.isValid())
        throw DbError(QStringLiteral("No temporary folder: %1").arg(folder.errorString()));
    runStatementReadersBench(folder.path(), quick ? 10000 : 100000);
    return 0;
}

// The statement import figures alone.
int runImportOnly(bool quick) {
    QTemporaryDir folder;
    if (!folder.isValid())
        throw DbError(QStringLiteral("No temporary folder: %1").arg(folder.errorString()));
    runImportFigures(folder.path(), quick);
    return 0;
}

// The forecast figures alone, on budgets of their own.
int runForecastOnly(bool quick) {
    QTemporaryDir folder;
    const DemoBudgetPair budgets = makeDemoBudgetPair(folder, quick);
    runForecastBench(budgets.paths[0], budgets.paths[1], sizeLabel(budgets.sizes[0]), sizeLabel(budgets.sizes[1]));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The main window and the reports are measured too, drawn off screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallyvine-bench"));
    // Nothing of the user's: settings and backups stay in the temporary folder.
    QStandardPaths::setTestModeEnabled(true);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 3 && arguments.first() == QLatin1String("--category-totals")) {
        try {
            return printCategoryTotals(arguments.at(1), arguments.at(2));
        } catch (const DbError& error) {
            err << "tallyvine-bench: " << error.message() << '\n';
            return 1;
        }
    }
    bool quick = false;
    bool forecastOnly = false;
    bool importOnly = false;
    bool statementsOnly = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--quick")) {
            quick = true;
        } else if (argument == QLatin1String("--forecast")) {
            forecastOnly = true;
        } else if (argument == QLatin1String("--import-only")) {
            importOnly = true;
        } else if (argument == QLatin1String("--statement-readers")) {
            statementsOnly = true;
        } else {
            err << "usage: tallyvine-bench [--quick] [--forecast | --import-only | --statement-readers] | "
                   "--category-totals BUDGET YYYY-MM\n";
            return 2;
        }
    }
    try {
        if (forecastOnly)
            return runForecastOnly(quick);
        if (importOnly)
            return runImportOnly(quick);
        if (statementsOnly)
            return runStatementReadersOnly(quick);
        return run(quick);
    } catch (const DbError& error) {
        err << "tallyvine-bench: " << error.message() << '\n';
        return 1;
    }
}
