/*
 * Tests the demo budget generator and its `demo` command. Each test function gets a new temporary
 * directory from init. newBudget creates numbered, optionally password-protected budgets in it, so
 * one test can hold several side by side. FillDemoBudget fills such a budget, and its rows are
 * read back with SQL to check counts, date order, amount signs, category kinds, colours, seasonal
 * patterns, schedules and rollback after a failure. DemoBudgetMonths is checked on its own for the
 * span of months it picks. The command tests run the program through runCli and check exit code,
 * output streams and the file left on disk.
 */
#include "BudgetFixtures.h"
#include "CliRun.h"
#include "TestSupport.h"

#include "db/Connection.h"
#include "db/Statement.h"
#include "demo/DemoBudget.h"
#include "model/Colors.h"
#include "model/Dates.h"
#include "text/ColorText.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A fixed end day keeps every history reproducible; the expected month counts below are measured
// back from May 2024.
const QDate EndDate(2024, 5, 17);

// With years left at 0 the data rows show the span following the count, e.g. 317 rows give 4
// months and 10000 give 100; seed 7 is the default, so tests that don't care about the seed still
// repeat exactly.
DemoBudgetOptions options(int transactions, quint32 seed = 7, int years = 0, const QDate& end = EndDate) {
    DemoBudgetOptions result;
    result.transactions = transactions;
    result.years = years;
    result.seed = seed;
    result.endDate = end;
    return result;
}

// Returns the first column of the first row, or -1 when the query yields no row; -1 can never
// equal a count, so such a miss fails any comparison against a count.
qint64 queryInt(Connection& connection, const QString& sql) {
    Statement statement(connection, sql);
    return statement.step() ? statement.integer(0) : -1;
}

