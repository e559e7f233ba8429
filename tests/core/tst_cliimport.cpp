/*
 * Runs the command line's read-statement and import commands on statement files (OFX, QIF,
 * CAMT.053 and CSV) and checks their CSV output, error text, exit status and what lands in the
 * budget. CSV files need a column mapping, which comes from --map, from a named --preset, or from
 * a preset saved for the file's header. init points the configuration directory into the test's
 * own temporary directory, so saveGiroPreset writes a preset the command line then finds. scalar
 * opens the budget again after a run to read back the stored values.
 */
#include "db/Connection.h"
#include "db/Statement.h"
#include "import/CsvMapping.h"
#include "settings/ImportPresets.h"
#include "settings/SettingsStore.h"

#include "BudgetFixtures.h"
#include "CliRun.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// Finds a file under data/statements next to the test source.
QString fixture(const QString& name) {
    return QFINDTESTDATA(QStringLiteral("data/statements/") + name);
}

// Returns the first column of the query's first row as an integer, or -1 when there is no row.
qint64 scalar(const QString& path, const QString& password, const QString& sql) {
    Connection connection;
    connection.open(path, password);
    Statement statement(connection, sql);
    return statement.step() ? statement.integer(0) : -1;
}

} // namespace

class TestCliImport : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    // A fresh directory per test function keeps each test's presets, budgets and written
    // statements apart.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The command line reads its presets from the settings file of this test alone.
        qputenv("XDG_CONFIG_HOME", m_dir->filePath(str("config")).toUtf8());
    }

    // The giro files' mapping saved as a preset, as the import window saves it.
    void saveGiroPreset(const QString& name) {
        // The settings file sits under the config directory that init sets as XDG_CONFIG_HOME, in
        // its tallyvine folder.
        SettingsStore settings(m_dir->filePath(str("config/tallyvine/tallyvine.ini")));
        CsvMapping mapping;
        mapping.dialect = {CsvEncoding::Utf8, ';', 3, true};
        // Columns are counted from zero here, while --map counts from one: dateColumn 0,
        // amountColumn 3 and notesColumns {1, 2} are the same as date=1,amount=4,notes=2+3 in the
        // second row below.
        mapping.dateColumn = 0;
        mapping.dateOrder = CsvDateOrder::DayMonthYear;
        mapping.amountColumn = 3;
        mapping.numbers = {',', '.'};
        mapping.notesColumns = {1, 2};
        mapping.account = str("Giro");
        // The preset is stored with these five header names, which is how a file with the same
        // header later finds it without --map.
        ImportPresets(settings).Save(
            name, mapping,
            {str("Buchungstag"), str("Empfänger"), str("Verwendungszweck"), str("Betrag"), str("Saldo")});
    }

    void readStatementReadsACsvFileWithItsMapping_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("csv");
        const QString header = str("account,kind,date,inflow,outflow,notes,reference\n");
        const QString march = header + str(",bank,2024-03-01,0.00,12.50,REWE Markt: Kartenzahlung,\n"
                                           ",bank,2024-03-15,2500.00,0.00,ACME GmbH: Gehalt März Personalnr. 4711,\n"
                                           ",bank,2024-03-28,0.00,80.00,Stadtwerke: Strom,\n");
        // In the expected output the account field is empty, because --map gives no account, and
        // notes from two columns are joined with ": ".
        QTest::newRow("--map with header names; the lines before the table, semicolons and decimal commas detected")
            << str("giro-march.csv")
            << QStringList{str("--map"), str("date=Buchungstag,amount=Betrag,notes=Empfänger+Verwendungszweck")}
            << march;
        QTest::newRow("--map with numbers")
            << str("giro-march.csv") << QStringList{str("--map"), str("date=1,amount=4,notes=2+3")} << march;
        // In the file, Paid out comes before Paid in, and dates=mdy reads "03/04/2024" as the 4th
        // of March.
        QTest::newRow("in and out columns, an id column, and the order of ambiguous dates")
            << str("card-ambiguous.csv")
            << QStringList{str("--map"), str("date=1,in=Paid in,out=Paid out,notes=2,id=5,dates=mdy")}
            << header + str(",bank,2024-03-04,0.00,4.20,CORNER SHOP,A100\n,bank,2024-03-04,1.00,0.00,REFUND,A101\n");
    }
    void readStatementReadsACsvFileWithItsMapping() {
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        QFETCH(QString, csv);
        const CliRun run = runCli(m_dir->path(), QStringList{str("read-statement"), fixture(file)} + options);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, csv);
    }

    // giro-april.csv gets no mapping option, so the saved preset must be found by its header, and
    // its account Giro fills the first field.
    void aCsvFileFindsThePresetSavedForItsHeader() {
        saveGiroPreset(str("Sparkasse"));
        const CliRun april = runCli(m_dir->path(), {str("read-statement"), fixture(str("giro-april.csv"))});
        QCOMPARE(april.err, QString());
        QCOMPARE(april.exitCode, 0);
        QCOMPARE(april.out, str("account,kind,date,inflow,outflow,notes,reference\n"
                                "Giro,bank,2024-04-02,0.00,700.00,Hausverwaltung: Miete April,\n"
                                "Giro,bank,2024-04-15,2500.00,0.00,ACME GmbH: Gehalt April,\n"));
        // The preset named in lower case gives the same output, so preset names match regardless
        // of case.
        const CliRun named = runCli(
            m_dir->path(), {str("read-statement"), fixture(str("giro-april.csv")), str("--preset"), str("sparkasse")});
        QCOMPARE(named.exitCode, 0);
        QCOMPARE(named.out, april.out);
    }

    // The same four refusals are checked for read-statement and for import.
    void aCsvFileWithoutMappingIsRefused_data() {
        QTest::addColumn<bool>("preset");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("no preset fits its header: the columns found are named")
            << false << QStringList()
            << str("\"card-ambiguous.csv\" is a CSV file with the columns \"Date\", \"Description\", \"Paid out\", "
                   "\"Paid in\", \"Reference\", and no preset is saved for them: give --map date=COLUMN,"
                   "amount=COLUMN,notes=COLUMN+COLUMN (or in=COLUMN,out=COLUMN instead of amount), or --preset NAME.");
        // Here the Sparkasse preset is saved first, so the message can list it.
        QTest::newRow("a preset that does not exist, with the presets there are")
            << true << QStringList{str("--preset"), str("Postbank")}
            << str("There is no preset named \"Postbank\"; the presets are \"Sparkasse\".");
        // With dates left unset, "03/04/2024" can be read either way, and the command asks for
        // dates=dmy or dates=mdy instead of picking one.
        QTest::newRow("dates that read either way")
            << false << QStringList{str("--map"), str("date=1,in=4,out=3")}
            << str("The dates of the column \"Date\" (as \"03/04/2024\") read as day-month-year or month-day-year: "
                   "give dates=dmy or dates=mdy in the mapping.");
        QTest::newRow("a column that is not there")
            << false << QStringList{str("--map"), str("date=1,amount=Amount")}
            << str("The mapping \"amount=Amount\" names no column of the file; the columns are \"Date\", "
                   "\"Description\", \"Paid out\", \"Paid in\", \"Reference\".");
    }
    // Each refusal must fail with status 1. import must add "Nothing was imported." and leave the
    // new budget without a single transaction.
    void aCsvFileWithoutMappingIsRefused() {
        QFETCH(bool, preset);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        if (preset)
            saveGiroPreset(str("Sparkasse"));
        const CliRun read =
            runCli(m_dir->path(), QStringList{str("read-statement"), fixture(str("card-ambiguous.csv"))} + options);
        QCOMPARE(read.exitCode, 1);
        QCOMPARE(read.err, str("tallyvine-cli read-statement: ") + message + u'\n');

        const QString budget = m_dir->filePath(str("budget.tvdb"));
        BudgetFixtures::createBudget(budget, QString());
        const CliRun import =
            runCli(m_dir->path(), QStringList{str("import"), budget, fixture(str("card-ambiguous.csv"))} + options);
        QCOMPARE(import.exitCode, 1);
        QCOMPARE(import.err, str("tallyvine-cli import: ") + message + str("\nNothing was imported.\n"));
        QCOMPARE(scalar(budget, QString(), str("SELECT count(*) FROM transactions")), 0);
    }

    // Conflicting or incomplete mapping options are usage errors and expect status 2.
    void mappingOptionsAreChecked_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("both --preset and --map") << QStringList{str("--preset"), str("A"), str("--map"), str("date=1")}
                                                 << str("give --preset or --map, not both");
        QTest::newRow("--map without its value") << QStringList{str("--map")} << str("--map needs a value");
    }
    void mappingOptionsAreChecked() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CliRun run =
            runCli(m_dir->path(), QStringList{str("read-statement"), fixture(str("giro-march.csv"))} + arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    // The preset is found by the file's header, and a second run of the same file must store
    // nothing new.
    void importStoresTheEntriesOfACsvFileOnce() {
        saveGiroPreset(str("Sparkasse"));
        const QString budget = m_dir->filePath(str("budget.tvdb"));
        BudgetFixtures::createBudget(budget, QString());
        const QStringList arguments{str("import"), budget, fixture(str("giro-march.csv"))};
        const CliRun first = runCli(m_dir->path(), arguments);
        QCOMPARE(first.err, QString());
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(first.out, str("3 new, 0 already imported, 0 categorised\n"));
        // 2500.00 is stored as 25000000, four decimal places in integer units.
        QCOMPARE(scalar(budget, QString(), str("SELECT inflow FROM transactions WHERE tdate='2024-03-15'")), 25000000);

        const CliRun second = runCli(m_dir->path(), arguments);
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(second.out, str("0 new, 3 already imported, 0 categorised\n"));
        QCOMPARE(scalar(budget, QString(), str("SELECT count(*) FROM transactions")), 3);
    }

    void aCsvRowThatCannotBeReadIsReportedByItsLine() {
        const QString statement = m_dir->filePath(str("bad.csv"));
        QFile file(statement);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Date,Text,Amount\n2024-03-01,Fine,1.00\n2024-03-02,Broken,1.0O\n");
        file.close();
        const CliRun run =
            runCli(m_dir->path(), {str("read-statement"), statement, str("--map"), str("date=1,amount=3,notes=2")});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, str("account,kind,date,inflow,outflow,notes,reference\n,bank,2024-03-01,1.00,0.00,Fine,\n"));
        QCOMPARE(run.err, str("tallyvine-cli read-statement: line 3: the entry cannot be read: unreadable amount "
                              "\"1.0O\"\n"));
    }

    // Statement formats that need no mapping. Here the output uses plain LF line ends, and fields
    // with commas or quotes are quoted.
    void readStatementPrintsTheEntriesAsCsv_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("csv");
        const QString header = str("account,kind,date,inflow,outflow,notes,reference\n");
        QTest::newRow("a bank statement")
            << str("minus-amount.ofx")
            << header + str("123456789,bank,2024-03-05,0.00,42.50,A & B,1001\n"
                            "123456789,bank,2024-03-06,0.00,0.00,ZERO: Fee waived,1002\n");
        QTest::newRow("a card statement; notes with a comma are quoted")
            << str("credit-card.ofx")
            << header + str("4111222233334444,credit card,2024-03-04,0.00,64.99,BOOKSHOP,4001\n"
                            "4111222233334444,credit card,2024-03-08,500.00,0.00,\"Online payment, thank you\",4002\n");
        // Inside a quoted field a double quote is written twice, while the ampersand and
        // apostrophes pass through unchanged.
        QTest::newRow("quotes are doubled")
            << str("xml-lines.ofx")
            << header + str("FR7630004000031234567890143,bank,2024-03-02,0.00,15.90,"
                            "\"Café <Le Zèbre>: Carte € 1234 \"\"ok\"\"\",X&1\n"
                            "FR7630004000031234567890143,bank,2024-03-09,250.00,0.00,Virement M. O'Brien,O'Brien-7\n");
        // The 15th cannot be a month, so the whole file is read day first. The two equal Coffee
        // corner entries are both printed.
        QTest::newRow("a QIF file, its dates day first as the 15th shows")
            << str("household.qif")
            << header + str("Household checking,bank,2024-03-02,0.00,2.80,Coffee corner,\n"
                            "Household checking,bank,2024-03-02,0.00,2.80,Coffee corner,\n"
                            "Household checking,bank,2024-03-15,0.00,1250.00,City Flats: Rent March,1042\n"
                            "Household checking,bank,2024-03-28,0.00,86.40,Market hall,\n"
                            "Household checking,bank,2024-03-29,2500.00,0.00,Acme GmbH: Salary March,\n");
        QTest::newRow("a CAMT.053 file")
            << str("camt053-v08.xml")
            << header + str("DE89370400440532013000,bank,2024-03-05,0.00,12.50,Bäckerei Kornblume: Kartenzahlung "
                            "05.03.,2024030500012\n"
                            "DE89370400440532013000,bank,2024-03-28,2500.00,0.00,Acme GmbH: Gehalt März,SAL-2024-03\n");
    }
    void readStatementPrintsTheEntriesAsCsv() {
        QFETCH(QString, file);
        QFETCH(QString, csv);
        const CliRun run = runCli(m_dir->path(), {str("read-statement"), fixture(file)});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, csv);
    }

    // Both failures expect status 1 with the command's prefix; the missing file is given as a bare
    // name, not through fixture.
    void readStatementFailsClearly_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("a file that holds no statement")
            << fixture(str("no-statement.ofx")) << str("holds no bank or credit-card statement");
        QTest::newRow("a file that does not exist") << str("missing.ofx") << str("does not exist");
    }
    void readStatementFailsClearly() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        const CliRun run = runCli(m_dir->path(), {str("read-statement"), file});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(str("tallyvine-cli read-statement: ")), qPrintable(run.err));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    // Each row checks error text, output and status together. When no order is given, only the CSV
    // header is printed, and the error names the file by its native path.
    void anAmbiguousQifFileIsReadInTheOrderGiven_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString header = str("account,kind,date,inflow,outflow,notes,reference\n");
        QTest::newRow("no order given")
            << QString() << 1 << header
            << str("tallyvine-cli read-statement: the dates of \"%1\" can be read day first or month first (line 2: "
                   "\"1/ 2/2024\"); give --day-first or --month-first.\n")
                   .arg(QDir::toNativeSeparators(fixture(str("ambiguous.qif"))));
        // Day first reads "1/ 2/2024" as the 1st of February, and month first reads it as the 2nd
        // of January.
        QTest::newRow("day first") << str("--day-first") << 0
                                   << header + str(",bank,2024-02-01,0.00,5.00,Bakery,\n,bank,2024-04-03,0.00,7.00,"
                                                   "Bakery,\n")
                                   << QString();
        QTest::newRow("month first") << str("--month-first") << 0
                                     << header + str(",bank,2024-01-02,0.00,5.00,Bakery,\n,bank,2024-03-04,0.00,"
                                                     "7.00,Bakery,\n")
                                     << QString();
    }
    void anAmbiguousQifFileIsReadInTheOrderGiven() {
        QFETCH(QString, option);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QStringList arguments{str("read-statement"), fixture(str("ambiguous.qif"))};
        if (!option.isEmpty())
            arguments << option;
        const CliRun run = runCli(m_dir->path(), arguments);
        QCOMPARE(run.err, err);
        QCOMPARE(run.out, out);
        QCOMPARE(run.exitCode, exitCode);
    }

    // Imports household.qif into a budget that has one category, groceries. Three of the five
    // entries get a category, the two equal Coffee corner entries are both stored with catid 1,
    // and the rent with reference 1042 stays at catid 0.
    void importOfAQifFileProposesTheNamedCategoryAndFindsEqualEntriesAgain() {
        const QString budget = m_dir->filePath(str("budget.tvdb"));
        BudgetFixtures::createBudget(budget, QString());
        {
            Connection connection;
            connection.open(budget, QString());
            connection.execute(str("INSERT INTO categories (name, typeid, color, backcolor) VALUES "
                                   "('groceries', 1, 'clWindowText', 'clWindow')"));
        }
        const QStringList arguments{str("import"), budget, fixture(str("household.qif"))};
        const CliRun first = runCli(m_dir->path(), arguments);
        QCOMPARE(first.err, QString());
        QCOMPARE(first.out, str("5 new, 0 already imported, 3 categorised\n"));
        QCOMPARE(scalar(budget, QString(),
                        str("SELECT count(*) FROM transactions WHERE notes='Coffee corner' AND catid=1 AND "
                            "account='Household checking'")),
                 2);
        // 86.40 is stored as 864000.
        QCOMPARE(scalar(budget, QString(), str("SELECT outflow FROM transactions WHERE notes='Market hall'")), 864000);
        QCOMPARE(scalar(budget, QString(), str("SELECT catid FROM transactions WHERE reference='1042'")), 0);

        // The second run must find all five entries again, the two equal ones included, and store
        // none.
        const CliRun second = runCli(m_dir->path(), arguments);
        QCOMPARE(second.out, str("0 new, 5 already imported, 0 categorised\n"));
        QCOMPARE(scalar(budget, QString(), str("SELECT count(*) FROM transactions")), 5);
    }

    // Two of the three entries cannot be read. The one good entry is still printed, each bad one
    // is reported by its line and its entry id, and the status is 1.
    void readStatementPrintsTheReadableEntriesAndReportsTheOthers() {
        const CliRun run = runCli(m_dir->path(), {str("read-statement"), fixture(str("bad-amount.ofx"))});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, str("account,kind,date,inflow,outflow,notes,reference\n"
                              "777,bank,2024-03-01,0.00,5.00,Good,7001\n"));
        QCOMPARE(run.err, str("tallyvine-cli read-statement: line 32: the entry \"7002\" cannot be read: unreadable "
                              "amount \"12.3x\"\n"
                              "tallyvine-cli read-statement: line 38: the entry \"7003\" cannot be read: no amount\n"));
    }

    // The same import is run on a plain budget and on an encrypted one whose password goes in on
    // standard input.
    void importStoresNewEntriesOnce_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("a plain budget") << QString();
        QTest::newRow("an encrypted budget with the password on standard input") << str("s3cret");
    }
    void importStoresNewEntriesOnce() {
        QFETCH(QString, password);
        const QString budget = m_dir->filePath(str("budget.tvdb"));
        BudgetFixtures::createBudget(budget, password);
        {
            Connection connection;
            connection.open(budget, password);
            // The rule with pattern VIREMENT is expected to categorise the entry whose notes read
            // "Virement M. O'Brien" (catid 1). That makes "1 categorised" on the first run.
            connection.execute(str("INSERT INTO categories (name, typeid, color, backcolor) VALUES "
                                   "('Transfers', 2, 'clWindowText', 'clWindow');"
                                   "INSERT INTO catimle (patterntype, pattern, catid) VALUES (0, 'VIREMENT', 1)"));
        }
        QStringList arguments{str("import"), budget, fixture(str("xml-lines.ofx"))};
        // The password is sent with a trailing newline; a plain budget gets no input and no
        // --password-stdin.
        const QByteArray input = password.isEmpty() ? QByteArray() : (password + u'\n').toUtf8();
        if (!password.isEmpty())
            arguments << str("--password-stdin");

        const CliRun first = runCli(m_dir->path(), arguments, input);
        QCOMPARE(first.err, QString());
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(first.out, str("2 new, 0 already imported, 1 categorised\n"));
        // The apostrophe in the reference is doubled to quote it in SQL.
        QCOMPARE(scalar(budget, password, str("SELECT catid FROM transactions WHERE reference='O''Brien-7'")), 1);

        const CliRun second = runCli(m_dir->path(), arguments, input);
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(second.out, str("0 new, 2 already imported, 0 categorised\n"));
        QCOMPARE(scalar(budget, password, str("SELECT count(*) FROM transactions")), 2);
    }

    // With --skip-unreadable, the good entry is stored and the run succeeds. The two bad entries
    // are still named on standard error and counted as "2 unreadable left out".
    void importWithSkipUnreadableStoresTheOthers() {
        const QString budget = m_dir->filePath(str("budget.tvdb"));
        BudgetFixtures::createBudget(budget, QString());
        const CliRun run =
            runCli(m_dir->path(), {str("import"), budget, fixture(str("bad-amount.ofx")), str("--skip-unreadable")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, str("1 new, 0 already imported, 0 categorised, 2 unreadable left out\n"));
        QVERIFY2(run.err.contains(str("line 32: the entry \"7002\" cannot be read")), qPrintable(run.err));
        QVERIFY2(run.err.contains(str("line 38: the entry \"7003\" cannot be read")), qPrintable(run.err));
        QCOMPARE(scalar(budget, QString(), str("SELECT count(*) FROM transactions")), 1);
        // 5.00 is stored as 50000.
        QCOMPARE(scalar(budget, QString(), str("SELECT outflow FROM transactions WHERE reference='7001'")), 50000);
    }

    // The two amounts would lose digits as doubles: 999999999999999900 is above 2^53. The first
    // has two decimals, the second four and a minus sign.
    void importStoresAmountsExactly() {
        const QString statement = m_dir->filePath(str("large.ofx"));
        QFile file(statement);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<OFX>\n<STMTRS>\n<ACCTID>1\n"
                   "<STMTTRN>\n<DTPOSTED>20240301\n<TRNAMT>99999999999999.99\n<FITID>big\n</STMTTRN>\n"
                   "<STMTTRN>\n<DTPOSTED>20240302\n<TRNAMT>-12345678901.2345\n<FITID>odd\n</STMTTRN>\n"
                   "</STMTRS>\n</OFX>\n");
        file.close();
        const QString budget = m_dir->filePath(str("budget.tvdb"));
        BudgetFixtures::createBudget(budget, QString());

        const CliRun run = runCli(m_dir->path(), {str("import"), budget, statement});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // 99999999999999.99 times 10000 gives 999999999999999900, which still fits in a signed
        // 64-bit integer.
        QCOMPARE(scalar(budget, QString(), str("SELECT inflow FROM transactions WHERE reference='big'")),
                 Q_INT64_C(999999999999999900));
        // The negative amount is stored as a positive outflow with all four decimals:
        // 12345678901.2345 gives 123456789012345.
        QCOMPARE(scalar(budget, QString(), str("SELECT outflow FROM transactions WHERE reference='odd'")),
                 Q_INT64_C(123456789012345));
    }

    // Both rows run with --password-stdin against a budget whose password is "right", and expect
    // status 1 with nothing stored.
    void importRefusesAndStoresNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        // With two entries unreadable, import refuses them all and reports how many the others
        // are: here "the other 1 entries".
        QTest::newRow("entries that cannot be read, each with its line")
            << str("bad-amount.ofx") << QByteArray()
            << str("tallyvine-cli import: line 32: the entry \"7002\" cannot be read: unreadable amount \"12.3x\"\n"
                   "tallyvine-cli import: line 38: the entry \"7003\" cannot be read: no amount\n"
                   "Nothing was imported; give --skip-unreadable to import the other 1 entries.");
        QTest::newRow("a wrong password") << str("two-accounts.ofx") << QByteArray("wrong\n") << str("password of");
    }
    // The check that nothing was stored opens the budget with the right password; the message is
    // matched regardless of case.
    void importRefusesAndStoresNothing() {
        QFETCH(QString, file);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        const QString budget = m_dir->filePath(str("budget.tvdb"));
        BudgetFixtures::createBudget(budget, str("right"));
        const CliRun run =
            runCli(m_dir->path(), {str("import"), budget, fixture(file), str("--password-stdin")}, input);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(run.err.contains(str("nothing was imported"), Qt::CaseInsensitive), qPrintable(run.err));
        QCOMPARE(scalar(budget, str("right"), str("SELECT count(*) FROM transactions")), 0);
    }
};

QTEST_GUILESS_MAIN(TestCliImport)
#include "tst_cliimport.moc"
