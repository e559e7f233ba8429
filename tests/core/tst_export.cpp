/*
 * Tests the command-line export of a budget. fillBudget builds a budget with awkward category
 * names and every kind of transaction. The CLI is run on it, and its journal or CSV output is
 * compared with the expected texts. journalAccountPart is checked on its own, row by row. Other
 * tests cover the --from and --to bounds, the exit status and message of each failure, encrypted
 * budgets, and reading the journal back with hledger or ledger when either is installed. init
 * gives each test a fresh temporary folder and budget, so the tests share no files.
 */
#include "db/Connection.h"
#include "db/Statement.h"
#include "model/Money.h"
#include "text/ExportText.h"

#include "BudgetFixtures.h"
#include "CliRun.h"
#include "TestSupport.h"

#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Turns a UTF-8 literal into a QString; every literal here goes through it, so names such as Café
// or 東京 keep their characters.
QString str(const char* text) {
    return QString::fromUtf8(text);
}

// Categories whose names no accounting tool takes as they are, and transactions of every kind: a refund to an
// expense category, money paid out of an income category, no category (0 and NULL), a time part on a date,
// four decimals, notes over two lines. The keys do not follow the dates.
void fillBudget(const QString& path, const QString& password) {
    // createBudget supplies the empty schema; this connection only adds rows, and it opens the
    // file with the same password the budget was made with.
    BudgetFixtures::createBudget(path, password);
    Connection connection;
    connection.open(path, password);
    // typeid 1 is an expense category and 2 an income one, as the expenses: and income: prefixes
    // of the journal show. Category 3 holds a colon, two blanks, a semicolon and brackets.
    // Category 4 has a blank at each end and a percent sign. Category 5 has an empty name.
    connection.execute(str("INSERT INTO categories (catid, name, typeid) VALUES (1, 'Groceries', 1), "
                           "(2, 'Salary', 2), (3, 'Food:  Out; [late]', 1), (4, ' Café 100% ', 1), (5, '', 1)"));
    // One prepared insert with named parameters is bound again for each row; atid is 0 for every
    // row.
    Statement insert(connection, str("INSERT INTO transactions (tid, tdate, inflow, outflow, catid, typeid, atid, "
                                     "notes, reference) VALUES (:tid, :tdate, :inflow, :outflow, :catid, :typeid, 0, "
                                     ":notes, :reference)"));
    // catid is a QVariant so that one row can bind SQL NULL while another binds 0. typeId is the
    // transaction's kind: 1 expense, 2 income, 3 refund, as the CSV type column spells them.
    struct Row {
        int tid;
        const char* date;
        qint64 inflow;
        qint64 outflow;
        QVariant catid;
        int typeId;
        const char* notes;
    };
    // Amounts are in ten-thousandths: 451200 prints as 45.12 and 123456 as 12.3456. Row 9 has the
    // highest key but the earliest date. Row 6 carries a time of day, which both outputs drop.
    const Row rows[] = {
        {1, "2024-03-01", 0, 451200, 1, 1, "Trader Joe's"},
        {2, "2024-03-01", 36500000, 0, 2, 2, "Salary"},
        {3, "2024-03-05", 100000, 0, 1, 3, "Refund; returned eggs"},
        {4, "2024-03-10", 0, 1000000, 2, 1, "Salary advance paid back"},
        {5, "2024-03-15", 0, 123456, 3, 1, "Line one\nline two"},
        {6, "2024-03-31 18:00:00", 0, 200000, 0, 1, "ATM"},
        {7, "2024-04-01", 50000, 0, QVariant(), 2, "Found money"},
        {8, "2024-04-02", 0, 75000, 4, 1, "Coffee, \"large\""},
        {9, "2024-02-29", 0, 10000, 5, 1, ""},
    };
    for (const Row& row : rows) {
        insert.bindInt(str("tid"), row.tid);
        insert.bindText(str("tdate"), str(row.date));
        insert.bindMoney(str("inflow"), Money::fromUnits(row.inflow));
        insert.bindMoney(str("outflow"), Money::fromUnits(row.outflow));
        insert.bind(str("catid"), row.catid);
        insert.bindInt(str("typeid"), row.typeId);
        insert.bindText(str("notes"), str(row.notes));
        // Only the first row has a reference; every other row ends with an empty reference field
        // in the CSV.
        insert.bindText(str("reference"), row.tid == 1 ? str("REF-1") : QString());
        insert.exec();
    }
}

