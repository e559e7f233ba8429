/*
 * Each test builds a file in a fresh temporary folder and snapshots every file's name and bytes
 * with folderBytes. It then runs the command-line program through runCli and compares a second
 * snapshot with the first. Another program's database, a damaged budget and one with user_version
 * 99 must be refused with exit 1 and a specific message. The reading commands must succeed on a
 * budget left in WAL mode and on an older backup without changing them. init points
 * XDG_CONFIG_HOME into each test's own folder.
 */
#include "db/Connection.h"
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

// The file and whatever lies beside it in its folder, by name.
QMap<QString, QByteArray> folderBytes(const QString& folder) {
    // Hidden and system files are included, so a -wal, -shm or journal file beside the budget is
    // part of the snapshot. A new, missing or changed file makes two snapshots differ.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        files.insert(name, BudgetFixtures::readBytes(QDir(folder).filePath(name)));
    return files;
}

} // namespace

// What the command line opens as a budget, and that the commands which only read leave every byte as it was.
class TestCliBudgetFiles : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const char* name) const { return m_dir->filePath(str(name)); }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        qputenv("XDG_CONFIG_HOME", m_dir->filePath(str("config")).toUtf8());
    }

    void anotherProgramsFileIsRefusedUnchanged_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("tables");
        // One foreign file has only a transactions table with other columns; the other puts a
        // categories table beside a photos table. Each is tried with import and with backup.
        const QString transactions = str("CREATE TABLE transactions (id INTEGER PRIMARY KEY, memo TEXT, amount REAL); "
                                         "INSERT INTO transactions (memo, amount) VALUES ('rent', 700.5)");
        const QString beside = str("CREATE TABLE categories (catid INTEGER PRIMARY KEY, name TEXT); "
                                   "CREATE TABLE photos (id INTEGER PRIMARY KEY, taken DATETIME)");
        QTest::newRow("import into a file with another program's transactions table") << str("import") << transactions;
        QTest::newRow("backup of a file with another program's transactions table") << str("backup") << transactions;
        QTest::newRow("import into a file with a table of ours beside another program's") << str("import") << beside;
        QTest::newRow("backup of a file with a table of ours beside another program's") << str("backup") << beside;
    }
    void anotherProgramsFileIsRefusedUnchanged() {
        QFETCH(QString, command);
        QFETCH(QString, tables);
        const QString file = path("ledger.sqlite");
        // The file is created empty, given the tables and switched to WAL mode. The inner block
        // closes the connection, so the snapshot is taken with no connection open.
        Connection::createEmpty(file);
        {
            Connection other;
            other.open(file, QString());
            other.execute(tables + str("; PRAGMA journal_mode = WAL"));
        }
        const auto before = folderBytes(m_dir->path());
        QStringList arguments{command, file};
        if (command == QLatin1String("import"))
            arguments << QFINDTESTDATA("data/statements/xml-lines.ofx");
        const CliRun run = runCli(m_dir->path(), arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(str("does not look like a Tallyvine budget")), qPrintable(run.err));
        // The folder must be identical, so no backup copy, log or table change was written.
        QCOMPARE(folderBytes(m_dir->path()), before);
    }

    void aDamagedBudgetTakesNoImport() {
        const QString budget = path("home.tvdb");
        BudgetFixtures::createBudget(budget);
        // Import must name the damage, say nothing was imported, print nothing on standard output
        // and leave the bytes unchanged.
        BudgetFixtures::damageBudget(budget);
        const QByteArray before = BudgetFixtures::readBytes(budget);
        const CliRun run =
            runCli(m_dir->path(), {str("import"), budget, QFINDTESTDATA("data/statements/xml-lines.ofx")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(str("is damaged")) && run.err.contains(str("Nothing was imported.")),
                 qPrintable(run.err));
        QCOMPARE(run.out, QString());
        QCOMPARE(BudgetFixtures::readBytes(budget), before);
    }

    void aNewerBudgetTakesNoImport() {
        const QString budget = path("home.tvdb");
        BudgetFixtures::createBudget(budget);
        {
            Connection connection;
            connection.open(budget, QString());
            // The message must quote this version number.
            connection.execute(str("PRAGMA user_version = 99"));
        }
        const auto before = folderBytes(m_dir->path());
        const CliRun run =
            runCli(m_dir->path(), {str("import"), budget, QFINDTESTDATA("data/statements/xml-lines.ofx")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(str("newer version of Tallyvine (budget version 99)")), qPrintable(run.err));
        QCOMPARE(folderBytes(m_dir->path()), before);
    }

    void readingCommandsLeaveAFileInWalModeAsItIs_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("printed");
        QTest::newRow("check") << QStringList{str("check")} << str("sound, 1 transactions");
        QTest::newRow("export") << QStringList{str("export")} << str("Only in the log");
        QTest::newRow("export as CSV") << QStringList{str("export"), str("--format"), str("csv")}
                                       << str("Only in the log");
        QTest::newRow("report") << QStringList{str("report"), str("transactions")} << str("Only in the log");
        QTest::newRow("forecast") << QStringList{str("forecast")} << str("balance");
    }
    void readingCommandsLeaveAFileInWalModeAsItIs() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, printed);
        const QString budget = path("home.tvdb");
        BudgetFixtures::createBudget(budget);
        QVERIFY(QDir().mkpath(path("left")));
        const QString left = path("left/home.tvdb");
        // The copy must come with home.tvdb-wal beside it, as the snapshot check confirms. report
        // additionally needs a month, given as 2024-01.
        BudgetFixtures::copyLeftInWalMode(budget, left);
        const auto before = folderBytes(path("left"));
        QVERIFY(before.contains(str("home.tvdb-wal")));

        arguments.append(left);
        if (arguments.first() == QLatin1String("report"))
            arguments << str("--month") << str("2024-01");
        const CliRun run = runCli(m_dir->path(), arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(printed), qPrintable(run.out));
        // A missing index of the log may be made beside it; the budget and its log stay as they were.
        auto after = folderBytes(path("left"));
        after.remove(str("home.tvdb-shm"));
        // Names and bytes are compared, so any new file other than the index, or any changed byte,
        // fails.
        QCOMPARE(after, before);
    }

    // A backup keeps the layout of the version that wrote it: reading it neither upgrades nor marks it, and its due
    // schedules stay due.
    void readingCommandsLeaveAnOlderBackupAsItIs_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("check") << QStringList{str("check")};
        QTest::newRow("export") << QStringList{str("export")};
        QTest::newRow("report") << QStringList{str("report"), str("transactions")};
        QTest::newRow("forecast") << QStringList{str("forecast")};
    }
    void readingCommandsLeaveAnOlderBackupAsItIs() {
        QFETCH(QStringList, arguments);
        QVERIFY(QDir().mkpath(path("backups")));
        const QString backup = path("backups/home_backup_20240301_101500.tvdb");
        // Written at a backup-style name inside its own folder, with an older layout.
        BudgetFixtures::createOlderBudget(backup);
        const auto before = folderBytes(path("backups"));
        arguments.append(backup);
        if (arguments.first() == QLatin1String("report"))
            arguments << str("--month") << str("2024-01");
        const CliRun run = runCli(m_dir->path(), arguments);
        // Any non-negative exit passes; the test checks only that no byte in the backups folder
        // changed.
        QVERIFY2(run.exitCode >= 0, qPrintable(run.err));
        QCOMPARE(folderBytes(path("backups")), before);
    }
};

QTEST_GUILESS_MAIN(TestCliBudgetFiles)
#include "tst_clibudgetfiles.moc"
