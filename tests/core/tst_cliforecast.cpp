/*
 * Runs the command-line forecast against a budget built around the system's today and checks its
 * printed balance timeline, its exit codes and its error messages. Each test function gets a fresh
 * temporary directory and budget from init, and fillBudget lays out transactions and schedules at
 * fixed offsets from Today. expectedText and expectedCsv spell out the only result those offsets
 * can give for a one-month horizon. Each run goes through runCli with the temporary directory, so
 * relative budget names such as Locked.tvdb point into it.
 */
#include "db/Connection.h"
#include "db/Statement.h"
#include "model/Money.h"

#include "BudgetFixtures.h"
#include "CliRun.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// The command reads the system's today, so the budget is laid out around it.
const QDate Today = QDate::currentDate();

// Gives the date the given number of days from Today in ISO form, which is how the expected output
// prints dates, so the expectations move with the day the test runs.
QString iso(int daysFromToday) {
    return Today.addDays(daysFromToday).toString(Qt::ISODate);
}

// Inserts one schedule row with the given amounts in money units. The row is typed as income
// (typeid 2) when inflow is above zero and as an expense (typeid 1) otherwise.
void addSchedule(Connection& connection, int stype, const QDate& next, qint64 inflow, qint64 outflow, int catid,
                 const QString& notes, bool hold) {
    Statement insert(connection, str("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, notes, hold) "
                                     "VALUES (:tnext, :stype, :inflow, :outflow, :catid, :typeid, :notes, :hold)"));
    insert.bindDate(str(":tnext"), next);
    insert.bindInt(str(":stype"), stype);
    insert.bindMoney(str(":inflow"), Money::fromUnits(inflow));
    insert.bindMoney(str(":outflow"), Money::fromUnits(outflow));
    insert.bindInt(str(":catid"), catid);
    insert.bindInt(str(":typeid"), inflow > 0 ? 2 : 1);
    insert.bindText(str(":notes"), notes);
    insert.bindInt(str(":hold"), hold ? 1 : 0);
    insert.exec();
}

// 500.00 in hand today (and 80.00 more tomorrow, which does not count yet); a yearly insurance due yesterday, the
// rent in five days, the pay in ten, and a held gym membership that waits for approval.
void fillBudget(const QString& path, const QString& password) {
    // The budget file has to exist before it can be opened; an empty password gives a plain budget
    // and any other text an encrypted one.
    BudgetFixtures::createBudget(path, password);
    Connection connection;
    connection.open(path, password);
    connection.execute(str("INSERT INTO categories (catid, name, typeid) VALUES (1, 'Rent', 1), (2, 'Salary', 2), "
                           "(3, 'Home, contents', 1)"));
    Statement insert(connection, str("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes) "
                                     "VALUES (:tdate, :inflow, 0, 2, 2, 0, 'gift')"));
    // The gift three days ago gives the 500.00 starting balance (5000000 units, four decimal
    // places). The 80.00 tomorrow is left out of it, as the expected output shows.
    for (const auto& [days, amount] : {std::pair{-3, 5000000}, std::pair{1, 800000}}) {
        insert.bindDate(str(":tdate"), Today.addDays(days));
        insert.bindMoney(str(":inflow"), Money::fromUnits(amount));
        insert.exec();
    }
    // The insurance was due yesterday, yet the expected output lists it under today's date, so an
    // overdue schedule counts from today.
    addSchedule(connection, 5, Today.addDays(-1), 0, 500000, 3, str("insurance"), false);
    addSchedule(connection, 4, Today.addDays(5), 0, 24000000, 1, str("flat"), false);
    // The pay has empty notes, so the forecast names it by its category, Salary.
    addSchedule(connection, 4, Today.addDays(10), 20000000, 0, 2, str(""), false);
    // The held gym schedule, two days ahead, appears in no expected output.
    addSchedule(connection, 1, Today.addDays(2), 0, 300000, 3, str("gym"), true);
}

// The running balance traced: 500.00 - 50.00 = 450.00 today, - 2400.00 = -1950.00 on day 5, +
// 2000.00 = 50.00 on day 10, so the lowest point is -1950.00 on day 5.
QString expectedText() {
    return iso(0) + str("  Starting balance                              500.00\n") + iso(0) +
           str("  insurance         Home, contents    -50.00    450.00\n") + iso(5) +
           str("  flat              Rent            -2400.00  -1950.00\n") + iso(10) +
           str("  Salary            Salary           2000.00     50.00\n") + str("Lowest: -1950.00 on ") + iso(5) +
           str("\n");
}

// The same rows as the text form, but with a header, CRLF line ends, empty category and amount
// fields on the starting row, and the category with a comma in double quotes.
QString expectedCsv() {
    return str("date,schedule,category,amount,balance\r\n") + iso(0) + str(",Starting balance,,,500.00\r\n") + iso(0) +
           str(",insurance,\"Home, contents\",-50.00,450.00\r\n") + iso(5) + str(",flat,Rent,-2400.00,-1950.00\r\n") +
           iso(10) + str(",Salary,Salary,2000.00,50.00\r\n");
}

} // namespace

