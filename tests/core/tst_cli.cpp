/*
 * Runs the command-line program as a separate process in a fresh temporary folder for each test.
 * Each test checks the exit code, standard output and error, and the files left behind. Budgets
 * are then reopened through BudgetFixtures and Connection, so each check reads the file the
 * program actually wrote. init replaces m_dir before every test, and the previous folder goes away
 * with the old QTemporaryDir. The two demo tests start a long demo run with QProcess and act on
 * the folder while it is still writing.
 */
#include "data/FileMaintenance.h"
#include "data/StarterCategories.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "settings/SettingsStore.h"
#include "BudgetFixtures.h"
#include "CliRun.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counts non-empty lines only, so "message\n" counts 1 and trailing or doubled line breaks add
// nothing.
int lineCount(const QString& text) {
    return int(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT

private:
    // Recreated by init for every test; replacing it destroys the previous QTemporaryDir and its
    // folder.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Lists hidden and system files too, sorted by name, so a leftover temporary or hidden file
    // beside the budget shows up.
    QStringList filesInFolder() const {
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // Starts a demo budget big enough to take seconds and waits until its first file is in the folder.
    bool startDemoAndWaitForItsFile(QProcess& process, const QString& path) {
        // The child runs in the test folder, and its 300000 transactions keep it busy long enough
        // to be killed or raced. qWaitFor polls for up to 60 s until any file appears, and the
        // callers then check it is not yet at the budget's name. A failed start or a timeout
        // returns false.
        process.setWorkingDirectory(m_dir->path());
        process.start(QStringLiteral(TV_CLI_PATH),
                      {QStringLiteral("demo"), path, QStringLiteral("--transactions"), QStringLiteral("300000")});
        if (!process.waitForStarted())
            return false;
        return QTest::qWaitFor([&] { return !filesInFolder().isEmpty(); }, 60000);
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void helpListsTheCommands() {
        // --help must succeed, print nothing on standard error and show the create usage with both
        // options.
        const CliRun run = runCli(m_dir->path(), {QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("create BUDGET [--starter-categories] [--password-stdin]")),
                 qPrintable(run.out));
        QCOMPARE(run.err, QString());
    }

    void createMakesABudgetWithItsTables_data() {
        // Each row pairs standard input with the password the file should carry. A trailing \n or
        // \r\n is stripped and inner spaces are kept. An empty line means no encryption even with
        // --password-stdin.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("passwordStdin");
        QTest::addColumn<QString>("password");
        QTest::newRow("without a password the file is plain") << QByteArray() << false << QString();
        QTest::newRow("a password line from standard input encrypts the file")
            << QByteArray("pass word\n") << true << "pass word";
        QTest::newRow("a Windows line end is stripped too") << QByteArray("secret\r\n") << true << "secret";
        QTest::newRow("an empty line leaves the file plain") << QByteArray("\n") << true << QString();
    }
    void createMakesABudgetWithItsTables() {
        QFETCH(QByteArray, input);
        QFETCH(bool, passwordStdin);
        QFETCH(QString, password);
        const QString path = m_dir->filePath(QStringLiteral("new budget.tvdb"));
        QStringList arguments{QStringLiteral("create"), path};
        if (passwordStdin)
            arguments << QStringLiteral("--password-stdin");
        const CliRun run = runCli(m_dir->path(), arguments, input);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // Only an unencrypted file may begin with the SQLite header text. Opening with the
        // password plus an extra x must then fail, so the exact password is what protects the
        // file.
        QCOMPARE(BudgetFixtures::readBytes(path).startsWith("SQLite format 3"), password.isEmpty());
        QVERIFY(BudgetFixtures::opensWith(path, password));
        if (!password.isEmpty())
            QVERIFY(!BudgetFixtures::opensWith(path, password + QLatin1Char('x')));
    }

    void createOffersTheStarterCategories_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("starterCategories");
        QTest::newRow("without the option the budget has no category")
            << QStringList() << QByteArray() << QString() << false;
        QTest::newRow("--starter-categories adds every starter category")
            << QStringList{QStringLiteral("--starter-categories")} << QByteArray() << QString() << true;
        QTest::newRow("an encrypted budget gets them too")
            << QStringList{QStringLiteral("--password-stdin"), QStringLiteral("--starter-categories")}
            << QByteArray("s3cret\n") << QStringLiteral("s3cret") << true;
    }
    void createOffersTheStarterCategories() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(QString, password);
        QFETCH(bool, starterCategories);
        const QString path = m_dir->filePath(QStringLiteral("Home.tvdb"));
        const CliRun run = runCli(m_dir->path(), QStringList{QStringLiteral("create"), path} + options, input);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // For example, with both options it reads: Created encrypted budget file "<path>" with N
        // starter categories. The path uses native separators and N is the size of
        // StarterCategories(). Without options both optional parts are empty.
        QCOMPARE(run.out.trimmed(),
                 QStringLiteral("Created %1budget file \"%2\"%3.")
                     .arg(password.isEmpty() ? QString() : QStringLiteral("encrypted "), QDir::toNativeSeparators(path),
                          starterCategories
                              ? QStringLiteral(" with %1 starter categories").arg(StarterCategories().size())
                              : QString()));

        // Stored categories in catid order must equal the starter list in its own order, as name
        // plus type id. Without the option both lists stay empty, so any category create adds
        // fails.
        QStringList stored;
        Connection budget;
        budget.open(path, password);
        Statement categories(budget, QStringLiteral("SELECT name, typeid FROM categories ORDER BY catid"));
        while (categories.step())
            stored << categories.text(0) + QLatin1Char(' ') + QString::number(categories.integer(1));
        QStringList offered;
        if (starterCategories) {
            for (const StarterCategory& category : StarterCategories())
                offered << category.name + QLatin1Char(' ') + QString::number(category.typeId);
        }
        QCOMPARE(stored, offered);
    }

    void createNeverOverwritesAFile() {
        const QString path = m_dir->filePath(QStringLiteral("mine.tvdb"));
        // A non-budget file holds the name; create must fail with one error line naming it and
        // leave its bytes as written.
        BudgetFixtures::writeBytes(path, "my own notes");
        const CliRun run = runCli(m_dir->path(), {QStringLiteral("create"), path});
        QVERIFY(run.exitCode != 0);
        QCOMPARE(lineCount(run.err), 1);
        QVERIFY(run.err.contains(QStringLiteral("mine.tvdb")));
        QCOMPARE(BudgetFixtures::readBytes(path), QByteArray("my own notes"));
    }

    void wrongUseGivesOneLineAndFails_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("create without a budget") << QStringList{QStringLiteral("create")};
        QTest::newRow("an unknown option")
            << QStringList{QStringLiteral("create"), QStringLiteral("x.tvdb"), QStringLiteral("--force")};
        QTest::newRow("two budgets for one")
            << QStringList{QStringLiteral("backup"), QStringLiteral("x.tvdb"), QStringLiteral("y.tvdb")};
        QTest::newRow("an option with an empty value")
            << QStringList{QStringLiteral("export"), QStringLiteral("x.tvdb"), QStringLiteral("--format=")};
        QTest::newRow("both orders of the day and month")
            << QStringList{QStringLiteral("read-statement"), QStringLiteral("x.qif"), QStringLiteral("--day-first"),
                           QStringLiteral("--month-first")};
        QTest::newRow("an unknown command") << QStringList{QStringLiteral("frobnicate")};
        QTest::newRow("no command at all") << QStringList{};
    }
    void wrongUseGivesOneLineAndFails() {
        QFETCH(QStringList, arguments);
        const CliRun run = runCli(m_dir->path(), arguments);
        // Every misuse must exit non-zero and not -1, with one line on standard error and nothing
        // on standard output. x.tvdb must not exist afterwards, so no row got as far as creating
        // the budget.
        QVERIFY(run.exitCode != 0);
        QVERIFY(run.exitCode != -1);
        QCOMPARE(lineCount(run.err), 1);
        QCOMPARE(run.out, QString());
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.tvdb"))));
    }

    void createSaysWhichFolderCannotTakeTheFileAndWhy_data() {
        QTest::addColumn<QString>("folder"); // relative to the fixture folder, or absolute
        QTest::addColumn<QString>("reason");
        QTest::newRow("a missing folder") << "no/such/folder"
                                          << "does not exist";
        QTest::newRow("a file where the folder should be") << "notes.txt"
                                                           << "is not a folder";
        // Not even root can make a file among the kernel's objects.
        QTest::newRow("a folder that takes no new file") << "/sys"
                                                         << "no file can be created in the folder";
    }
    void createSaysWhichFolderCannotTakeTheFileAndWhy() {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        // Written for every row, so the notes.txt row finds a file where the folder should be.
        // QDir::filePath keeps an absolute folder such as /sys unchanged.
        BudgetFixtures::writeBytes(m_dir->filePath(QStringLiteral("notes.txt")), "my own notes");
        const QString where = QDir(m_dir->path()).filePath(folder);
        const QString path = where + QStringLiteral("/b.tvdb");
        const CliRun run = runCli(m_dir->path(), {QStringLiteral("create"), path});
        // Exit must be exactly 1, and the message must quote the folder itself, not the budget
        // path. Afterwards the budget must not exist and notes.txt must be untouched.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(lineCount(run.err), 1);
        QVERIFY2(run.err.contains(QLatin1Char('"') + where + QLatin1Char('"')), qPrintable(run.err));
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        // The system's reason follows the folder.
        QVERIFY2(!run.err.trimmed().endsWith(QLatin1Char('"')), qPrintable(run.err));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(BudgetFixtures::readBytes(m_dir->filePath(QStringLiteral("notes.txt"))), QByteArray("my own notes"));
    }

    // A run stopped midway leaves the name free: the next run makes the budget.
    void aDemoStoppedMidwayLeavesTheNameFree() {
        const QString path = m_dir->filePath(QStringLiteral("demo.tvdb"));
        QProcess demo;
        QVERIFY(startDemoAndWaitForItsFile(demo, path));
        // kill stops the demo abruptly, so the folder keeps whatever it had written up to that
        // moment.
        demo.kill();
        QVERIFY(demo.waitForFinished());
        QVERIFY(!QFile::exists(path));

        const CliRun run = runCli(m_dir->path(), {QStringLiteral("create"), path});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(BudgetFixtures::opensWith(path, QString()));
    }

    // A file that appears at the name while the budget is made is never overwritten, and nothing is left over.
    void aFileThatAppearsMeanwhileIsKept() {
        const QString path = m_dir->filePath(QStringLiteral("demo.tvdb"));
        QProcess demo;
        QVERIFY(startDemoAndWaitForItsFile(demo, path));
        QVERIFY(!QFile::exists(path));
        // The name is taken only after the demo has a file elsewhere in the folder. Within 300 s
        // the demo must exit 1 with one "already exists" line. It must leave these bytes, and
        // filesInFolder must list only demo.tvdb.
        BudgetFixtures::writeBytes(path, "my own notes");
        QVERIFY(demo.waitForFinished(300000));
        QCOMPARE(demo.exitCode(), 1);
        const QString err = QString::fromUtf8(demo.readAllStandardError());
        QCOMPARE(lineCount(err), 1);
        QVERIFY2(err.contains(QStringLiteral("already exists")), qPrintable(err));
        QCOMPARE(BudgetFixtures::readBytes(path), QByteArray("my own notes"));
        QCOMPARE(filesInFolder(), QStringList{QStringLiteral("demo.tvdb")});
    }

    void createInAMissingFolderFails() {
        const QString path = m_dir->filePath(QStringLiteral("no/such/folder/b.tvdb"));
        const CliRun run = runCli(m_dir->path(), {QStringLiteral("create"), path});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(lineCount(run.err), 1);
        QVERIFY(!QFile::exists(path));
    }

    void backupFollowsTheStoredSettingsAndPrintsThePath() {
        // The program's settings file, in the fixture folder.
        qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toUtf8());
        const QString budget = m_dir->filePath(QStringLiteral("home.tvdb"));
        // Encrypted with "pw", which every backup run below reads from standard input.
        BudgetFixtures::createBudget(budget, QStringLiteral("pw"));
        SettingsStore settings(m_dir->filePath(QStringLiteral("config/tallyvine/tallyvine.ini")));
        // The location ends in a slash, while the expected error names the folder without it.
        settings.WriteString(QStringLiteral("Backup\\Location"), m_dir->filePath(QStringLiteral("kept/")));
        settings.WriteInteger(QStringLiteral("Backup\\Histories"), 1);

        // The folder kept does not exist yet, so this run must fail. Its message names the budget
        // file, the folder and the system's reason.
        const CliRun missing =
            runCli(m_dir->path(), {QStringLiteral("backup"), budget, QStringLiteral("--password-stdin")}, "pw\n");
        QVERIFY(missing.exitCode > 0);
        QVERIFY2(missing.err.contains(
                     QStringLiteral("The backup of home.tvdb to %1 could not be written: No such file or directory")
                         .arg(m_dir->filePath(QStringLiteral("kept")))),
                 qPrintable(missing.err));

        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("kept"))));
        QStringList printed;
        // Three backups in a row, each printing only the new backup's path.
        for (int i = 0; i < 3; ++i) {
            const CliRun run =
                runCli(m_dir->path(), {QStringLiteral("backup"), budget, QStringLiteral("--password-stdin")}, "pw\n");
            QCOMPARE(run.err, QString());
            QCOMPARE(run.exitCode, 0);
            printed << run.out.trimmed();
        }
        // The newest backup must open with "pw" and not without it. After three runs the history
        // under home must hold the second and third paths in order, and the first backup file must
        // be deleted.
        QVERIFY(printed.last().startsWith(m_dir->filePath(QStringLiteral("kept/home_backup_"))));
        QVERIFY(BudgetFixtures::opensWith(printed.last(), QStringLiteral("pw")));
        QVERIFY(!BudgetFixtures::opensWith(printed.last(), QString()));
        QCOMPARE(
            SettingsStore(settings.filePath()).ReadStringList(FileMaintenance::HistoryPath(QStringLiteral("home"))),
            printed.mid(1));
        QVERIFY(!QFile::exists(printed.first()));
        qunsetenv("XDG_CONFIG_HOME");
    }

    void checkSaysWhatItFinds_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        // An intact budget reports "sound" with its transaction count and exits 0. A dropped table
        // or overwritten pages make check exit 1.
        QTest::newRow("a sound budget") << "none" << 0 << "sound, 0 transactions";
        QTest::newRow("a missing table") << "drop" << 1 << "The table \"schedule\" is missing.";
        QTest::newRow("overwritten pages") << "pages" << 1 << "problem(s) found";
    }
    void checkSaysWhatItFinds() {
        QFETCH(QString, damage);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const QString budget = m_dir->filePath(QStringLiteral("home.tvdb"));
        BudgetFixtures::createBudget(budget);
        if (damage == QLatin1String("drop")) {
            Connection connection;
            connection.open(budget, QString());
            connection.execute(QStringLiteral("DROP TABLE schedule"));
        } else if (damage == QLatin1String("pages")) {
            {
                Connection connection;
                connection.open(budget, QString());
                connection.execute(QStringLiteral("CREATE TABLE filler (x TEXT)"));
                for (int i = 0; i < 200; ++i)
                    connection.execute(QStringLiteral("INSERT INTO filler VALUES (hex(randomblob(400)))"));
            }
            QByteArray bytes = BudgetFixtures::readBytes(budget);
            for (int i = 4096 * 8; i < 4096 * 9 && i < bytes.size(); ++i)
                bytes[i] = char(0x5a);
            BudgetFixtures::writeBytes(budget, bytes);
        }
        // Whatever it reports, check must leave every byte of the file unchanged.
        const QByteArray before = BudgetFixtures::readBytes(budget);
        const CliRun run = runCli(m_dir->path(), {QStringLiteral("check"), budget});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.contains(said), qPrintable(run.out + run.err));
        QCOMPARE(BudgetFixtures::readBytes(budget), before);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