// Entries are sorted by date, then by key. Each has a header with the date, the key in parentheses
// and the notes, then the category posting and a balancing assets:budget posting. In the notes a
// semicolon becomes a comma and a line break becomes a blank, since a semicolon starts a comment
// in a journal and the header is a single line. The refund posts a negative expense, and the
// expense paid from income category 2 posts a positive 100.00 to income:Salary.
const char* const Journal = "2024-02-29 (9)\n"
                            "    expenses:(unnamed 5)  1.00\n"
                            "    assets:budget  -1.00\n\n"
                            "2024-03-01 (1) Trader Joe's\n"
                            "    expenses:Groceries  45.12\n"
                            "    assets:budget  -45.12\n\n"
                            "2024-03-01 (2) Salary\n"
                            "    income:Salary  -3650.00\n"
                            "    assets:budget  3650.00\n\n"
                            "2024-03-05 (3) Refund, returned eggs\n"
                            "    expenses:Groceries  -10.00\n"
                            "    assets:budget  10.00\n\n"
                            "2024-03-10 (4) Salary advance paid back\n"
                            "    income:Salary  100.00\n"
                            "    assets:budget  -100.00\n\n"
                            "2024-03-15 (5) Line one line two\n"
                            "    expenses:Food%3A %20Out%3B %5Blate%5D  12.3456\n"
                            "    assets:budget  -12.3456\n\n"
                            "2024-03-31 (6) ATM\n"
                            "    expenses:(no category)  20.00\n"
                            "    assets:budget  -20.00\n\n"
                            "2024-04-01 (7) Found money\n"
                            "    income:(no category)  -5.00\n"
                            "    assets:budget  5.00\n\n"
                            "2024-04-02 (8) Coffee, \"large\"\n"
                            "    expenses:%20Café 100%25%20  7.50\n"
                            "    assets:budget  -7.50\n\n";

// Rows come in the same order as the journal, with dates cut to the day and category names as
// stored; a category of 0 or NULL is empty. A field holding a line break, comma or quote is
// quoted, with inner quotes doubled as in note 8. A semicolon alone, as in note 3, needs no
// quotes.
const char* const Csv = "id,date,category,type,inflow,outflow,notes,reference\n"
                        "9,2024-02-29,,expense,0.00,1.00,,\n"
                        "1,2024-03-01,Groceries,expense,0.00,45.12,Trader Joe's,REF-1\n"
                        "2,2024-03-01,Salary,income,3650.00,0.00,Salary,\n"
                        "3,2024-03-05,Groceries,refund,10.00,0.00,Refund; returned eggs,\n"
                        "4,2024-03-10,Salary,expense,0.00,100.00,Salary advance paid back,\n"
                        "5,2024-03-15,Food:  Out; [late],expense,0.00,12.3456,\"Line one\nline two\",\n"
                        "6,2024-03-31,,expense,0.00,20.00,ATM,\n"
                        "7,2024-04-01,,income,5.00,0.00,Found money,\n"
                        "8,2024-04-02, Café 100% ,expense,0.00,7.50,\"Coffee, \"\"large\"\"\",\n";

