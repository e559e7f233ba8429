// The working files of file operations: stamped with their owner, and cleared once it has ended.
#include "data/Tdm.h"
#include "db/Connection.h"
#include "settings/SettingsStore.h"
#include "workfiles/StraySweep.h"
#include "workfiles/WorkingNames.h"
#include "BudgetFixtures.h"
#include "FakeDialogs.h"
#include "ProcessFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {

QString trashFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
}

// Lists bare file names sorted by name, so tests can compare them with a literal list. A trash
// folder that does not exist gives an empty list, which is why init can remove the folder
// outright.
QStringList trashed() {
    return QDir(trashFolder()).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestStrays : public QObject {
    Q_OBJECT

private:
    // Lives for the whole test case, so the HOME it points to stays valid for every test function.
    QTemporaryDir m_home;
    // Replaced in each init(). Replacing it destroys the previous QTemporaryDir, which removes
    // that test's folder with whatever it left behind.
    std::unique_ptr<QTemporaryDir> m_dir;
    // A live process held for one test so its stamp counts as running. cleanup() ends it.
    std::unique_ptr<ProcessFixtures::RunningProcess> m_running;

    QString file(const QString& name) const { return m_dir->filePath(name); }
    // Hidden files are included, so a stray whose name starts with a dot would still show up in
    // the comparison.
    QStringList folderFiles() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Maps the owner text of a data row to a stamp. Any text not matched, such as "an ended
    // process" or "none", falls through to an ended process's stamp. For "none" the stamp is never
    // used, because those names carry no %1.
    ProcessStamp ownerNamed(const QString& owner) {
        if (owner == QLatin1String("this process"))
            return ProcessStamp::current();
        if (owner == QLatin1String("a running process"))
            return m_running->stamp();
        // Same pid as the running fixture but a start time one later: a stamp whose pid is alive
        // yet belongs to another start. The sweep is expected to count it as ended and clear it.
        if (owner == QLatin1String("a later process under the same id"))
            return ProcessStamp{m_running->stamp().pid, m_running->stamp().started + 1};
        return ProcessFixtures::endedProcess();
    }

private Q_SLOTS:
    void initTestCase() {
        // A trash of its own: other test programs running beside this one empty theirs.
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        TestSupport::pinEnvironment();
    }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_running = std::make_unique<ProcessFixtures::RunningProcess>();
        // Without a truly running fixture, the rows that expect a running owner's file to survive
        // would prove nothing.
        QVERIFY(m_running->stamp().isRunning());
        // Emptied before each test so trashed() shows only what this test's sweep moved.
        QDir(trashFolder()).removeRecursively();
    }

    // Ends the fixture process after each test so that no process outlives the test that made it.
    void cleanup() { m_running.reset(); }

    // The working, kept and creating names all end in the current process's stamp. For home.tvdb
    // and stamp S they are home.~tvdb.S, home.~tvdb_.S and home.tvdb.creating.S: a tilde goes
    // before the extension, and the kept name adds an underscore after it.
    void workingNamesCarryThisProcess() {
        const QString stamp = ProcessStamp::current().text();
        QCOMPARE(WorkingName(file(QStringLiteral("home.tvdb"))), file(QStringLiteral("home.~tvdb.") + stamp));
        QCOMPARE(KeptName(file(QStringLiteral("home.tvdb"))), file(QStringLiteral("home.~tvdb_.") + stamp));
        QCOMPARE(CreatingName(file(QStringLiteral("home.tvdb"))), file(QStringLiteral("home.tvdb.creating.") + stamp));
        QVERIFY(ProcessStamp::current().isRunning());
        QVERIFY(!ProcessFixtures::endedProcess().isRunning());
    }

    void onlyWhatEndedProcessesLeftIsCleared_data() {
        QTest::addColumn<QString>("name"); // %1 is the owner's stamp
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("a partial backup of an ended process") << "home_backup_20261211_201530.~tvdb.%1"
                                                              << "an ended process" << true;
        QTest::newRow("a new budget an ended process was making") << "new.tvdb.creating.%1"
                                                                  << "an ended process" << true;
        QTest::newRow("the journal of an ended process's copy") << "home.~tvdb.%1-journal"
                                                                << "an ended process" << true;
        // A file without an extension still gets a working name: the tilde alone stands where the
        // extension would be, as in budget.~.S.
        QTest::newRow("a copy of a file without extension") << "budget.~.%1"
                                                            << "an ended process" << true;
        QTest::newRow("a copy of this process") << "home.~tvdb.%1"
                                                << "this process" << false;
        QTest::newRow("a copy of a running process") << "home.~tvdb.%1"
                                                     << "a running process" << false;
        QTest::newRow("a new budget a running process is making") << "new.tvdb.creating.%1"
                                                                  << "a running process" << false;
        QTest::newRow("a kept file of a running process") << "home.~tvdb_.%1"
                                                          << "a running process" << false;
        QTest::newRow("the id of a running process, of another start") << "home.~tvdb.%1"
                                                                       << "a later process under the same id" << true;
        // A working name with no stamp has no owner whose end could be checked, so it stays.
        QTest::newRow("an earlier version's working name carries no owner") << "home.~tvdb"
                                                                            << "none" << false;
        QTest::newRow("a user's file with numbers in its name") << "notes.2024-12.txt"
                                                                << "none" << false;
        // The tail looks stamp-like, but the name has neither the tilde nor the creating marker
        // that every cleared row carries, so the sweep must leave it alone.
        QTest::newRow("a user's file named like a stamp after its extension") << "statement.csv.4711-20"
                                                                              << "none" << false;
    }
    void onlyWhatEndedProcessesLeftIsCleared() {
        QFETCH(QString, name);
        QFETCH(QString, owner);
        QFETCH(bool, cleared);
        const QString budget = file(QStringLiteral("home.tvdb"));
        BudgetFixtures::writeBytes(budget, "the budget");
        // Names without %1 are used as they are; QString::arg on a string without a placeholder
        // would print a warning.
        const QString stray = name.contains(QStringLiteral("%1")) ? name.arg(ownerNamed(owner).text()) : name;
        BudgetFixtures::writeBytes(file(stray), "a partial copy");
        // ignoreMessage both expects the info line and keeps it out of the output. QTest fails the
        // test if the message never arrives. The stray name is escaped, so its dots and tilde
        // match only themselves.
        if (cleared)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Removed \".*%1\": a working file left "
                                                                              "by process [0-9]+, which has ended\\.$")
                                                                   .arg(QRegularExpression::escape(stray))));

        // The sweep returns bare names, not paths, of what it removed, and an empty list when it
        // removed nothing. In every row the budget beside the stray keeps its bytes, and nothing
        // is sent to the trash.
        QCOMPARE(SweepStrays(m_dir->path()), cleared ? QStringList{stray} : QStringList());
        QCOMPARE(QFile::exists(file(stray)), !cleared);
        QCOMPARE(BudgetFixtures::readBytes(budget), QByteArray("the budget"));
        QCOMPARE(trashed(), QStringList());
    }

    // The kept name is a second hard link to the budget itself. Removing that name loses no data,
    // so the sweep deletes it instead of moving it to the trash.
    void aKeptSecondNameOfAFileStillInPlaceIsRemoved() {
        const QString budget = file(QStringLiteral("home.tvdb"));
        BudgetFixtures::writeBytes(budget, "the previous budget");
        const QString kept = file(QStringLiteral("home.~tvdb_.") + ProcessFixtures::endedProcess().text());
        // link() gives the same file a second name and returns 0 on success.
        QCOMPARE(::link(QFile::encodeName(budget).constData(), QFile::encodeName(kept).constData()), 0);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Removed ")));

        SweepStrays(m_dir->path());
        QCOMPARE(folderFiles(), QStringList{QStringLiteral("home.tvdb")});
        QCOMPARE(BudgetFixtures::readBytes(budget), QByteArray("the previous budget"));
        QCOMPARE(trashed(), QStringList());
    }

    // A kept file that is its own data is moved to the trash rather than deleted. It goes under
    // the name without the stamp, home.~tvdb.
    void aKeptFileWithNoOtherNameGoesToTheTrash() {
        // Its owner ended after the replacement took the budget's place, before the previous file went to the trash.
        BudgetFixtures::writeBytes(file(QStringLiteral("home.tvdb")), "the new budget");
        const QString kept = file(QStringLiteral("home.~tvdb_.") + ProcessFixtures::endedProcess().text());
        BudgetFixtures::writeBytes(kept, "the previous budget");
        QTest::ignoreMessage(
            QtInfoMsg, QRegularExpression(QStringLiteral("^Moved \".*\" to the trash as home\\.~tvdb: the previous "
                                                         "file kept by process [0-9]+, which has ended")));

        SweepStrays(m_dir->path());
        QCOMPARE(folderFiles(), QStringList{QStringLiteral("home.tvdb")});
        QCOMPARE(trashed(), QStringList{QStringLiteral("home.~tvdb")});
        QCOMPARE(BudgetFixtures::readBytes(trashFolder() + QStringLiteral("/home.~tvdb")),
                 QByteArray("the previous budget"));
    }

    // Starting the data module on a budget sweeps that budget's folder. The ended owner's copy
    // goes, and the running owner's copy keeps its bytes.
    void openingABudgetClearsWhatEndedProcessesLeftBesideIt() {
        const QString budget = file(QStringLiteral("home.tvdb"));
        BudgetFixtures::createBudget(budget);
        const QString ended = QStringLiteral("home.~tvdb.") + ProcessFixtures::endedProcess().text();
        const QString live = QStringLiteral("home.~tvdb.") + m_running->stamp().text();
        BudgetFixtures::writeBytes(file(ended), "a partial compacted copy");
        BudgetFixtures::writeBytes(file(live), "a copy being written");
        // These entries name the budget in a settings file inside the test folder, so that Start
        // opens it.
        SettingsStore settings(file(QStringLiteral("tallyvine.ini")));
        settings.WriteString(QStringLiteral("BudgetFile\\0\\FileName"), budget);
        settings.WriteString(QStringLiteral("BudgetFile\\0\\Alias"), QStringLiteral("Home"));
        settings.WriteInteger(QStringLiteral("DBFiles\\Count"), 1);
        settings.WriteString(QStringLiteral("DB"), budget);
        FakeDialogs dialogs;
        // Set before the module is built, since the sweep's log may come from construction or from
        // Start.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Removed ")));

        Tdm dm(settings, dialogs);
        QVERIFY(dm.Start());
        QVERIFY(dm.IsConnected());
        QVERIFY(!QFile::exists(file(ended)));
        QCOMPARE(BudgetFixtures::readBytes(file(live)), QByteArray("a copy being written"));
    }

    // A backup sweeps the backup folder. The ended owner's partial backup goes, and the running
    // owner's backup keeps its bytes.
    void aBackupClearsWhatEndedProcessesLeftInTheBackupFolder() {
        const QString budget = file(QStringLiteral("home.tvdb"));
        BudgetFixtures::createBudget(budget);
        const QString folder = file(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(folder));
        const QString ended =
            QStringLiteral("/home_backup_20261211_201530.~tvdb.") + ProcessFixtures::endedProcess().text();
        const QString live = QStringLiteral("/home_backup_20261211_201531.~tvdb.") + m_running->stamp().text();
        BudgetFixtures::writeBytes(folder + ended, "a partial backup");
        BudgetFixtures::writeBytes(folder + live, "a backup being written");
        SettingsStore settings(file(QStringLiteral("tallyvine.ini")));
        // The location is given with a trailing slash.
        settings.WriteString(QStringLiteral("Backup\\Location"), folder + QLatin1Char('/'));
        settings.WriteString(QStringLiteral("BudgetFile\\0\\FileName"), budget);
        settings.WriteString(QStringLiteral("BudgetFile\\0\\Alias"), QStringLiteral("Home"));
        settings.WriteInteger(QStringLiteral("DBFiles\\Count"), 1);
        settings.WriteString(QStringLiteral("DB"), budget);
        FakeDialogs dialogs;
        Tdm dm(settings, dialogs);
        QVERIFY(dm.Start());
        // Set only after Start, so the expected line has to come from the sweep inside MakeBackup.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Removed ")));

        QVERIFY(dm.MakeBackup(true));
        // No dialog message was raised, so the backup reported no problem while sweeping.
        QCOMPARE(dialogs.messages, QStringList());
        QVERIFY(!QFile::exists(folder + ended));
        QCOMPARE(BudgetFixtures::readBytes(folder + live), QByteArray("a backup being written"));
    }
};

QTEST_GUILESS_MAIN(TestStrays)
#include "tst_strays.moc"
