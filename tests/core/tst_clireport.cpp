// tallyvine-cli report: the month's reports as CSV or PDF, and its exit statuses.
#include "BudgetFixture.h"
#include "CliRun.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each test function runs the command-line tool through runCli with the report subcommand and a
// fixture budget, then checks the exit code and what the run wrote to standard output and standard
// error.
class TestCliReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test function, so every run of the tool below sees the same
    // pinned environment.
    void initTestCase() { TestSupport::pinEnvironment(); }

    // Each row names a report and the exact text it must print for March 2024 of the fixture
    // budget; the comparison is exact, so the header, the CRLF line ends, the row order and the
    // two decimals of each amount all count.
    void csvReportsOfTheMonth_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("expected");
        QTest::newRow("transactions, in date order") << "transactions"
                                                     << "Date,Category,Notes,In,Out\r\n"
                                                        "2024-03-01,Rent,flat,0.00,950.00\r\n"
                                                        "2024-03-05,Groceries,market,0.00,84.35\r\n"
                                                        "2024-03-12,Groceries,bottles,7.50,0.00\r\n"
                                                        "2024-03-25,Salary,pay,3200.00,0.00\r\n";
        // The summary adds up the transaction rows above by category: Groceries has Count 2 from
        // its entries of the 5th and the 12th, with In 7.50 and Out 84.35, and the categories come
        // out in name order.
        QTest::newRow("the summary, every category") << "summary"
                                                     << "Category,Type,Count,In,Out\r\n"
                                                        "Groceries,Expense,2,7.50,84.35\r\n"
                                                        "Rent,Expense,1,0.00,950.00\r\n"
                                                        "Salary,Income,1,3200.00,0.00\r\n";
    }
    void csvReportsOfTheMonth() {
        QFETCH(QString, report);
        QFETCH(QString, expected);
        BudgetFixture budget;
        // The first argument is a folder path, here the fixture's own; --month is always given,
        // because exitStatuses shows that a run without it is wrong use.
        const CliRun run = runCli(budget.filePath(QString()), {QStringLiteral("report"), report, budget.budgetPath(),
                                                               QStringLiteral("--month"), QStringLiteral("2024-03")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, expected);
    }

    // The same PDF summary for February 2024 is made twice: with --output it must land in the file
    // and leave standard output empty, and without it the PDF comes out on standard output. Only
    // the %PDF- signature is checked, not the pages.
    void pdfGoesToTheFileOrStandardOutput() {
        BudgetFixture budget;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("summary.pdf"));
        const QStringList arguments = {QStringLiteral("report"),  QStringLiteral("summary"), budget.budgetPath(),
                                       QStringLiteral("--month"), QStringLiteral("2024-02"), QStringLiteral("--format"),
                                       QStringLiteral("pdf")};
        const CliRun toFile = runCli(folder.path(), arguments + QStringList{QStringLiteral("--output"), path});
        QCOMPARE(toFile.exitCode, 0);
        QCOMPARE(toFile.out, QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF-"));
        const CliRun toOutput = runCli(folder.path(), arguments);
        QCOMPARE(toOutput.exitCode, 0);
        QVERIFY(toOutput.out.startsWith(QStringLiteral("%PDF-")));
    }

    // Exit code 0 is a report, even for a month with no transactions. 2 is wrong use: a thirteenth
    // month, a month in words, no month, an unknown report or an unknown format. 1 is a rightly
    // used run that failed, such as one with a missing budget file or an output in a folder that
    // does not exist. BUDGET is replaced with the fixture's path.
    void exitStatuses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("a month without transactions is a report")
            << QStringList{"transactions", "BUDGET", "--month", "1999-01"} << 0;
        QTest::newRow("a thirteenth month is wrong use") << QStringList{"summary", "BUDGET", "--month", "2024-13"} << 2;
        QTest::newRow("a month in words is wrong use") << QStringList{"summary", "BUDGET", "--month", "march"} << 2;
        QTest::newRow("no month is wrong use") << QStringList{"summary", "BUDGET"} << 2;
        QTest::newRow("an unknown report is wrong use") << QStringList{"balance", "BUDGET", "--month", "2024-03"} << 2;
        QTest::newRow("an unknown format is wrong use")
            << QStringList{"summary", "BUDGET", "--month", "2024-03", "--format", "xls"} << 2;
        QTest::newRow("a missing budget fails") << QStringList{"summary", "missing.tvdb", "--month", "2024-03"} << 1;
        QTest::newRow("an output in a missing folder fails")
            << QStringList{"summary", "BUDGET", "--month", "2024-03", "--output", "no/such/folder/x.csv"} << 1;
    }
    void exitStatuses() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        BudgetFixture budget;
        arguments.replaceInStrings(QStringLiteral("BUDGET"), budget.budgetPath());
        const CliRun run = runCli(budget.filePath(QString()), QStringList{QStringLiteral("report")} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Every failing row must leave standard output empty and say why on standard error behind
        // the subcommand prefix; the 1999-01 row checks only its exit code.
        if (exitCode != 0) {
            QCOMPARE(run.out, QString());
            QVERIFY(run.err.contains(QStringLiteral("tallyvine-cli report: ")));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliReport)
#include "tst_clireport.moc"