// What each account holds over the whole fixture, as hledger and ledger must read the journal.
QMap<QString, Money> expectedBalances() {
    // assets:budget is the negated sum of outflows less inflows: 1859656 out less 36650000 in
    // gives -34790344, negated 34790344, which is 3479.0344. Groceries nets 451200 less the 100000
    // refund, giving 351200. Salary nets -36500000 plus the 1000000 paid back, giving -35500000.
    return {
        {str("assets:budget"),
         Money::fromUnits(-(10000 + 451200 - 36500000 - 100000 + 1000000 + 123456 + 200000 - 50000 + 75000))},
        {str("expenses:(no category)"), Money::fromUnits(200000)},
        {str("expenses:(unnamed 5)"), Money::fromUnits(10000)},
        {str("expenses:%20Café 100%25%20"), Money::fromUnits(75000)},
        {str("expenses:Food%3A %20Out%3B %5Blate%5D"), Money::fromUnits(123456)},
        {str("expenses:Groceries"), Money::fromUnits(351200)},
        {str("income:(no category)"), Money::fromUnits(-50000)},
        {str("income:Salary"), Money::fromUnits(-35500000)},
    };
}

// "12.3456", "-3550", "35.12" as money; the peers print no more than four decimals for this fixture.
Money amountOf(const QString& text) {
    // Blanks that pad a tool's columns are dropped before parsing.
    return Money::fromDouble(text.trimmed().toDouble());
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init can replace it for each test; destroying the previous
    // QTemporaryDir removes its folder by default.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the plain fixture budget inside the current test's folder.
    QString m_budget;

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_budget = m_dir->filePath(str("Home.tvdb"));
        // An empty password makes this budget plain; tests that need an encrypted one create
        // Locked.tvdb themselves.
        fillBudget(m_budget, QString());
    }

    // The percent row shows that % is escaped as well, so a literal "%3A" and a colon come out
    // different and every escape reads back one way.
    void accountPartsAreEscapedOneToOne_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("account");
        QTest::newRow("a plain name with single blanks stays") << str("Phone & Internet") << str("Phone & Internet");
        QTest::newRow("letters of any script stay") << str("Café Grüße 東京") << str("Café Grüße 東京");
        QTest::newRow("a colon would start a sub-account") << str("Car:Fuel") << str("Car%3AFuel");
        QTest::newRow("the second of two blanks would end the name") << str("a  b") << str("a %20b");
        QTest::newRow("blanks at either end are kept visible") << str(" a ") << str("%20a%20");
        QTest::newRow("a semicolon, brackets and parentheses") << str("x;[y](z)") << str("x%3B%5By%5D%28z%29");
        QTest::newRow("a percent sign is escaped, so escapes read back one way") << str("%3A") << str("%253A");
        QTest::newRow("a tab and a line break") << str("a\tb\nc") << str("a%09b%0Ac");
    }
    void accountPartsAreEscapedOneToOne() {
        QFETCH(QString, category);
        QFETCH(QString, account);
        QCOMPARE(ExportText::journalAccountPart(category, 7), account);
    }

    void exportWritesTheJournalByDate() {
        // With no --format option the output is the journal. stderr is compared first so that a
        // failing run shows its message.
        const CliRun run = runCli(m_dir->path(), {str("export"), m_budget});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, str(Journal));
    }

    void exportWritesCsv() {
        // Here the option comes before the budget in its = form; boundsIncludeBothDays puts it
        // after the budget as two arguments.
        const CliRun run = runCli(m_dir->path(), {str("export"), str("--format=csv"), m_budget});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, str(Csv));
    }

    void boundsIncludeBothDays_data() {
        QTest::addColumn<QStringList>("bounds");
        QTest::addColumn<QStringList>("ids");
        // Row 6 is dated 2024-03-31 18:00:00, so it is listed only if --to covers all of its last
        // day and not just midnight.
        QTest::newRow("a month, with its last day's evening")
            << QStringList{str("--from"), str("2024-03-01"), str("--to"), str("2024-03-31")}
            << QStringList{str("1"), str("2"), str("3"), str("4"), str("5"), str("6")};
        QTest::newRow("from a day on") << QStringList{str("--from=2024-04-01")} << QStringList{str("7"), str("8")};
        // Keys are expected in output order, date first: 9 is dated 2024-02-29, before 1 and 2 on
        // 2024-03-01.
        QTest::newRow("up to a day") << QStringList{str("--to"), str("2024-03-01")}
                                     << QStringList{str("9"), str("1"), str("2")};
        QTest::newRow("one day") << QStringList{str("--from=2024-03-05"), str("--to=2024-03-05")}
                                 << QStringList{str("3")};
        QTest::newRow("a range without transactions")
            << QStringList{str("--from=2023-01-01"), str("--to=2023-12-31")} << QStringList{};
        QTest::newRow("up to the last day there is")
            << QStringList{str("--to=9999-12-31")}
            << QStringList{str("9"), str("1"), str("2"), str("3"), str("4"), str("5"), str("6"), str("7"), str("8")};
    }
    void boundsIncludeBothDays() {
        QFETCH(QStringList, bounds);
        QFETCH(QStringList, ids);
        const CliRun run =
            runCli(m_dir->path(), QStringList{str("export"), m_budget, str("--format"), str("csv")} + bounds);
        QCOMPARE(run.exitCode, 0);
        // SkipEmptyParts drops the empty piece after the final line break.
        QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.takeFirst(), str("id,date,category,type,inflow,outflow,notes,reference"));
        QStringList found;
        for (const QString& line : lines) {
            // The notes of 5 go over two lines; only lines that start with a key count.
            const QString key = line.section(QLatin1Char(','), 0, 0);
            // The second line of note 5 starts with `line two"`. It has a comma but no numeric
            // key, so toInt gives 0 and the line is skipped.
            if (line.contains(QLatin1Char(',')) && !key.isEmpty() && key.toInt() > 0)
                found << key;
        }
        // A range without transactions still prints the header line, which takeFirst checked
        // above.
        QCOMPARE(found, ids);
    }

    // Usage errors exit with 2 and failures to read the budget exit with 1. In every row stdout
    // stays empty and stderr starts with the program's prefix.
    void failuresHaveTheirExitStatus_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString missing = str("missing.tvdb");
        QTest::newRow("no budget") << QStringList{str("export")} << QByteArray() << 2 << str("missing BUDGET");
        QTest::newRow("two budgets") << QStringList{str("export"), str("a.tvdb"), str("b.tvdb")} << QByteArray() << 2
                                     << str("more than one BUDGET");
        // a.tvdb is never created, yet these rows still expect their usage message and status 2,
        // so the arguments are checked before any budget is opened.
        QTest::newRow("an unknown option") << QStringList{str("export"), str("a.tvdb"), str("--fast")} << QByteArray()
                                           << 2 << str("unknown option \"--fast\"");
        QTest::newRow("an unknown format") << QStringList{str("export"), str("a.tvdb"), str("--format"), str("qif")}
                                           << QByteArray() << 2 << str("--format must be ledger or csv");
        QTest::newRow("a format without a value") << QStringList{str("export"), str("a.tvdb"), str("--format")}
                                                  << QByteArray() << 2 << str("--format needs a value");
        // 2023 is not a leap year, so 2023-02-29 is refused even though it has the right shape.
        QTest::newRow("a day that does not exist")
            << QStringList{str("export"), str("a.tvdb"), str("--from"), str("2023-02-29")} << QByteArray() << 2
            << str("--from must be a date written YYYY-MM-DD");
        QTest::newRow("a date without its leading zeros")
            << QStringList{str("export"), str("a.tvdb"), str("--to=2024-3-1")} << QByteArray() << 2
            << str("--to must be a date written YYYY-MM-DD");
        QTest::newRow("a range that ends before it starts")
            << QStringList{str("export"), str("a.tvdb"), str("--from=2024-03-02"), str("--to=2024-03-01")}
            << QByteArray() << 2 << str("--from 2024-03-02 is after --to 2024-03-01");
        QTest::newRow("a budget that is not there")
            << QStringList{str("export"), missing} << QByteArray() << 1 << str("tallyvine-cli export: ");
        // Without --password-stdin no password reaches the CLI, so the encrypted file cannot be
        // opened.
        QTest::newRow("an encrypted budget without its password")
            << QStringList{str("export"), str("Locked.tvdb")} << QByteArray() << 1 << str("is wrong or missing");
        QTest::newRow("an encrypted budget with a wrong password")
            << QStringList{str("export"), str("Locked.tvdb"), str("--password-stdin")} << QByteArray("guess\n") << 1
            << str("is wrong or missing");
    }
    void failuresHaveTheirExitStatus() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // Each row gets Locked.tvdb, encrypted with s3cret, in the same folder that is passed to
        // runCli, where the rows' relative names point.
        fillBudget(m_dir->filePath(str("Locked.tvdb")), str("s3cret"));
        const CliRun run = runCli(m_dir->path(), arguments, input);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, QString());
        // On failure the whole stderr text becomes the test's message.
        QVERIFY2(run.err.startsWith(str("tallyvine-cli export: ")) && run.err.contains(message), qPrintable(run.err));
    }

    void anEncryptedBudgetExportsWithItsPassword() {
        const QString locked = m_dir->filePath(str("Locked.tvdb"));
        fillBudget(locked, str("s3cret"));
        // The file's bytes from before and after the run are compared, to show that the export
        // only reads the budget.
        const QByteArray before = BudgetFixtures::readBytes(locked);
        // The password reaches the CLI on standard input, followed by a line break.
        const CliRun run = runCli(m_dir->path(), {str("export"), locked, str("--password-stdin")}, "s3cret\n");
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // The decrypted budget must export exactly the same journal as the plain one.
        QCOMPARE(run.out, str(Journal));
        QVERIFY(BudgetFixtures::readBytes(locked) == before);
    }

    // The journal is read by the accounting tools themselves when they are installed.
    void peersReadTheJournal_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("separator");
        // hledger's CSV quotes every field, so account and amount are parted by a quote, a comma
        // and a quote.
        QTest::newRow("hledger") << str("hledger")
                                 << QStringList{str("balance"), str("--flat"), str("--no-total"), str("-O"), str("csv")}
                                 << str("\",\"");
        // ledger is given its own format: the account, a tab, then the quantity of the amount
        // without its commodity.
        QTest::newRow("ledger") << str("ledger")
                                << QStringList{str("balance"), str("--flat"), str("--no-total"),
                                               str("--balance-format"),
                                               str("%(account)\t%(quantity(scrub(display_total)))\n")}
                                << str("\t");
    }
    void peersReadTheJournal() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, separator);
        const QString found = QStandardPaths::findExecutable(program);
        // Without the tool the row is skipped, not failed.
        if (found.isEmpty())
            QSKIP("The accounting tool is not installed.");
        const CliRun exported = runCli(m_dir->path(), {str("export"), m_budget});
        QCOMPARE(exported.exitCode, 0);
        const QString journal = m_dir->filePath(str("Home.journal"));
        // Both tools read the journal from a file given with -f, so the export is written into the
        // temporary folder.
        BudgetFixtures::writeBytes(journal, exported.out.toUtf8());

        QProcess peer;
        peer.start(found, QStringList{str("-f"), journal} + arguments);
        // The wait is limited to 60 seconds, so a tool that hangs fails the row.
        QVERIFY(peer.waitForFinished(60000));
        const QString errors = QString::fromUtf8(peer.readAllStandardError());
        // Any text on stderr fails the row too, not only a non-zero exit code.
        QVERIFY2(peer.exitCode() == 0 && errors.isEmpty(), qPrintable(errors));
        QMap<QString, Money> balances;
        const QStringList lines = QString::fromUtf8(peer.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (QString line : lines) {
            if (separator.startsWith(QLatin1Char('"')))
                line = line.mid(1).chopped(qMin<qsizetype>(1, line.size()));
            // The amount is the last field, so searching from the end finds the separator just
            // before it.
            const qsizetype at = line.lastIndexOf(separator);
            const QString account = line.left(at);
            // The parent accounts hold only what their children hold.
            if (at < 0 || account == str("account") || !account.contains(QLatin1Char(':')))
                continue;
            // Accounts are keyed as printed, escapes included, so that they match the keys of
            // expectedBalances.
            balances[account] = amountOf(line.mid(at + separator.size()));
        }
        // QMap compares keys and values, so a missing, extra or differing account fails the row.
        QCOMPARE(balances, expectedBalances());
    }
};

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