// Every row of the three tables the generator writes, as text, in key order.
QStringList dumpRows(Connection& connection) {
    QStringList rows;
    const QString queries[] = {
        QStringLiteral("SELECT * FROM categories ORDER BY catid"),
        QStringLiteral("SELECT * FROM transactions ORDER BY tid"),
        QStringLiteral("SELECT * FROM schedule ORDER BY atid"),
    };
    for (const QString& sql : queries) {
        Statement statement(connection, sql);
        while (statement.step()) {
            QStringList values;
            for (int column = 0; column < statement.columnCount(); ++column)
                values << (statement.isNull(column) ? QStringLiteral("NULL") : statement.value(column).toString());
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

} // namespace

class TestDemoBudget : public QObject {
    Q_OBJECT

private:
    // Recreated in init before every test function, so files from one test never reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Never reset, so it only makes names unique; the first budget of a test may be budget5.tvdb.
    int m_budgets = 0;

    // A new budget with the program's tables, open.
    std::unique_ptr<Connection> newBudget(const QString& password = QString()) {
        // Each call gets a new name, so two budgets in one test never share a file.
        const QString path = m_dir->filePath(QStringLiteral("budget%1.tvdb").arg(++m_budgets));
        BudgetFixtures::createBudget(path, password);
        auto connection = std::make_unique<Connection>();
        connection->open(path, password);
        return connection;
    }

private Q_SLOTS:
    // Runs once, before the first test function.
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The same seed must reproduce every row exactly, while a neighbouring seed must change at
    // least one.
    void theSameSeedGivesTheSameRows() {
        auto first = newBudget();
        auto second = newBudget();
        auto third = newBudget();
        FillDemoBudget(*first, options(2500, 42));
        FillDemoBudget(*second, options(2500, 42));
        FillDemoBudget(*third, options(2500, 43));
        const QStringList rows = dumpRows(*first);
        // Only the sum of all three tables is checked here: 22 categories, 2500 transactions and
        // 24 schedule rows.
        QCOMPARE(rows.size(), 22 + 2500 + 24);
        QCOMPARE(dumpRows(*second), rows);
        QVERIFY(dumpRows(*third) != rows);
    }

    void makesExactlyTheCountInDateOrder_data() {
        QTest::addColumn<int>("transactions");
        QTest::addColumn<int>("years");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("months");
        // 317 rows at the rate seen in the other rows need 3.17 months, rounded up to 4: February
        // to May 2024.
        QTest::newRow("a few hundred rows fill three months and a bit") << 317 << 0 << EndDate << 4;
        QTest::newRow("ten thousand rows span a hundred months") << 10000 << 0 << EndDate << 100;
        QTest::newRow("a count below the monthly bills over many years") << 40 << 5 << EndDate << 60;
        QTest::newRow("a single row") << 1 << 0 << EndDate << 1;
        // 950 rows need 9.5 months, so 10 months end with March 2023, even though the end day is
        // only its first.
        QTest::newRow("ending on the first of a month") << 950 << 0 << QDate(2023, 3, 1) << 10;
        QTest::newRow("ending on the last day of a leap February") << 2000 << 2 << QDate(2024, 2, 29) << 24;
        // A thousand years back from June 1500 would reach the year 500, so the start is clamped
        // to January 1400: 100 years × 12 + 6 = 1206 months.
        QTest::newRow("a history asked to reach before the year 1400 starts in January 1400")
            << 500 << 1000 << QDate(1500, 6, 15) << 1206;
        // Here the end day is already before 1400, yet the span is still the one month that holds
        // it.
        QTest::newRow("a history ending before the year 1400 keeps its one month")
            << 30 << 0 << QDate(1300, 6, 15) << 1;
    }
    void makesExactlyTheCountInDateOrder() {
        QFETCH(int, transactions);
        QFETCH(int, years);
        QFETCH(QDate, end);
        QFETCH(int, months);
        const DemoBudgetOptions asked = options(transactions, 7, years, end);
        // The month count is checked before filling, because it fixes the earliest date the rows
        // may take.
        QCOMPARE(DemoBudgetMonths(asked), months);

        auto connection = newBudget();
        const DemoBudgetCounts counts = FillDemoBudget(*connection, asked);
        QCOMPARE(counts.transactions, transactions);
        QCOMPARE(queryInt(*connection, QStringLiteral("SELECT count(*) FROM transactions")), qint64(transactions));
        // Counts back months-1 months from end's month, e.g. May 2024 with 4 months gives February
        // 2024.
        const QDate firstMonth = Dates::fromMonthIndex(Dates::monthIndex(end) - months + 1);
        QVERIFY(counts.firstDate >= firstMonth);
        QVERIFY(counts.lastDate <= end);
        // The reported first and last dates must be the real extremes of the written rows, not
        // only bounds on them.
        Statement range(*connection, QStringLiteral("SELECT min(tdate), max(tdate) FROM transactions"));
        QVERIFY(range.step());
        QCOMPARE(range.date(0), counts.firstDate);
        QCOMPARE(range.date(1), counts.lastDate);
        // Keys follow the dates: no row has an earlier date than the row written before it.
        QCOMPARE(queryInt(*connection, QStringLiteral("SELECT count(*) FROM transactions a JOIN transactions b "
                                                      "ON b.tid = a.tid + 1 WHERE b.tdate < a.tdate")),
                 qint64(0));
        // Every row must have exactly one positive side: no negative amount, no zero row and no
        // row with both inflow and outflow.
        QCOMPARE(queryInt(*connection, QStringLiteral("SELECT count(*) FROM transactions WHERE inflow < 0 OR "
                                                      "outflow < 0 OR inflow + outflow = 0 OR (inflow > 0 AND "
                                                      "outflow > 0)")),
                 qint64(0));
    }

    void aMillionRowsPackTheirMonthsIntoYearsOtherToolsRead() {
        // A hundred a month would reach back into the tenth century; the months from January 1400 take them all.
        QCOMPARE(DemoBudgetMonths(options(1000000)), (2024 - 1400) * 12 + 5);
        QCOMPARE(DemoBudgetMonths(options(10000)), 100);
        auto connection = newBudget();
        // 900 years before 2024 is 1124, which the clamp moves to 1400, so the oldest row must
        // fall within 1400.
        const DemoBudgetCounts counts = FillDemoBudget(*connection, options(9000, 7, 900));
        QCOMPARE(counts.transactions, 9000);
        QVERIFY(counts.firstDate >= QDate(1400, 1, 1));
        QVERIFY(counts.firstDate < QDate(1401, 1, 1));
        Statement oldest(*connection, QStringLiteral("SELECT tdate FROM transactions ORDER BY tid LIMIT 1"));
        QVERIFY(oldest.step());
        // Dates are stored as ISO text, so the lowest key must carry exactly the reported first
        // date in that form.
        QCOMPARE(oldest.text(0), Dates::toIso(counts.firstDate));
        // No amount, whichever side it is on, may be below 100.
        QCOMPARE(queryInt(*connection, QStringLiteral("SELECT count(*) FROM transactions WHERE outflow + inflow < "
                                                      "100")),
                 qint64(0));
    }

    // Every schedule kind from 0 to 11 must occur, each with a valid next date and a category
    // above 0.
    void schedulesCoverEveryKindAndState() {
        auto connection = newBudget();
        const DemoBudgetCounts counts = FillDemoBudget(*connection, options(500));
        QCOMPARE(queryInt(*connection, QStringLiteral("SELECT count(*) FROM schedule")), qint64(counts.schedules));
        QSet<int> kinds;
        Statement all(*connection, QStringLiteral("SELECT stype, tnext, catid FROM schedule"));
        while (all.step()) {
            kinds.insert(int(all.integer(0)));
            QVERIFY(all.date(1).isValid());
            QVERIFY(all.integer(2) > 0);
        }
        QSet<int> expected;
        for (int stype = 0; stype <= 11; ++stype)
            expected.insert(stype);
        QCOMPARE(kinds, expected);
        // Held schedules, schedules whose end is already before their next date, and kind 6 must
        // each appear at least twice.
        QVERIFY(queryInt(*connection, QStringLiteral("SELECT count(*) FROM schedule WHERE hold = 1")) >= 2);
        QVERIFY(queryInt(*connection, QStringLiteral("SELECT count(*) FROM schedule WHERE tend < tnext")) >= 2);
        QVERIFY(queryInt(*connection, QStringLiteral("SELECT count(*) FROM schedule WHERE stype = 6")) >= 2);
        // Something is due on the end day, so the approval window has work when the budget is first opened.
        Statement due(*connection, QStringLiteral("SELECT count(*) FROM schedule WHERE tnext <= :end AND hold = 0 "
                                                  "AND stype <> 6 AND (tend IS NULL OR tend >= tnext)"));
        // options(500) ends on EndDate, so the bound here is the same day the history stops.
        due.bindDate(QStringLiteral("end"), EndDate);
        QVERIFY(due.step());
        QVERIFY(due.integer(0) >= 1);
    }

    // Kind 3 rows must be inflows to kind 1 categories, kind 1 rows outflows to kind 1 categories,
    // and kind 2 rows inflows to kind 2 categories.
    void refundsAndSpendingUseTheirKindsOfCategory() {
        auto connection = newBudget();
        FillDemoBudget(*connection, options(3000));
        QVERIFY(queryInt(*connection, QStringLiteral("SELECT count(*) FROM transactions WHERE typeid = 3")) > 0);
        const QString wrongKind = QStringLiteral(
            "SELECT count(*) FROM transactions t JOIN categories c ON c.catid = t.catid WHERE "
            "(t.typeid = 3 AND (c.typeid <> 1 OR t.outflow <> 0)) OR (t.typeid = 1 AND (c.typeid <> 1 OR t.inflow "
            "<> 0)) OR (t.typeid = 2 AND (c.typeid <> 2 OR t.outflow <> 0))");
        QCOMPARE(queryInt(*connection, wrongKind), qint64(0));
        // Uncategorised rows with catid 0 must exist, while every other catid must name an
        // existing category.
        QVERIFY(queryInt(*connection, QStringLiteral("SELECT count(*) FROM transactions WHERE catid = 0")) > 0);
        QCOMPARE(queryInt(*connection, QStringLiteral("SELECT count(*) FROM transactions t WHERE t.catid <> 0 AND "
                                                      "NOT EXISTS (SELECT 1 FROM categories c WHERE c.catid = "
                                                      "t.catid)")),
                 qint64(0));
        // In SQL the doubled quote inside the literal matches a single apostrophe, so some notes
        // must contain one.
        QVERIFY(queryInt(*connection, QStringLiteral("SELECT count(*) FROM transactions WHERE notes LIKE '%''%'")) > 0);
    }

    void categoriesCarryColourTexts() {
        auto connection = newBudget();
        FillDemoBudget(*connection, options(300));
        int windowColoured = 0;
        int paletteColoured = 0;
        QSet<int> kinds;
        Statement categories(*connection, QStringLiteral("SELECT name, typeid, color, backcolor FROM categories"));
        while (categories.step()) {
            QVERIFY(!categories.text(0).isEmpty());
            kinds.insert(int(categories.integer(1)));
            QVERIFY(categories.isNull(2));
            // Text that cannot be read falls back to clWindow; the exact name clWindow is counted
            // first, and any other value is counted by its top byte.
            const quint32 back = TextToColor(categories.text(3), clWindow);
            if (categories.text(3) == QLatin1String("clWindow"))
                ++windowColoured;
            else if ((back & 0xFF000000) == 0x04000000)
                ++paletteColoured;
        }
        QCOMPARE(kinds, (QSet<int>{1, 2}));
        QVERIFY(windowColoured > 0);
        // Categories must all have a background text, with palette values outnumbering the plain
        // window colour.
        QVERIFY(paletteColoured > windowColoured);
    }

    void theHistoryFollowsTheSeasons() {
        auto connection = newBudget();
        // 12000 rows at a hundred a month fill 120 months, the ten years 2014 to 2023.
        FillDemoBudget(*connection, options(12000, 3, 0, QDate(2023, 12, 31)));
        // Sums outflow and counts rows for one two-digit month, taken from characters 6 and 7 of
        // the ISO date, whose notes match the pattern.
        auto monthSum = [&](const QString& months, const QString& notesLike) {
            Statement sum(*connection, QStringLiteral("SELECT sum(outflow), count(*) FROM transactions WHERE "
                                                      "substr(tdate, 6, 2) = :month AND notes LIKE :notes"));
            sum.bindText(QStringLiteral("month"), months);
            sum.bindText(QStringLiteral("notes"), notesLike);
            return sum.step() ? std::make_pair(sum.money(0), sum.integer(1)) : std::make_pair(Money(), qint64(0));
        };
        // Heating costs far more in January than in July; rent comes on the 1st of every one of the 120 months.
        QVERIFY(monthSum(QStringLiteral("01"), QStringLiteral("Gas heating%")).first.units() >
                3 * monthSum(QStringLiteral("07"), QStringLiteral("Gas heating%")).first.units());
        // Characters 9 and 10 are the day, so rent must land on the 1st of each of the 120 months.
        QCOMPARE(queryInt(*connection, QStringLiteral("SELECT count(*) FROM transactions WHERE notes LIKE 'Rent%' "
                                                      "AND substr(tdate, 9, 2) = '01'")),
                 qint64(120));
        // Exactly ten rows means car insurance is paid once in each of the ten years.
        QVERIFY(queryInt(*connection, QStringLiteral("SELECT count(*) FROM transactions WHERE notes LIKE "
                                                     "'Car insurance%'")) == 10);
        // December must carry more than 115% of October's rows across all notes.
        QVERIFY(monthSum(QStringLiteral("12"), QStringLiteral("%")).second >
                monthSum(QStringLiteral("10"), QStringLiteral("%")).second * 115 / 100);
    }

    void aFailureLeavesTheBudgetAsItWas() {
        auto connection = newBudget();
        // Without the schedule table the last step fails, after categories and transactions were written.
        connection->execute(QStringLiteral("DROP TABLE schedule"));
        // The generator must throw DbError and undo everything it wrote, leaving no transaction
        // open and both earlier tables empty.
        QVERIFY_THROWS_EXCEPTION(DbError, FillDemoBudget(*connection, options(400)));
        QVERIFY(!connection->inTransaction());
        QCOMPARE(queryInt(*connection, QStringLiteral("SELECT count(*) FROM categories")), qint64(0));
        QCOMPARE(queryInt(*connection, QStringLiteral("SELECT count(*) FROM transactions")), qint64(0));
    }

    void theCommandMakesAProtectedDemoBudget() {
        const QString path = m_dir->filePath(QStringLiteral("demo.tvdb"));
        const CliRun run =
            runCli(m_dir->path(),
                   {QStringLiteral("demo"), path, QStringLiteral("--transactions"), QStringLiteral("1500"),
                    QStringLiteral("--seed=9"), QStringLiteral("--password-stdin")},
                   "s3cret\n");
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("1500 transactions")), qPrintable(run.out));
        // Without the plain SQLite header the file is stored encrypted; an empty or wrong password
        // must not open it.
        QVERIFY(!BudgetFixtures::readBytes(path).startsWith("SQLite format 3"));
        QVERIFY(!BudgetFixtures::opensWith(path, QString()));
        QVERIFY(!BudgetFixtures::opensWith(path, QStringLiteral("s3cretx")));
        QVERIFY(BudgetFixtures::opensWith(path, QStringLiteral("s3cret")));
        Connection connection;
        connection.open(path, QStringLiteral("s3cret"));
        QCOMPARE(queryInt(connection, QStringLiteral("SELECT count(*) FROM transactions")), qint64(1500));
        QVERIFY(queryInt(connection, QStringLiteral("SELECT count(*) FROM schedule")) > 0);
    }

    void theCommandRefusesWhatItCannotDo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // An existing file ends with exit code 1, while every usage error ends with 2.
        QTest::newRow("an existing file is never overwritten")
            << QStringList{QStringLiteral("demo"), QStringLiteral("mine.tvdb")} << 1;
        QTest::newRow("no budget given") << QStringList{QStringLiteral("demo"), QStringLiteral("--seed"),
                                                        QStringLiteral("4")}
                                         << 2;
        QTest::newRow("a count above a million")
            << QStringList{QStringLiteral("demo"), QStringLiteral("x.tvdb"), QStringLiteral("--transactions"),
                           QStringLiteral("1000001")}
            << 2;
        QTest::newRow("a count that is not a number")
            << QStringList{QStringLiteral("demo"), QStringLiteral("x.tvdb"), QStringLiteral("--transactions=many")}
            << 2;
        QTest::newRow("an option without its number")
            << QStringList{QStringLiteral("demo"), QStringLiteral("x.tvdb"), QStringLiteral("--years")} << 2;
        QTest::newRow("an unknown option")
            << QStringList{QStringLiteral("demo"), QStringLiteral("x.tvdb"), QStringLiteral("--force")} << 2;
    }
    void theCommandRefusesWhatItCannotDo() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        // mine.tvdb is written before every row, so each row can check it survives byte for byte.
        const QString mine = m_dir->filePath(QStringLiteral("mine.tvdb"));
        BudgetFixtures::writeBytes(mine, "my own notes");
        const CliRun run = runCli(m_dir->path(), arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Each refusal prints exactly one line to stderr and nothing to stdout.
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(BudgetFixtures::readBytes(mine), QByteArray("my own notes"));
        // No row may leave x.tvdb behind, even after rejecting an option that comes after it.
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.tvdb"))));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDemoBudget)
#include "tst_demobudget.moc"
