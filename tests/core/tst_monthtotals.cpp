// The actual totals of the shown month and the running balance with its per-month cache.
#include "BudgetFixture.h"
#include "TestSupport.h"

#include "data/RunningTotalCache.h"
#include "data/Tdm.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/TransactionGuard.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

namespace {

// Shorthand so the rows below read as decimal amounts.
Money amount(double value) {
    return Money::fromDouble(value);
}

// The fixture's budget emptied, with one expense and one income category.
class MonthBudget {
public:
    // Wipes every transaction and category the fixture brought, so each test sees only the rows it
    // adds; type 1 is used for the expense category and type 2 for income.
    MonthBudget() {
        connection().execute(QStringLiteral("DELETE FROM transactions; DELETE FROM categories"));
        expense = addCategory(QStringLiteral("Food"), 1);
        income = addCategory(QStringLiteral("Pay"), 2);
        // The two categories were inserted by plain SQL, so the data module's category lists are
        // rebuilt afterwards.
        dm().RebuildCategoryLists();
    }

    Tdm& dm() { return fixture.dm(); }
    Connection& connection() { return fixture.dm().connection(); }

    int addCategory(const QString& name, int typeId) {
        Statement insert(connection(), QStringLiteral("INSERT INTO categories (name, typeid) VALUES (:name, :typeid)"));
        insert.bindText(QStringLiteral("name"), name);
        insert.bindInt(QStringLiteral("typeid"), typeId);
        insert.exec();
        return int(connection().lastInsertId());
    }

    // Every row gets typeid 1 whatever its category; catid is a QVariant so a test can bind NULL
    // or an id that has no category row. The returned id lets tests update or delete the row
    // later.
    qint64 addTransaction(const QDate& date, double inflow, double outflow, const QVariant& catid) {
        Statement insert(connection(), QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid)"
                                                      " VALUES (:tdate, :inflow, :outflow, :catid, 1)"));
        insert.bindDate(QStringLiteral("tdate"), date);
        insert.bindMoney(QStringLiteral("inflow"), amount(inflow));
        insert.bindMoney(QStringLiteral("outflow"), amount(outflow));
        insert.bind(QStringLiteral("catid"), catid);
        insert.exec();
        return connection().lastInsertId();
    }

    // The running balance the plain way: every transaction dated before end.
    Money fullScan(const QDate& end) {
        Statement sum(connection(),
                      QStringLiteral("SELECT sum(inflow - outflow) FROM transactions WHERE tdate < :to_date"));
        sum.bindDate(QStringLiteral("to_date"), end);
        // Rows with a NULL date fail the comparison, and a NULL inflow or outflow makes the
        // difference NULL, which sum() skips, so such rows add nothing; the cache is held to the
        // same rule.
        return sum.step() ? sum.money(0) : Money();
    }

    // Owns the database; the two ids below are set by the constructor.
    BudgetFixture fixture;
    int expense = 0;
    int income = 0;
};

} // namespace

