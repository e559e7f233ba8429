/*
 * Tests how the data module backs up a changed budget when it closes, switches files, reconnects
 * or is destroyed. It covers how backup names come from the fixed clock, the suffix and a counter,
 * and how each alias's history is kept, taken over and trimmed. It also covers where backups go
 * and how a missing folder, a damaged or encrypted budget and a settings save that does not fit
 * are handled. init gives every test function a new temporary folder, settings file and scripted
 * dialogs and fixes the clock at Moment; cleanup resets the clock.
 */
#include "data/Tdm.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "model/Clock.h"
#include "settings/SettingsStore.h"
#include "BudgetFixtures.h"
#include "FakeDialogs.h"
#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Backup names carry this moment in yyyyMMdd_HHmmss form, so the expected names below can be
// written out in full.
const QDateTime Moment(QDate(2026, 12, 11), QTime(20, 15, 30));

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private:
    // Replaced in init before each test function, so no file, setting or queued answer carries
    // over from the one before.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<FakeDialogs> m_dialogs;

    QString file(const QString& name) const { return m_dir->filePath(name); }

    // The budget files of the fixture folder besides the settings file, sorted by name.
    QStringList budgetFiles() const {
        // Listing only .tvdb and .mdb names leaves out the settings file, and name order makes
        // each comparison exact, order included.
        return QDir(m_dir->path())
            .entryList({QStringLiteral("*.tvdb"), QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    }

    // A registered default budget, opened by a new data module.
    std::unique_ptr<Tdm> openBudget(const QString& name, const QString& password = {}) {
        // The password goes to createBudget as well, so an encrypted budget is made and then
        // opened with the same key.
        BudgetFixtures::createBudget(file(name), password);
        return startOn(name, password);
    }

    // A new data module started on the budget, registered as the default file.
    std::unique_ptr<Tdm> startOn(const QString& name, const QString& password = {}) {
        // Writes a registration with one entry, alias Home, and sets DB to the same file, all
        // before the module is made.
        m_settings->WriteString(QStringLiteral("BudgetFile\\0\\FileName"), file(name));
        m_settings->WriteString(QStringLiteral("BudgetFile\\0\\Alias"), QStringLiteral("Home"));
        m_settings->WriteInteger(QStringLiteral("DBFiles\\Count"), 1);
        m_settings->WriteString(QStringLiteral("DB"), file(name));
        // An encrypted budget's key is queued as the password prompt's answer; an empty password
        // queues nothing.
        if (!password.isEmpty())
            m_dialogs->passwordAnswers.push_back(password);
        auto dm = std::make_unique<Tdm>(*m_settings, *m_dialogs);
        // Failing either check gives nullptr, so callers follow up with QVERIFY(dm).
        if (!dm->Start() || !dm->IsConnected())
            return nullptr;
        return dm;
    }

    static void change(Tdm& dm) {
        // One inserted category is what the tests use to make the module report Modified().
        dm.connection().execute(QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Food', 1)"));
    }

    QStringList history() const {
        // A new SettingsStore on the same path reads the history as stored in the file.
        return SettingsStore(m_settings->filePath())
            .ReadStringList(FileMaintenance::HistoryPath(QStringLiteral("Home")));
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        // Fixed first, so every backup made in the test gets the same timestamp until a test moves
        // the clock.
        Clock::setFixed(Moment);
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = std::make_unique<SettingsStore>(file(QStringLiteral("tallyvine.ini")));
        m_dialogs = std::make_unique<FakeDialogs>();
    }

    void cleanup() { Clock::reset(); }

    void firstBackupAfterAChangeGoesNextToTheFile_data() {
        // Each row pairs a budget name with its expected backup: the last extension is dropped,
        // the suffix and moment are appended, and .tvdb is always used, so old.mdb gives an
        // old_backup_ name ending in .tvdb.
        QTest::addColumn<QString>("budget");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tallyvine.tvdb") << "tallyvine.tvdb"
                                        << "tallyvine_backup_20261211_201530.tvdb";
        QTest::newRow("a budget named .mdb still gets a .tvdb backup") << "old.mdb"
                                                                       << "old_backup_20261211_201530.tvdb";
        QTest::newRow("only the last extension is dropped") << "home.2026.tvdb"
                                                            << "home.2026_backup_20261211_201530.tvdb";
    }
    void firstBackupAfterAChangeGoesNextToTheFile() {
        QFETCH(QString, budget);
        QFETCH(QString, expected);
        auto dm = openBudget(budget);
        QVERIFY(dm);
        change(*dm);
        QVERIFY(dm->Modified());
        // Closing clears the modified flag and makes the backup, which is the only new file, is
        // listed in the history by full path and opens without a password, with no message shown.
        dm->CloseDatabase();
        QVERIFY(!dm->Modified());
        QCOMPARE(budgetFiles(), (QStringList{budget, expected}));
        QCOMPARE(history(), QStringList{file(expected)});
        QVERIFY(BudgetFixtures::opensWith(file(expected), QString()));
        QCOMPARE(m_dialogs->messages, QStringList());
    }

    void noChangeNoBackup() {
        auto dm = openBudget(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        dm->CloseDatabase();
        // Reopening closes first and resetting closes again, both without a change, so no backup
        // and no history Count may appear.
        dm->OpenCurrentFile();
        dm.reset();
        QCOMPARE(budgetFiles(), QStringList{QStringLiteral("home.tvdb")});
        QVERIFY(
            !m_settings->ValueExists(FileMaintenance::HistoryPath(QStringLiteral("Home")) + QStringLiteral("\\Count")));
    }

    void trimmingNeverDeletesABudgetInUse() {
        // The only kept backup was restored by registering it as the budget itself: the next backup trims the
        // history past it, but the file is the open budget and must stay.
        BudgetFixtures::createBudget(file(QStringLiteral("home_backup_20261201_090000.tvdb")));
        m_settings->WriteStringList(FileMaintenance::HistoryPath(QStringLiteral("Home")),
                                    {file(QStringLiteral("home_backup_20261201_090000.tvdb"))});
        // DB is written after the module is made but before Start, which opens the backup file
        // itself.
        auto dm = std::make_unique<Tdm>(*m_settings, *m_dialogs);
        m_settings->WriteString(QStringLiteral("DB"), file(QStringLiteral("home_backup_20261201_090000.tvdb")));
        QVERIFY(dm->Start() && dm->IsConnected());
        // With no registration written, the file comes up under the module's default alias;
        // renaming it to Home ties it to the history written above.
        QCOMPARE(dm->CurrentFile->Alias, QStringLiteral("My Finances"));
        dm->CurrentFile->Alias = QStringLiteral("Home");
        change(*dm);
        dm->CloseDatabase();
        QVERIFY(QFile::exists(file(QStringLiteral("home_backup_20261201_090000.tvdb"))));
        // With no older backups kept by default, the new backup, named from the old file's whole
        // base, replaces it in the history, yet the old file stays on disk.
        QCOMPARE(history(),
                 QStringList{file(QStringLiteral("home_backup_20261201_090000_backup_20261211_201530.tvdb"))});
    }

    // Registrations from before aliases differing only in letter case were refused keep a history each: backing
    // one up never trims the other's backups.
    void aliasesDifferingOnlyInLetterCaseKeepTheirOwnHistories() {
        BudgetFixtures::createBudget(file(QStringLiteral("house.tvdb")));
        auto dm = openBudget(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        // A second registration under HOME, which differs from Home only in case; switching backs
        // up home.tvdb under Home, and closing backs up house.tvdb under HOME.
        TBudgetFile* house = new TBudgetFile{file(QStringLiteral("house.tvdb")), QStringLiteral("HOME")};
        dm->BudgetFiles.AddObject(house->Alias, house);
        change(*dm);
        QVERIFY(dm->SwitchToFile(house));
        change(*dm);
        dm->CloseDatabase();
        QCOMPARE(budgetFiles(),
                 (QStringList{QStringLiteral("home.tvdb"), QStringLiteral("home_backup_20261211_201530.tvdb"),
                              QStringLiteral("house.tvdb"), QStringLiteral("house_backup_20261211_201530.tvdb")}));
        const SettingsStore reread(m_settings->filePath());
        // Each history lists only its own budget's backup.
        QCOMPARE(reread.ReadStringList(FileMaintenance::HistoryPath(QStringLiteral("Home"))),
                 QStringList{file(QStringLiteral("home_backup_20261211_201530.tvdb"))});
        QCOMPARE(reread.ReadStringList(FileMaintenance::HistoryPath(QStringLiteral("HOME"))),
                 QStringList{file(QStringLiteral("house_backup_20261211_201530.tvdb"))});
    }

    // A history that an earlier version kept is taken over by its alias, unless another registered alias differing
    // only in letter case shared it: then its backups belong to neither for sure and stay.
    void anEarlierHistoryIsTakenOverUnlessShared_data() {
        QTest::addColumn<QString>("otherAlias");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("an alias of its own") << "Work" << true;
        QTest::newRow("an alias differing only in letter case") << "HOME" << false;
    }
    void anEarlierHistoryIsTakenOverUnlessShared() {
        QFETCH(QString, otherAlias);
        QFETCH(bool, takenOver);
        const QString earlier = file(QStringLiteral("home_backup_20261201_090000.tvdb"));
        BudgetFixtures::createBudget(earlier);
        // The earlier history is written at the literal key Backup\HistoryList\Home, not through
        // HistoryPath, and it names a real backup file.
        m_settings->WriteStringList(QStringLiteral("Backup\\HistoryList\\Home"), {earlier});
        BudgetFixtures::createBudget(file(QStringLiteral("home.tvdb")));
        m_settings->WriteString(QStringLiteral("BudgetFile\\1\\FileName"), file(QStringLiteral("other.tvdb")));
        m_settings->WriteString(QStringLiteral("BudgetFile\\1\\Alias"), otherAlias);
        auto dm = startOn(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        // The count rises to 2 only after the start, and LoadBudgetFiles rereads the
        // registrations, so the other alias is known before the backup.
        m_settings->WriteInteger(QStringLiteral("DBFiles\\Count"), 2);
        dm->LoadBudgetFiles();
        QCOMPARE(dm->BudgetFiles.Count(), 2);
        change(*dm);
        dm->CloseDatabase();
        const QString made = file(QStringLiteral("home_backup_20261211_201530.tvdb"));
        QCOMPARE(history(), QStringList{made});
        // Either way the history holds only the new backup; when taken over, the earlier file is
        // trimmed away with no older backups kept, and when shared it stays on disk.
        QCOMPARE(QFile::exists(earlier), !takenOver);
    }

    void historiesOfAliasesWithBracketsOrCapitalsStaySeparate() {
        // Aliases that differ only by brackets, a percent sign or letter case each get their own
        // history, and rereading from the file must give each value back, so HistoryPath keeps
        // their keys apart.
        m_settings->WriteStringList(FileMaintenance::HistoryPath(QStringLiteral("Home")), {QStringLiteral("a")});
        m_settings->WriteStringList(FileMaintenance::HistoryPath(QStringLiteral("Home]1")), {QStringLiteral("b")});
        m_settings->WriteStringList(FileMaintenance::HistoryPath(QStringLiteral("[50%]")), {QStringLiteral("c")});
        m_settings->WriteStringList(FileMaintenance::HistoryPath(QStringLiteral("HOME")), {QStringLiteral("d")});
        SettingsStore reread(m_settings->filePath());
        QCOMPARE(reread.ReadStringList(FileMaintenance::HistoryPath(QStringLiteral("Home"))), QStringList{"a"});
        QCOMPARE(reread.ReadStringList(FileMaintenance::HistoryPath(QStringLiteral("Home]1"))), QStringList{"b"});
        QCOMPARE(reread.ReadStringList(FileMaintenance::HistoryPath(QStringLiteral("[50%]"))), QStringList{"c"});
        QCOMPARE(reread.ReadStringList(FileMaintenance::HistoryPath(QStringLiteral("HOME"))), QStringList{"d"});
    }

    // A pasted line break in the alias must not break the history's section: the history is kept under the
    // alias as the next run reads it back, and the rest of the settings file stays as it was.
    void anAliasWithALineBreakKeepsItsHistory() {
        auto dm = openBudget(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        // The alias with a newline is saved before the change, so the close backs up under the
        // alias as it was saved.
        dm->CurrentFile->Alias = QStringLiteral("Home\nAway");
        dm->SaveBudgetFiles();
        change(*dm);
        dm->CloseDatabase();
        const QString backup = file(QStringLiteral("home_backup_20261211_201530.tvdb"));
        QVERIFY(QFile::exists(backup));

        const SettingsStore reread(m_settings->filePath());
        // The newline is read back as a space, and the history sits under that form of the alias.
        QCOMPARE(reread.ReadString(QStringLiteral("BudgetFile\\0\\Alias")), QStringLiteral("Home Away"));
        QCOMPARE(reread.ReadStringList(FileMaintenance::HistoryPath(QStringLiteral("Home Away"))), QStringList{backup});
        QCOMPARE(reread.ReadString(QStringLiteral("DB")), file(QStringLiteral("home.tvdb")));
        // No Count or Item0 key may appear at the top level or under entry 0, which would mean the
        // list spilled out of its section.
        for (const QString& key : {QStringLiteral("Count"), QStringLiteral("Item0")}) {
            QVERIFY(!reread.ValueExists(key));
            QVERIFY(!reread.ValueExists(QStringLiteral("BudgetFile\\0\\") + key));
        }
    }

    void closeTimeBackupCopiesTheFileThatWasOpen() {
        // The registration of the open file was edited to name another file; the backup at the next close
        // must still copy the changed file that was open.
        auto dm = openBudget(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        BudgetFixtures::createBudget(file(QStringLiteral("other.tvdb")));
        change(*dm);
        // Only the registration's FileName changes; the connection still has home.tvdb open, and
        // the backup is named after it.
        dm->CurrentFile->FileName = file(QStringLiteral("other.tvdb"));
        dm->CloseDatabase();
        const QString backup = file(QStringLiteral("home_backup_20261211_201530.tvdb"));
        QCOMPARE(history(), QStringList{backup});
        Connection copy;
        copy.open(backup, QString());
        // One Food row shows the copy holds the change made to the file that was open.
        Statement count(copy, QStringLiteral("SELECT count(*) FROM categories WHERE name = 'Food'"));
        QVERIFY(count.step());
        QCOMPARE(count.integer(0), qint64(1));
    }

    void closingAtProgramEndBacksUpAChange() {
        auto dm = openBudget(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        change(*dm);
        // Destroying the module, as at program end, closes the budget and so makes the backup.
        dm.reset();
        QCOMPARE(budgetFiles(),
                 (QStringList{QStringLiteral("home.tvdb"), QStringLiteral("home_backup_20261211_201530.tvdb")}));
    }

    void switchingFilesBacksUpTheFileBeingLeft() {
        auto dm = openBudget(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        BudgetFixtures::createBudget(file(QStringLiteral("work.tvdb")));
        TBudgetFile* work = new TBudgetFile{file(QStringLiteral("work.tvdb")), QStringLiteral("Work")};
        dm->BudgetFiles.AddObject(work->Alias, work);
        change(*dm);
        // Switching closes the changed home.tvdb first and backs it up, while work.tvdb, unchanged
        // so far, gets no backup.
        QVERIFY(dm->SwitchToFile(work));
        QCOMPARE(budgetFiles(),
                 (QStringList{QStringLiteral("home.tvdb"), QStringLiteral("home_backup_20261211_201530.tvdb"),
                              QStringLiteral("work.tvdb")}));
        QCOMPARE(history(), QStringList{file(QStringLiteral("home_backup_20261211_201530.tvdb"))});
    }

    void historyKeepsTheNewestBackupsOnly() {
        // Three older backups are kept beside the newest, so of the five made one second apart,
        // four stay and the first is removed from disk and history.
        m_settings->WriteInteger(QStringLiteral("Backup\\Histories"), 3);
        auto dm = openBudget(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        QStringList made;
        for (int i = 0; i < 5; ++i) {
            // A new second for each round gives each backup its own name without a counter.
            Clock::setFixed(Moment.addSecs(i));
            change(*dm);
            dm->OpenCurrentFile(); // reconnecting closes first, which backs the change up
            made << QStringLiteral("home_backup_%1.tvdb")
                        .arg(Moment.addSecs(i).toString(QStringLiteral("yyyyMMdd_HHmmss")));
        }
        QCOMPARE(budgetFiles(), QStringList{QStringLiteral("home.tvdb")} + made.mid(1));
        QStringList expectedHistory;
        for (const QString& name : made.mid(1))
            expectedHistory << file(name);
        QCOMPARE(history(), expectedHistory);
    }

    // Names stay unique and in the order the backups were made, also when trimming the history has freed the
    // name of an earlier backup of the same second.
    void backupsInTheSameSecondAreNumbered_data() {
        QTest::addColumn<int>("histories");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("every backup kept")
            << 5
            << QStringList{"home-copy_20261211_201530.tvdb", "home-copy_20261211_201530_1.tvdb",
                           "home-copy_20261211_201530_2.tvdb"};
        // With no older backups kept, each backup removes the previous one, yet the third still
        // becomes _2 after _1.
        QTest::newRow("only the newest kept") << 0 << QStringList{"home-copy_20261211_201530_2.tvdb"};
        QTest::newRow("one older backup kept")
            << 1 << QStringList{"home-copy_20261211_201530_1.tvdb", "home-copy_20261211_201530_2.tvdb"};
    }
    void backupsInTheSameSecondAreNumbered() {
        QFETCH(int, histories);
        QFETCH(QStringList, kept);
        m_settings->WriteInteger(QStringLiteral("Backup\\Histories"), histories);
        m_settings->WriteString(QStringLiteral("Backup\\Suffix"), QStringLiteral("-copy"));
        auto dm = openBudget(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        QStringList made;
        for (int i = 0; i < 3; ++i) {
            // Three backups without any change, all in the same second: the second and third names
            // get _1 and _2.
            QVERIFY(dm->MakeBackup(true));
            made << QFileInfo(history().last()).fileName();
        }
        QCOMPARE(made, (QStringList{QStringLiteral("home-copy_20261211_201530.tvdb"),
                                    QStringLiteral("home-copy_20261211_201530_1.tvdb"),
                                    QStringLiteral("home-copy_20261211_201530_2.tvdb")}));
        QCOMPARE(budgetFiles(), kept + QStringList{QStringLiteral("home.tvdb")});
        // MakeBackup leaves the module disconnected.
        QVERIFY(!dm->IsConnected());
    }

    // With no location set, each budget's backups go beside it, also after switching to a budget elsewhere.
    void withNoLocationSetBackupsGoBesideTheOpenBudget() {
        QVERIFY(QDir().mkpath(file(QStringLiteral("a"))));
        QVERIFY(QDir().mkpath(file(QStringLiteral("b"))));
        auto dm = openBudget(QStringLiteral("a/home.tvdb"));
        QVERIFY(dm);
        BudgetFixtures::createBudget(file(QStringLiteral("b/work.tvdb")));
        TBudgetFile* work = new TBudgetFile{file(QStringLiteral("b/work.tvdb")), QStringLiteral("Work")};
        dm->BudgetFiles.AddObject(work->Alias, work);
        change(*dm);
        QVERIFY(dm->SwitchToFile(work));
        change(*dm);
        dm->CloseDatabase();
        QCOMPARE(QDir(file(QStringLiteral("a"))).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("home.tvdb"), QStringLiteral("home_backup_20261211_201530.tvdb")}));
        QCOMPARE(QDir(file(QStringLiteral("b"))).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("work.tvdb"), QStringLiteral("work_backup_20261211_201530.tvdb")}));
        // Reloaded afterwards, Location shows the folder of b, the budget now open, and
        // BackupConfigured stays false because no settings were saved.
        dm->LoadBackupSettings(false);
        QCOMPARE(dm->BackupSettings.Location, file(QStringLiteral("b/")));
        QVERIFY(!dm->BackupConfigured);
    }

    // Saving the settings with the open budget's folder left as shown chooses no folder: the backups of a budget
    // switched to later still go beside it, and the next run knows the settings were confirmed.
    void savedSettingsWithTheShownFolderKeptFollowTheOpenBudget() {
        QVERIFY(QDir().mkpath(file(QStringLiteral("a"))));
        QVERIFY(QDir().mkpath(file(QStringLiteral("b"))));
        auto dm = openBudget(QStringLiteral("a/home.tvdb"));
        QVERIFY(dm);
        dm->LoadBackupSettings(false);
        dm->BackupSettings.Histories = 5;
        // Saving with Location left at a's folder writes no Location key, only the other settings.
        dm->SaveBackupSettings();
        QVERIFY(!m_settings->ValueExists(QStringLiteral("Backup\\Location")));
        BudgetFixtures::createBudget(file(QStringLiteral("b/work.tvdb")));
        TBudgetFile* work = new TBudgetFile{file(QStringLiteral("b/work.tvdb")), QStringLiteral("Work")};
        dm->BudgetFiles.AddObject(work->Alias, work);
        QVERIFY(dm->SwitchToFile(work));
        change(*dm);
        dm->CloseDatabase();
        QCOMPARE(QDir(file(QStringLiteral("b"))).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("work.tvdb"), QStringLiteral("work_backup_20261211_201530.tvdb")}));
        dm.reset();
        // A new module on the same settings file sees the save as configured and keeps Histories
        // 5, and it shows a's folder again because a is the budget open.
        auto again = startOn(QStringLiteral("a/home.tvdb"));
        QVERIFY(again);
        again->LoadBackupSettings(false);
        QVERIFY(again->BackupConfigured);
        QCOMPARE(again->BackupSettings.Histories, 5);
        QCOMPARE(again->BackupSettings.Location, file(QStringLiteral("a/")));
    }

    void storedLocationReceivesTheBackups() {
        m_settings->WriteString(QStringLiteral("Backup\\Location"), file(QStringLiteral("saved")));
        QVERIFY(QDir().mkpath(file(QStringLiteral("saved"))));
        auto dm = openBudget(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        // A Location stored before the start is used at once: the backup lands in saved, not
        // beside the budget, and the module counts as configured.
        QVERIFY(dm->MakeBackup(true));
        QVERIFY(dm->BackupConfigured);
        QVERIFY(QFile::exists(file(QStringLiteral("saved/home_backup_20261211_201530.tvdb"))));
    }

    void backupIntoAMissingFolderKeepsTheOlderBackups() {
        m_settings->WriteInteger(QStringLiteral("Backup\\Histories"), 0);
        auto dm = openBudget(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        QVERIFY(dm->MakeBackup(true));
        const QString first = file(QStringLiteral("home_backup_20261211_201530.tvdb"));
        QVERIFY(QFile::exists(first));

        // Pointing Location at a folder that does not exist makes the next copy fail.
        dm->BackupSettings.Location = file(QStringLiteral("missing/"));
        dm->OpenCurrentFile(); // a backup leaves the file closed, as every file operation does
        change(*dm);
        QVERIFY(!dm->MakeBackup(false));
        // The message names the folder without its trailing slash and gives the system's error
        // text.
        QCOMPARE(m_dialogs->messages,
                 QStringList{QStringLiteral("The backup of home.tvdb to %1 could not be written: No such file or "
                                            "directory")
                                 .arg(file(QStringLiteral("missing")))});
        // The failed backup still clears the modified flag, and the first backup stays on disk and
        // alone in the history.
        QVERIFY(!dm->Modified());
        QVERIFY(QFile::exists(first));
        QCOMPARE(history(), QStringList{first});
    }

    // A budget whose pages the engine finds damaged gets no backup: the copy is thrown away, the older backups
    // stay, and the user is told.
    void aDamagedBudgetKeepsItsOlderBackups() {
        m_settings->WriteInteger(QStringLiteral("Backup\\Histories"), 0);
        auto dm = openBudget(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        // Two thousand transactions spread over 300 days fill the tdate index before the first,
        // sound backup is made.
        dm->connection().execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
            " INSERT INTO transactions (tdate, inflow, outflow, notes) SELECT date('2026-01-01', '+' || (i % 300) ||"
            " ' days'), i, 0, 'row ' || i FROM n"));
        QVERIFY(dm->MakeBackup(true));
        const QString first = file(QStringLiteral("home_backup_20261211_201530.tvdb"));
        QCOMPARE(history(), QStringList{first});
        dm.reset();

        // The first page of the date index gets a page type the engine does not know.
        qint64 pageSize = 0;
        qint64 indexRoot = 0;
        {
            Connection connection;
            connection.open(file(QStringLiteral("home.tvdb")), QString());
            Statement size(connection, QStringLiteral("PRAGMA page_size"));
            QVERIFY(size.step());
            pageSize = size.integer(0);
            // The index's root page number comes from the schema table, looked up by the index
            // name tdate.
            Statement root(connection, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'tdate'"));
            QVERIFY(root.step());
            indexRoot = root.integer(0);
        }
        QByteArray bytes = BudgetFixtures::readBytes(file(QStringLiteral("home.tvdb")));
        QVERIFY(indexRoot > 1 && indexRoot * pageSize <= bytes.size());
        // Page n starts at byte (n − 1) × page size, so with 4096-byte pages a root of 5 begins at
        // byte 16384; the check above keeps the header page and anything past the file's end out
        // of reach.
        bytes[int((indexRoot - 1) * pageSize)] = char(0x7f);
        BudgetFixtures::writeBytes(file(QStringLiteral("home.tvdb")), bytes);

        // With the clock a second on, any new backup would get a name of its own and show up in
        // the listing below.
        Clock::setFixed(Moment.addSecs(1));
        dm = startOn(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        // MakeBackup refuses with one message naming home.tvdb; no file is added, and the history
        // keeps only the first backup.
        QVERIFY(!dm->MakeBackup(true));
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY2(m_dialogs->messages.first().contains(QStringLiteral("home.tvdb")),
                 qPrintable(m_dialogs->messages.first()));
        QCOMPARE(budgetFiles(),
                 (QStringList{QStringLiteral("home.tvdb"), QStringLiteral("home_backup_20261211_201530.tvdb")}));
        QCOMPARE(history(), QStringList{first});
    }

    void encryptedBudgetBackupNeedsTheSameKey() {
        auto dm = openBudget(QStringLiteral("locked.tvdb"), QStringLiteral("s3cret"));
        QVERIFY(dm);
        change(*dm);
        dm->CloseDatabase();
        const QString backup = file(QStringLiteral("locked_backup_20261211_201530.tvdb"));
        QVERIFY(QFile::exists(backup));
        // The backup does not start with the engine's plain file header, and it opens only with
        // the budget's own password, neither without one nor with another.
        QVERIFY(!BudgetFixtures::readBytes(backup).startsWith("SQLite format 3"));
        QVERIFY(!BudgetFixtures::opensWith(backup, QString()));
        QVERIFY(!BudgetFixtures::opensWith(backup, QStringLiteral("other")));
        QVERIFY(BudgetFixtures::opensWith(backup, QStringLiteral("s3cret")));
    }

    void createDatabaseRefusesAnExistingFile() {
        FakeDialogs dialogs;
        Tdm dm(*m_settings, dialogs);
        const QString path = file(QStringLiteral("new.tvdb"));
        QVERIFY(dm.CreateDatabase(path));
        QVERIFY(BudgetFixtures::readBytes(path).startsWith("SQLite format 3"));
        const QByteArray before = BudgetFixtures::readBytes(path);
        // A second call on the same path fails with one message and leaves the file byte for byte
        // as it was.
        QVERIFY(!dm.CreateDatabase(path));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(BudgetFixtures::readBytes(path), before);
    }

    void backupSettingsAreSavedAndReadOncePerRun() {
        auto dm = openBudget(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        dm->LoadBackupSettings(false);
        // Unsaved defaults: the open budget's folder with a trailing slash, the _backup suffix, no
        // older backups kept, and not configured.
        QCOMPARE(dm->BackupSettings.Location, m_dir->path() + QLatin1Char('/'));
        QCOMPARE(dm->BackupSettings.Suffix, QStringLiteral("_backup"));
        QCOMPARE(dm->BackupSettings.Histories, 0);
        QVERIFY(!dm->BackupConfigured);

        dm->BackupSettings = TBackupSettings{QStringLiteral("/srv/backups/"), QStringLiteral("_b"), 4};
        // Saving writes all three keys, read back here through a new SettingsStore, and marks the
        // module configured.
        dm->SaveBackupSettings();
        QVERIFY(dm->BackupConfigured);
        SettingsStore reread(m_settings->filePath());
        QCOMPARE(reread.ReadString(QStringLiteral("Backup\\Location")), QStringLiteral("/srv/backups/"));
        QCOMPARE(reread.ReadString(QStringLiteral("Backup\\Suffix")), QStringLiteral("_b"));
        QCOMPARE(reread.ReadInteger(QStringLiteral("Backup\\Histories")), 4);

        dm->BackupSettings.Histories = 9;
        // false keeps the values in memory, here 9, while true rereads the stored 4.
        dm->LoadBackupSettings(false);
        QCOMPARE(dm->BackupSettings.Histories, 9);
        dm->LoadBackupSettings(true);
        QCOMPARE(dm->BackupSettings.Histories, 4);
    }

    // The backup settings go to the file in one save: when they do not all fit on the disk, none is stored.
    void backupSettingsThatDoNotFitLeaveThePreviousFile() {
        auto dm = openBudget(QStringLiteral("home.tvdb"));
        QVERIFY(dm);
        const QByteArray before = BudgetFixtures::readBytes(m_settings->filePath());
        const QString location = QStringLiteral("/srv/backups/of/the/household/budget/");
        dm->BackupSettings = TBackupSettings{location, QStringLiteral("_b"), 4};
        {
            // Exactly the file with the new location fits.
            const FileSizeLimit full(
                rlim_t(before.size() + QByteArray("\n[Backup]\nLocation=\n").size() + location.toUtf8().size()));
            // The limit is the old size plus 57 bytes: 20 for the leading newline, the section
            // line, the key and the final line end, and 37 for the location. full ends with the
            // block, which lifts the limit before the file is read back.
            QVERIFY_THROWS_EXCEPTION(DbError, dm->SaveBackupSettings());
        }
        // The file keeps exactly its earlier bytes, and the module is not marked configured.
        QCOMPARE(BudgetFixtures::readBytes(m_settings->filePath()), before);
        QVERIFY(!dm->BackupConfigured);
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