class TestCliForecast : public QObject {
    Q_OBJECT

private:
    // Replaced in init before each test function, so every test starts from its own directory and
    // budget.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_budget;

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    // init runs before each test function, so the budget is rebuilt each time.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_budget = m_dir->filePath(str("home.tvdb"));
        fillBudget(m_budget, QString());
    }

    // The rows cover a value given as a separate argument and as --months=1, and options in either
    // order, for both formats.
    void printsTheBalanceAheadWithTheLowestPoint_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text is the default") << QStringList{str("--months"), str("1")} << expectedText();
        QTest::newRow("text asked for") << QStringList{str("--months=1"), str("--format=text")} << expectedText();
        QTest::newRow("csv") << QStringList{str("--format"), str("csv"), str("--months"), str("1")} << expectedCsv();
    }
    void printsTheBalanceAheadWithTheLowestPoint() {
        QFETCH(QStringList, options);
        QFETCH(QString, expected);
        // The file's bytes are read before the run and compared after it, to show that the
        // forecast leaves the budget file unchanged.
        const QByteArray before = BudgetFixtures::readBytes(m_budget);
        const CliRun run = runCli(m_dir->path(), QStringList{str("forecast"), m_budget} + options);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, expected);
        QVERIFY(BudgetFixtures::readBytes(m_budget) == before);
    }

    // Without --months, the last CSV row must fall on or after Today plus two months and before
    // Today plus three months. The held gym schedule must still be missing over that longer span.
    void theDefaultHorizonIsThreeMonths() {
        const CliRun run = runCli(m_dir->path(), {str("forecast"), m_budget, str("--format"), str("csv")});
        QCOMPARE(run.exitCode, 0);
        // Splitting on CRLF and skipping empty parts drops the empty piece after the final line
        // end, so lines.last() is the last data row and its first field is its date.
        const QStringList lines = run.out.split(str("\r\n"), Qt::SkipEmptyParts);
        const QDate last = QDate::fromString(lines.last().section(QLatin1Char(','), 0, 0), Qt::ISODate);
        QVERIFY2(last >= Today.addMonths(2) && last < Today.addMonths(3), qPrintable(lines.last()));
        QVERIFY(!run.out.contains(str("gym")));
    }

    // The password is read from standard input, newline included, and the result must match the
    // plain budget's text exactly.
    void anEncryptedBudgetForecastsWithItsPassword() {
        const QString locked = m_dir->filePath(str("Locked.tvdb"));
        fillBudget(locked, str("s3cret"));
        const CliRun run = runCli(
            m_dir->path(), {str("forecast"), locked, str("--months"), str("1"), str("--password-stdin")}, "s3cret\n");
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, expectedText());
    }

    // Usage errors (missing or extra BUDGET, unknown options, bad --format or --months values)
    // expect exit status 2. A missing file and a wrong or absent password expect status 1.
    void failuresHaveTheirExitStatus_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no budget") << QStringList{str("forecast")} << QByteArray() << 2 << str("missing BUDGET");
        QTest::newRow("two budgets") << QStringList{str("forecast"), str("a.tvdb"), str("b.tvdb")} << QByteArray() << 2
                                     << str("more than one BUDGET");
        QTest::newRow("an unknown option") << QStringList{str("forecast"), str("a.tvdb"), str("--days=3")}
                                           << QByteArray() << 2 << str("unknown option \"--days=3\"");
        QTest::newRow("an unknown format") << QStringList{str("forecast"), str("a.tvdb"), str("--format"), str("pdf")}
                                           << QByteArray() << 2 << str("--format must be csv or text");
        QTest::newRow("months without a value") << QStringList{str("forecast"), str("a.tvdb"), str("--months")}
                                                << QByteArray() << 2 << str("--months needs a value");
        QTest::newRow("no months") << QStringList{str("forecast"), str("a.tvdb"), str("--months=0")} << QByteArray()
                                   << 2 << str("--months must be a whole number from 1 to 12");
        QTest::newRow("more than a year") << QStringList{str("forecast"), str("a.tvdb"), str("--months=13")}
                                          << QByteArray() << 2 << str("--months must be a whole number from 1 to 12");
        QTest::newRow("months that are no number")
            << QStringList{str("forecast"), str("a.tvdb"), str("--months"), str("three")} << QByteArray() << 2
            << str("not \"three\"");
        // This row expects only the common prefix, so only the status and the prefix are checked
        // for a file that is not there.
        QTest::newRow("a budget that is not there") << QStringList{str("forecast"), str("missing.tvdb")} << QByteArray()
                                                    << 1 << str("tallyvine-cli forecast: ");
        QTest::newRow("an encrypted budget without its password")
            << QStringList{str("forecast"), str("Locked.tvdb")} << QByteArray() << 1 << str("is wrong or missing");
        QTest::newRow("an encrypted budget with a wrong password")
            << QStringList{str("forecast"), str("Locked.tvdb"), str("--password-stdin")} << QByteArray("guess\n") << 1
            << str("is wrong or missing");
    }
    void failuresHaveTheirExitStatus() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // Locked.tvdb is created for every row so that the two password rows find an encrypted
        // budget under that relative name.
        fillBudget(m_dir->filePath(str("Locked.tvdb")), str("s3cret"));
        const CliRun run = runCli(m_dir->path(), arguments, input);
        QCOMPARE(run.exitCode, exitCode);
        // A failing run must print nothing on standard output, and its standard error must start
        // with the command's prefix.
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(str("tallyvine-cli forecast: ")) && run.err.contains(message), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestCliForecast)
#include "tst_cliforecast.moc"