class TestMonthTotals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void dailyTotalsByCategoryKind_data() {
        QTest::addColumn<QString>("category"); // expense, income, none, deleted
        QTest::addColumn<double>("inflow");
        QTest::addColumn<double>("outflow");
        QTest::addColumn<double>("dayIncome");
        QTest::addColumn<double>("dayExpenses");
        QTest::addColumn<double>("dayRefunds");
        // Inflow in an expense category is reported as a refund, an income category reports only
        // its inflow (the 10.00 outflow shows nowhere in the day), and rows with no usable
        // category split into refund and expense.
        QTest::newRow("money back in an expense category is a refund of the day")
            << "expense" << 40.0 << 0.0 << 0.0 << 0.0 << 40.0;
        QTest::newRow("an income category counts its inflow only") << "income" << 100.0 << 10.0 << 100.0 << 0.0 << 0.0;
        QTest::newRow("without category the inflow is a refund and the outflow an expense")
            << "none" << 15.0 << 25.0 << 0.0 << 25.0 << 15.0;
        QTest::newRow("a deleted category counts like no category") << "deleted" << 15.0 << 25.0 << 0.0 << 25.0 << 15.0;
        QTest::newRow("a NULL category counts like no category") << "null" << 1.5 << 2.25 << 0.0 << 2.25 << 1.5;
    }
    void dailyTotalsByCategoryKind() {
        QFETCH(QString, category);
        QFETCH(double, inflow);
        QFETCH(double, outflow);
        MonthBudget budget;
        // 0 is kept for the "none" row; 4242 stands for a category row that does not exist.
        QVariant catid = 0;
        if (category == QLatin1String("expense"))
            catid = budget.expense;
        else if (category == QLatin1String("income"))
            catid = budget.income;
        else if (category == QLatin1String("deleted"))
            catid = 4242;
        else if (category == QLatin1String("null"))
            catid = QVariant();
        budget.addTransaction(QDate(2024, 3, 3), inflow, outflow, catid);
        // A second day gives a second entry, so the count below is 2 and day 3 is checked apart
        // from day 9.
        budget.addTransaction(QDate(2024, 3, 9), 0.0, 7.0, budget.expense);

        Tdm& dm = budget.dm();
        dm.SetMonthPeriod(QDate(2024, 3, 1));
        dm.ComputeMonthTotals();
        // Entries are looked up by day of month; day 4 has no rows, so it has no entry at all.
        QCOMPARE(dm.DailyTotals.Count(), 2);
        const TDailyTotal* day = dm.DailyTotals.Find(3);
        QVERIFY(day);
        QTEST(day->income.toDouble(), "dayIncome");
        QTEST(day->expenses.toDouble(), "dayExpenses");
        QTEST(day->refunds.toDouble(), "dayRefunds");
        QCOMPARE(dm.DailyTotals.Find(9)->expenses, amount(7.0));
        QVERIFY(dm.DailyTotals.Find(4) == nullptr);
        // The month's sums take every row, whatever its category.
        QCOMPARE(dm.MonthIncome, amount(inflow));
        // For the income row, inflow 100 and outflow 10 give MonthExpenses 17 and MonthNet 83,
        // even though the day entry showed no expense.
        QCOMPARE(dm.MonthExpenses, amount(outflow + 7.0));
        QCOMPARE(dm.MonthNet, amount(inflow) - amount(outflow + 7.0));
    }

    // Three expense rows and one income row on 3 March fold into one entry: expenses 12 + 8 = 20,
    // the 2.00 inflow in the expense category as a refund, and 500 of income.
    void sameDayRowsOfSeveralCategoriesShareOneEntry() {
        MonthBudget budget;
        budget.addTransaction(QDate(2024, 3, 3), 0.0, 12.0, budget.expense);
        budget.addTransaction(QDate(2024, 3, 3), 0.0, 8.0, budget.expense);
        budget.addTransaction(QDate(2024, 3, 3), 2.0, 0.0, budget.expense);
        budget.addTransaction(QDate(2024, 3, 3), 500.0, 0.0, budget.income);
        budget.dm().SetMonthPeriod(QDate(2024, 3, 1));
        budget.dm().ComputeMonthTotals();
        QCOMPARE(budget.dm().DailyTotals.Count(), 1);
        const TDailyTotal& day = budget.dm().DailyTotals.Items(0);
        QCOMPARE(day.day, 3);
        QCOMPARE(day.income, amount(500.0));
        QCOMPARE(day.expenses, amount(20.0));
        QCOMPARE(day.refunds, amount(2.0));
    }

    // Month mode, a single day and a two-day span all widen to the whole of March.
    void theWholeCalendarMonthInEveryMode_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("month mode") << QDate(2024, 3, 1) << QDate();
        QTest::newRow("single day 5 March covers 1 to 31 March") << QDate(2024, 3, 5) << QDate();
        QTest::newRow("days 30 and 31 March") << QDate(2024, 3, 30) << QDate(2024, 3, 31);
    }
    void theWholeCalendarMonthInEveryMode() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        MonthBudget budget;
        // 29 February and 1 April sit just outside the month, 1 and 31 March just inside, so a
        // boundary off by one day shows up in the sums.
        budget.addTransaction(QDate(2024, 2, 29), 1000.0, 0.0, budget.income);
        budget.addTransaction(QDate(2024, 3, 1), 0.0, 1.0, budget.expense);
        budget.addTransaction(QDate(2024, 3, 31), 0.0, 2.0, budget.expense);
        budget.addTransaction(QDate(2024, 3, 31), 30.0, 0.0, budget.income);
        budget.addTransaction(QDate(2024, 4, 1), 0.0, 4000.0, budget.expense);
        Tdm& dm = budget.dm();
        // A start that is not the first of the month, or any end date, goes through days mode.
        if (to.isValid() || from.day() != 1)
            dm.SetDaysPeriod(from, to);
        else
            dm.SetMonthPeriod(from);
        dm.ComputeMonthTotals();
        // Only the March rows count: expenses 1 + 2, income 30, net 27, and entries for days 1 and
        // 31.
        QCOMPARE(dm.MonthExpenses, amount(3.0));
        QCOMPARE(dm.MonthIncome, amount(30.0));
        QCOMPARE(dm.MonthNet, amount(27.0));
        QCOMPARE(dm.DailyTotals.Count(), 2);
        QVERIFY(dm.DailyTotals.Find(31));
        // Up to and including 31 March, nothing of April.
        QCOMPARE(dm.RunningTotal, amount(1027.0));
    }

    void sumsAreExact() {
        MonthBudget budget;
        for (int i = 0; i < 10; ++i)
            budget.addTransaction(QDate(2024, 3, 1 + i), 0.10, 0.0, budget.expense);
        for (int i = 0; i < 3; ++i)
            budget.addTransaction(QDate(2024, 2, 1 + i), 0.0, 0.10, budget.expense);
        budget.dm().SetMonthPeriod(QDate(2024, 3, 1));
        budget.dm().ComputeMonthTotals();
        // The ten March inflows sum to exactly one whole amount, Scale units, with no rounding
        // drift.
        QCOMPARE(budget.dm().MonthIncome, Money::fromUnits(Money::Scale));
        // The running total covers February and March: -0.30 + 1.00 = 0.70, which is 7000 units.
        QCOMPARE(budget.dm().RunningTotal, Money::fromUnits(7000));
    }

    void withoutConnectionTheRunningTotalKeepsItsValue() {
        MonthBudget budget;
        budget.addTransaction(QDate(2024, 3, 3), 10.0, 2.0, budget.expense);
        Tdm& dm = budget.dm();
        dm.SetMonthPeriod(QDate(2024, 3, 1));
        dm.ComputeMonthTotals();
        QCOMPARE(dm.RunningTotal, amount(8.0));
        // Once the database is closed the month sums and day entries are cleared, but the running
        // total keeps the 10 - 2 = 8 from the last computation.
        dm.CloseDatabase();
        dm.ComputeMonthTotals();
        QCOMPARE(dm.MonthIncome, Money());
        QCOMPARE(dm.MonthExpenses, Money());
        QCOMPARE(dm.MonthNet, Money());
        QCOMPARE(dm.DailyTotals.Count(), 0);
        QCOMPARE(dm.RunningTotal, amount(8.0));
    }

    void theCacheLeavesTheBudgetFileAlone() {
        BudgetFixture fixture;
        Tdm& dm = fixture.dm();
        // Built by the first running total of the connection, unless that is deferred.
        dm.ComputeMonthTotals(true);
        QVERIFY(dm.RunningTotalPending);
        QVERIFY(!RunningTotalCache::IsInstalled(dm.connection()));
        // A call without the flag computes the deferred total and installs the cache on this
        // connection.
        dm.ComputeMonthTotals();
        QVERIFY(!dm.RunningTotalPending);
        QVERIFY(RunningTotalCache::IsInstalled(dm.connection()));
        // Installing the cache does not mark the budget as modified.
        QVERIFY(!dm.Modified());
        // Nothing named tv_month* is in the main schema; the cache lives in the temp schema of
        // this connection only.
        QCOMPARE(fixture.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'tv_month%'")),
                 qint64(0));
        // The fixture's transactions: January to March 2024.
        QCOMPARE(fixture.scalar(QStringLiteral("SELECT count(*) FROM temp.tv_month_net")), qint64(3));
        dm.CloseDatabase();
        // A fresh connection to the same file finds no cache objects, so nothing of it was written
        // to the budget file.
        Connection other;
        other.open(fixture.budgetPath(), QString());
        Statement objects(other, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'tv_month%'"));
        QVERIFY(objects.step());
        QCOMPARE(objects.integer(0), qint64(0));
    }

    void theCacheFilledAtOpenMatchesAFullScan() {
        MonthBudget budget;
        Connection& connection = budget.connection();
        // Rows in no date order, over several years, with a NULL date, a NULL amount and a net below zero.
        budget.addTransaction(QDate(2023, 12, 31), 0.0, 40.25, budget.expense);
        budget.addTransaction(QDate(2021, 1, 1), 1000.0, 0.0, budget.income);
        budget.addTransaction(QDate(2023, 1, 15), 12.5, 2.5, budget.expense);
        budget.addTransaction(QDate(2021, 12, 31), 0.0, 0.01, budget.expense);
        budget.addTransaction(QDate(2023, 1, 1), 7.0, 0.0, budget.expense);
        // These two rows are changed below, one to a NULL date and one to a NULL outflow, so both
        // must drop out of the cached sums just as they do from the full scan.
        const qint64 undated = budget.addTransaction(QDate(2022, 6, 1), 500.0, 0.0, budget.income);
        const qint64 halfAmount = budget.addTransaction(QDate(2022, 6, 2), 300.0, 0.0, budget.income);
        connection.execute(QStringLiteral("UPDATE transactions SET tdate = NULL WHERE tid = %1").arg(undated));
        connection.execute(QStringLiteral("UPDATE transactions SET outflow = NULL WHERE tid = %1").arg(halfAmount));
        // The cache as a new connection builds it from the rows already there.
        RunningTotalCache::Install(connection);
        QVERIFY(RunningTotalCache::IsInstalled(connection));
        // The ends include the first row's own day (strict "before", so nothing yet) and mid-month
        // days such as 2 January 2021 and 16 January 2023, which a whole-month bucket alone cannot
        // answer.
        for (const QDate& end : {QDate(2021, 1, 1), QDate(2021, 1, 2), QDate(2022, 1, 1), QDate(2022, 7, 1),
                                 QDate(2023, 1, 1), QDate(2023, 1, 16), QDate(2023, 12, 31), QDate(2024, 1, 1)})
            QCOMPARE(RunningTotalCache::NetBefore(connection, end), budget.fullScan(end));
        // 1000 - 0.01 + 12.5 - 2.5 + 7 - 40.25 = 976.74; the undated 500 and the 300 with a NULL
        // outflow are absent.
        QCOMPARE(budget.fullScan(QDate(2024, 1, 1)), amount(1000.0 - 0.01 + 12.5 - 2.5 + 7.0 - 40.25));
    }

    // Every change here is made by plain SQL on the connection, not through Tdm, and the cache
    // must still agree with a full scan after each one.
    void theCacheFollowsEveryKindOfChange() {
        MonthBudget budget;
        Connection& connection = budget.connection();
        const qint64 moved = budget.addTransaction(QDate(2024, 1, 10), 100.0, 0.0, budget.income);
        const qint64 removed = budget.addTransaction(QDate(2024, 2, 10), 0.0, 30.0, budget.expense);
        budget.addTransaction(QDate(2024, 3, 10), 0.0, 5.0, budget.expense);
        // The first end date whose cached balance differs from a full scan; empty when all agree.
        const auto mismatch = [&] {
            for (const QDate& end : {QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 2, 15), QDate(2024, 3, 1),
                                     QDate(2024, 4, 1), QDate(2025, 1, 1)}) {
                if (RunningTotalCache::NetBefore(connection, end) != budget.fullScan(end))
                    return end.toString(Qt::ISODate);
            }
            return QString();
        };
        QVERIFY2(mismatch().isEmpty(), "after inserts");

        // Moves the 100.00 income from January to March, so January's bucket must lose it and
        // March's gain it.
        connection.execute(QStringLiteral("UPDATE transactions SET tdate = '2024-03-02' WHERE tid = %1").arg(moved));
        QVERIFY2(mismatch().isEmpty(), "after moving a row to another month");
        // The only row before 1 February is gone, so the balance is zero.
        QCOMPARE(RunningTotalCache::NetBefore(connection, QDate(2024, 2, 1)), Money());

        // The stored amount is written as raw units: 1230000 units is 123.00 at the scale seen
        // above.
        connection.execute(QStringLiteral("UPDATE transactions SET inflow = 1230000 WHERE tid = %1").arg(moved));
        QVERIFY2(mismatch().isEmpty(), "after changing an amount");
        connection.execute(QStringLiteral("DELETE FROM transactions WHERE tid = %1").arg(removed));
        QVERIFY2(mismatch().isEmpty(), "after a delete");
        connection.execute(QStringLiteral("UPDATE transactions SET tdate = NULL WHERE tid = %1").arg(moved));
        QVERIFY2(mismatch().isEmpty(), "after clearing a date");
        // The row regains a date, but its NULL outflow makes its net NULL, so it must still add
        // nothing.
        connection.execute(QStringLiteral("UPDATE transactions SET tdate = '2024-01-31', outflow = NULL"
                                          " WHERE tid = %1")
                               .arg(moved));
        QVERIFY2(mismatch().isEmpty(), "after giving back a date with a NULL amount");

        {
            // An approval run that fails half way: every change is rolled back, the cache's as well.
            TransactionGuard run(connection);
            // The guard is never committed, so leaving this block rolls back the insert, the move
            // of every row into June 2023 and the delete.
            budget.addTransaction(QDate(2024, 1, 5), 0.0, 999.0, budget.expense);
            connection.execute(QStringLiteral("UPDATE transactions SET tdate = '2023-06-01'"));
            // 50000 units is the 5.00 outflow of 10 March.
            connection.execute(QStringLiteral("DELETE FROM transactions WHERE outflow = 50000"));
        }
        QVERIFY2(mismatch().isEmpty(), "after a rolled-back run");
        // Left after the rollback: the 5.00 outflow and the 31 January row, whose NULL outflow
        // adds nothing, so the balance is -5.00.
        QCOMPARE(RunningTotalCache::NetBefore(connection, QDate(2025, 1, 1)), amount(-5.0));
    }

    void runningTotalMatchesAFullScanAcrossRandomEdits() {
        MonthBudget budget;
        Connection& connection = budget.connection();
        // A fixed seed makes every run take the same steps, so a failure can be replayed.
        QRandomGenerator random(20240315);
        std::vector<qint64> tids;
        // Dates spread over about six years from 2019, so edits cross months and years.
        const auto randomDate = [&] { return QDate(2019, 1, 1).addDays(random.bounded(6 * 365)); };
        // Whole cents from 0.00 to 9999.99.
        const auto randomAmount = [&] { return double(random.bounded(1000000)) / 100.0; };
        Tdm& dm = budget.dm();
        for (int step = 0; step < 300; ++step) {
            // The first step always inserts because there is nothing to edit yet; later steps pick
            // 0 to 3: insert, move, change amounts or delete.
            const int action = tids.empty() ? 0 : random.bounded(4);
            if (action == 0) {
                tids.push_back(budget.addTransaction(randomDate(), randomAmount(), randomAmount(), budget.expense));
            } else {
                const size_t pick = size_t(random.bounded(int(tids.size())));
                const qint64 tid = tids[pick];
                if (action == 1) {
                    Statement move(connection,
                                   QStringLiteral("UPDATE transactions SET tdate = :tdate WHERE tid = :tid"));
                    move.bindDate(QStringLiteral("tdate"), randomDate());
                    move.bindInt(QStringLiteral("tid"), tid);
                    move.exec();
                } else if (action == 2) {
                    Statement change(connection, QStringLiteral("UPDATE transactions SET inflow = :inflow, outflow ="
                                                                " :outflow WHERE tid = :tid"));
                    change.bindMoney(QStringLiteral("inflow"), amount(randomAmount()));
                    change.bindMoney(QStringLiteral("outflow"), amount(randomAmount()));
                    change.bindInt(QStringLiteral("tid"), tid);
                    change.exec();
                } else {
                    Statement remove(connection, QStringLiteral("DELETE FROM transactions WHERE tid = :tid"));
                    remove.bindInt(QStringLiteral("tid"), tid);
                    remove.exec();
                    // Keeps the list in line with the rows that still exist, so later picks never
                    // aim at a deleted row.
                    tids.erase(tids.begin() + qint64(pick));
                }
            }
            // Every tenth step the totals are recomputed for a random month; the first recompute
            // builds the cache, later ones show whether it kept up with the edits since.
            if (step % 10 == 9) {
                const QDate shown = randomDate();
                dm.SetMonthPeriod(shown);
                dm.ComputeMonthTotals();
                // The first day of the next month: for 14 February 2021, 28 - 14 + 1 = 15 days on
                // gives 1 March, so the whole shown month is included.
                const QDate end = shown.addDays(shown.daysInMonth() - shown.day() + 1);
                QCOMPARE(dm.RunningTotal, budget.fullScan(end));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestMonthTotals)
#include "tst_monthtotals.moc"
