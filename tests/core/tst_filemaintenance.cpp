/*
 * Tests the file operations of the data module Tdm on real budget files in a temporary folder:
 * compacting, backup, restore, Save As and changing the password. A fixed clock makes backup names
 * predictable. Fake dialogs answer password prompts from a queue and record messages. A settings
 * file registers the budget. FileSteps' failure hook lets aFailedStepNeverCostsTheBudget fail each
 * step of each operation in turn and check what is left on disk. Replaced files go to a trash
 * folder under the test's data location, which init empties. cleanup resets the clock and the hook
 * so that neither reaches the next test.
 */
#include "data/Tdm.h"
#include "db/Connection.h"
#include "db/FileSteps.h"
#include "db/Statement.h"
#include "filecheck/BudgetCheck.h"
#include "model/Clock.h"
#include "settings/SettingsStore.h"
#include "BudgetFixtures.h"
#include "FakeDialogs.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Every backup name comes from this time: 2026-12-11 20:15:30 gives
// home_backup_20261211_201530.tvdb, and Moment.addSecs(1) gives the _201531 name of a second
// backup.
const QDateTime Moment(QDate(2026, 12, 11), QTime(20, 15, 30));
// Searched for in the raw bytes of a file: a plain budget shows it, an encrypted one must not.
const QString NoteText = QStringLiteral("Birthday present for Aunt Philippa");
// Rows each test budget starts with; the expected row counts below are reckoned from it.
constexpr int StartTransactions = 30;

// Adds count identical expense rows dated 2026-12-01 with no category; their keys come from the
// table.
void insertTransactions(Connection& connection, int count) {
    Statement insert(connection, QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, "
                                                "atid, notes) VALUES ('2026-12-01', 0, 125000, 0, 1, 0, :notes)"));
    for (int i = 0; i < count; ++i) {
        insert.bindText(QStringLiteral("notes"), NoteText);
        insert.exec();
        // The statement is reset after each run so that the same prepared insert can run again,
        // and the notes are bound anew each time.
        insert.reset();
    }
}

// The rows of a file that opens with the key and passes the engine's full check; -1 otherwise.
qint64 soundTransactions(const QString& path, const QString& key) {
    try {
        // The full check is used so that a file which opens but is damaged also counts as unsound.
        const TBudgetCheck check = CheckBudgetFile(path, key, CheckDepth::Full);
        return check.IsSound() ? check.Transactions : -1;
    } catch (const DbError&) {
        // A key that does not open the file, or bytes that are no database at all, surface as
        // DbError; either reads as -1, the same as an unsound file.
        return -1;
    }
}

// The desktop trash of the test mode's data folder, never the user's.
QString trashRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

QString trashFolder() {
    // The moved files themselves land in the files subfolder of the freedesktop trash layout, and
    // the tests list this folder by name.
    return trashRoot() + QStringLiteral("/files");
}

} // namespace

class TestFileMaintenance : public QObject {
    Q_OBJECT

private:
    // These are recreated by init for each test and for each pass of
    // aFailedStepNeverCostsTheBudget; every Tdm here is built from the settings and dialogs.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<FakeDialogs> m_dialogs;

    QString file(const QString& name) const { return m_dir->filePath(name); }
    QString budget() const { return file(QStringLiteral("home.tvdb")); }

    // Hidden files are listed too and the names are sorted, so any leftover working file shows up
    // in an exact comparison.
    QStringList folderFiles() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // home.tvdb with StartTransactions transactions, registered and opened by a new data module.
    std::unique_ptr<Tdm> openBudget(const QString& password = {}) {
        // The rows are added through a separate connection inside the braces, which ends before
        // the data module opens the same file.
        BudgetFixtures::createBudget(budget(), password);
        {
            Connection connection;
            connection.open(budget(), password);
            insertTransactions(connection, StartTransactions);
        }
        // Registers the file as entry 0 with the alias Home, sets the number of registered files
        // to 1, and names it as the file to open at start.
        m_settings->WriteString(QStringLiteral("BudgetFile\\0\\FileName"), budget());
        m_settings->WriteString(QStringLiteral("BudgetFile\\0\\Alias"), QStringLiteral("Home"));
        m_settings->WriteInteger(QStringLiteral("DBFiles\\Count"), 1);
        m_settings->WriteString(QStringLiteral("DB"), budget());
        // A protected budget makes Start ask for its password, so the answer is queued in the fake
        // dialogs beforehand.
        if (!password.isEmpty())
            m_dialogs->passwordAnswers.push_back(password);
        auto dm = std::make_unique<Tdm>(*m_settings, *m_dialogs);
        // Returns nullptr when the start or the opening fails, and every caller rejects that with
        // QVERIFY.
        if (!dm->Start() || !dm->IsConnected())
            return nullptr;
        return dm;
    }

    QStringList history() const {
        // Read through a new store on the settings file, so the list is the one stored in that
        // file.
        return SettingsStore(m_settings->filePath())
            .ReadStringList(FileMaintenance::HistoryPath(QStringLiteral("Home")));
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        // The clock is fixed before anything is written, so every backup name comes from Moment.
        Clock::setFixed(Moment);
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = std::make_unique<SettingsStore>(file(QStringLiteral("tallyvine.ini")));
        m_dialogs = std::make_unique<FakeDialogs>();
        // The trash is emptied so that each test sees only the files it moved there itself.
        QDir(trashRoot()).removeRecursively();
    }

    void cleanup() {
        // The clock and the failure hook are set through static calls, so they are undone here
        // before the next test.
        Clock::reset();
        FileSteps::setFailureHook({});
    }

    void historyCountAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("a number") << "7" << 7;
        QTest::newRow("letters store 1") << "abc" << 1;
        QTest::newRow("nothing stores 1") << "" << 1;
    }
    void historyCountAsTyped() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QCOMPARE(FileMaintenance::HistoriesFromText(typed), stored);
    }

    void compactingLeavesNoWorkingFileBehind() {
        auto dm = openBudget();
        QVERIFY(dm);
        // Leftovers of a compaction that broke off: the previous budget may be one of them, so they go to the trash.
        BudgetFixtures::writeBytes(file(QStringLiteral("home.~tvdb")), "left over");
        BudgetFixtures::writeBytes(file(QStringLiteral("home.~tvdb_")), "left over too");
        // The 30 rows went into an empty table with keys 1 to 30, so deleting every key above 10
        // leaves 10 rows.
        dm->connection().execute(QStringLiteral("DELETE FROM transactions WHERE tid > 10"));
        // Compacting leaves the module without a connection and keeps a backup under Moment's
        // name. No message may be shown.
        QVERIFY(dm->CompactDatabase());
        QCOMPARE(m_dialogs->messages, QStringList());
        QVERIFY(!dm->IsConnected());
        QCOMPARE(folderFiles(),
                 (QStringList{QStringLiteral("home.tvdb"), QStringLiteral("home_backup_20261211_201530.tvdb"),
                              QStringLiteral("tallyvine.ini")}));
        // Both leftovers reach the trash under their own names instead of being deleted.
        QCOMPARE(QDir(trashFolder()).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("home.~tvdb"), QStringLiteral("home.~tvdb_")}));
        QCOMPARE(soundTransactions(budget(), QString()), qint64(10));
        // The caller reopens the file after compacting, and the compacted file must open.
        dm->OpenCurrentFile();
        QVERIFY(dm->IsConnected());
    }

    void restorePutsThePreviousFileInTheTrash() {
        auto dm = openBudget();
        QVERIFY(dm);
        // The backup holds all 30 rows. The file is reopened before the rows are deleted, so the
        // file being replaced is the empty one.
        QVERIFY(dm->MakeBackup(true));
        const QString backup = file(QStringLiteral("home_backup_20261211_201530.tvdb"));
        dm->OpenCurrentFile();
        dm->connection().execute(QStringLiteral("DELETE FROM transactions"));
        const bool restored = dm->RestoreDatabase(backup, budget());
        QCOMPARE(m_dialogs->messages.join(QLatin1Char('|')), QString());
        QVERIFY(restored);
        // The replaced file, with its 0 rows, reaches the trash as home.~tvdb. The backup stays,
        // and no second working file is left in the folder.
        QCOMPARE(QDir(trashFolder()).entryList(QDir::Files), QStringList{QStringLiteral("home.~tvdb")});
        QCOMPARE(soundTransactions(trashFolder() + QStringLiteral("/home.~tvdb"), QString()), qint64(0));
        QVERIFY(QFile::exists(backup));
        QVERIFY(!QFile::exists(file(QStringLiteral("home.~tvdb_"))));
        dm->OpenCurrentFile(); // what the window does afterwards
        QVERIFY(dm->IsConnected());
        Statement count(dm->connection(), QStringLiteral("SELECT count(*) FROM transactions"));
        QVERIFY(count.step());
        // After reopening, the budget holds the backup's 30 rows again.
        QCOMPARE(count.integer(0), qint64(StartTransactions));
    }

    void restoringABackupOfAnotherPassword_data() {
        QTest::addColumn<QString>("backupPassword");
        QTest::addColumn<QStringList>("typed"); // the answers to the prompt; running out is a cancel
        QTest::addColumn<bool>("restored");
        QTest::addColumn<int>("prompts");
        QTest::newRow("the current password opens it without a question") << "now" << QStringList() << true << 0;
        QTest::newRow("the typed password opens it") << "then" << QStringList{"then"} << true << 1;
        QTest::newRow("a wrong typed password asks again") << "then" << QStringList{"x", "then"} << true << 2;
        QTest::newRow("cancelling leaves the open file as it was") << "then" << QStringList() << false << 1;
    }
    void restoringABackupOfAnotherPassword() {
        QFETCH(QString, backupPassword);
        QFETCH(QStringList, typed);
        QFETCH(bool, restored);
        QFETCH(int, prompts);
        // The open budget is protected with "now"; the backup is created empty under the row's
        // password.
        auto dm = openBudget(QStringLiteral("now"));
        QVERIFY(dm);
        const QString backup = file(QStringLiteral("old.tvdb"));
        BudgetFixtures::createBudget(backup, backupPassword);
        const QByteArray before = BudgetFixtures::readBytes(budget());
        // Prompts from openBudget's start are not counted, only those of the restore.
        m_dialogs->passwordPrompts = 0;
        for (const QString& answer : typed)
            m_dialogs->passwordAnswers.push_back(answer);

        // Each wrong answer leads to another prompt. When the queued answers run out, the prompt
        // counts as cancelled and the restore fails.
        QCOMPARE(dm->RestoreDatabase(backup, budget()), restored);
        QCOMPARE(m_dialogs->passwordPrompts, prompts);
        QCOMPARE(m_dialogs->messages, QStringList());
        // A successful restore closes the connection and takes on the backup's password. A
        // cancelled one keeps both the connection and "now".
        QCOMPARE(dm->IsConnected(), !restored);
        QCOMPARE(dm->FilePassword, restored ? backupPassword : QStringLiteral("now"));
        if (!restored) {
            // After a cancel the budget must be byte for byte as it was.
            QCOMPARE(BudgetFixtures::readBytes(budget()), before);
            return;
        }
        dm->OpenCurrentFile();
        QVERIFY(dm->IsConnected());
        // Reopening uses the password the module holds, so the prompt count stays the same.
        QCOMPARE(m_dialogs->passwordPrompts, prompts);
        // The restored budget is the empty backup under its own password.
        QCOMPARE(soundTransactions(budget(), backupPassword), qint64(0));
    }

    void aProtectedBackupRestoredBesideAsksOnce_data() {
        QTest::addColumn<bool>("firstRun");
        QTest::newRow("restored at the first run and opened") << true;
        QTest::newRow("restored beside the open budget and switched to") << false;
    }
    void aProtectedBackupRestoredBesideAsksOnce() {
        QFETCH(bool, firstRun);
        const QString backup = file(QStringLiteral("old.tvdb"));
        BudgetFixtures::createBudget(backup, QStringLiteral("then"));
        const QString restored = file(QStringLiteral("restored.tvdb"));
        std::unique_ptr<Tdm> dm;
        // At the first run no budget is registered, so Start turns to prepareBudgetFile. The
        // answer set here restores the backup as restored.tvdb under the alias Restored. The
        // lambda captures dm by reference, and dm is assigned before Start can call it.
        if (firstRun) {
            dm = std::make_unique<Tdm>(*m_settings, *m_dialogs);
            m_dialogs->prepareBudgetFile = [&](TBudgetFile& prepared, int) {
                prepared.FileName = restored;
                prepared.Alias = QStringLiteral("Restored");
                return dm->RestoreDatabase(backup, restored);
            };
            // One answer only: the password typed for the backup must also open the restored file.
            m_dialogs->passwordAnswers.push_back(QStringLiteral("then"));
            QVERIFY(dm->Start());
        } else {
            dm = openBudget();
            QVERIFY(dm);
            m_dialogs->passwordAnswers.push_back(QStringLiteral("then"));
            QVERIFY(dm->RestoreDatabase(backup, restored));
            QVERIFY(dm->SwitchToFile(dm->RegisteredFile(restored)));
        }
        QVERIFY(dm->IsConnected());
        QCOMPARE(dm->CurrentFileName(), restored);
        QCOMPARE(dm->FilePassword, QStringLiteral("then"));
        QCOMPARE(m_dialogs->passwordPrompts, 1);
        // The only prompt named the backup, not the restored file.
        QCOMPARE(m_dialogs->passwordFiles, QStringList{backup});
        // The password goes with that one opening: coming back later asks for it.
        if (!firstRun) {
            QVERIFY(dm->SwitchToFile(dm->RegisteredFile(budget())));
            // The queued answers are used up, so the second prompt is cancelled and the switch
            // back fails.
            QVERIFY(!dm->SwitchToFile(dm->RegisteredFile(restored)));
            QCOMPARE(m_dialogs->passwordPrompts, 2);
        }
    }

    void saveAsContinuesOnTheCopy() {
        auto dm = openBudget(QStringLiteral("pw"));
        QVERIFY(dm);
        // The copy goes into a subfolder of its own, so that folder can be checked for leftover
        // working files.
        const QString copy = file(QStringLiteral("elsewhere/copy.tvdb"));
        QVERIFY(QDir().mkpath(file(QStringLiteral("elsewhere"))));
        QVERIFY(dm->SaveDatabaseAs(copy));
        QVERIFY(dm->IsConnected());
        QCOMPARE(dm->CurrentFileName(), copy);
        // The registered entry now names the copy, as read back from the settings file.
        QCOMPARE(SettingsStore(m_settings->filePath()).ReadString(QStringLiteral("BudgetFile\\0\\FileName")), copy);
        // The first file keeps its 30 rows and its password.
        QCOMPARE(soundTransactions(budget(), QStringLiteral("pw")), qint64(StartTransactions));
        QCOMPARE(QDir(file(QStringLiteral("elsewhere"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("copy.tvdb")});
    }

    void saveAsOntoAnotherBudgetPutsItInTheTrash() {
        const QString work = file(QStringLiteral("work.tvdb"));
        // work.tvdb is created empty and registered as entry 1 before openBudget writes entry 0.
        // The count is raised to 2 only afterwards, because openBudget sets it to 1.
        // LoadBudgetFiles then rereads it.
        BudgetFixtures::createBudget(work);
        m_settings->WriteString(QStringLiteral("BudgetFile\\1\\FileName"), work);
        m_settings->WriteString(QStringLiteral("BudgetFile\\1\\Alias"), QStringLiteral("Work"));
        auto dm = openBudget();
        QVERIFY(dm);
        m_settings->WriteInteger(QStringLiteral("DBFiles\\Count"), 2);
        dm->LoadBudgetFiles();
        QCOMPARE(dm->BudgetFiles.Count(), 2);

        // Saving over another registered budget replaces it: its empty file goes to the trash as
        // work.~tvdb, and work.tvdb then holds the 30 rows.
        QVERIFY(dm->SaveDatabaseAs(work));
        QCOMPARE(m_dialogs->messages, QStringList());
        QCOMPARE(soundTransactions(work, QString()), qint64(StartTransactions));
        QCOMPARE(QDir(trashFolder()).entryList(QDir::Files), QStringList{QStringLiteral("work.~tvdb")});
        QCOMPARE(soundTransactions(trashFolder() + QStringLiteral("/work.~tvdb"), QString()), qint64(0));
        QVERIFY(!QFile::exists(file(QStringLiteral("work.~tvdb"))));
        QVERIFY(!QFile::exists(file(QStringLiteral("work.~tvdb_"))));
        // Only the budget that went on as the copy names it now.
        const SettingsStore stored(m_settings->filePath());
        QCOMPARE(stored.ReadInteger(QStringLiteral("DBFiles\\Count")), 1);
        QCOMPARE(stored.ReadString(QStringLiteral("BudgetFile\\0\\Alias")), QStringLiteral("Home"));
        // Entry 0 keeps Home's alias but now points at work.tvdb; the Work entry is gone.
        QCOMPARE(stored.ReadString(QStringLiteral("BudgetFile\\0\\FileName")), work);
    }

    void theNextStartOpensTheSavedCopy() {
        auto dm = openBudget();
        QVERIFY(dm);
        const QString copy = file(QStringLiteral("copy.tvdb"));
        QVERIFY(dm->SaveDatabaseAs(copy));
        // Destroying the module leaves the settings file as the only thing carried to the next
        // start.
        dm.reset();
        QCOMPARE(SettingsStore(m_settings->filePath()).ReadString(QStringLiteral("DB")), copy);

        // A new module built on the same settings and dialogs acts as the next start.
        Tdm restarted(*m_settings, *m_dialogs);
        QVERIFY(restarted.Start());
        QCOMPARE(restarted.CurrentFileName(), copy);
        QCOMPARE(restarted.BudgetFiles.Count(), 1);
        QCOMPARE(restarted.CurrentFile->Alias, QStringLiteral("Home"));
        // The file manager was never called, so the start needed no choice from the user.
        QCOMPARE(m_dialogs->fileManagerCalls, 0);
    }

    void saveAsOntoItsOwnPathIsRefused() {
        auto dm = openBudget();
        QVERIFY(dm);
        dm->CloseDatabase();
        dm->OpenCurrentFile();
        const QByteArray before = BudgetFixtures::readBytes(budget());
        const QStringList files = folderFiles();
        // ./home.tvdb names the open file in another spelling. The refusal shows that paths are
        // compared in a form where ./ makes no difference.
        QVERIFY(!dm->SaveDatabaseAs(QDir(m_dir->path()).filePath(QStringLiteral("./home.tvdb"))));
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY(m_dialogs->messages.first().contains(QStringLiteral("is the open budget itself")));
        QVERIFY(dm->IsConnected());
        QCOMPARE(dm->CurrentFileName(), budget());
        QCOMPARE(BudgetFixtures::readBytes(budget()), before);
        // Nothing was written: both the budget's bytes and the folder's file list are unchanged.
        QCOMPARE(folderFiles(), files);
    }

    void settingThePassword_data() {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::newRow("protecting a plain budget") << QString() << "new one";
        QTest::newRow("changing the password") << "old one"
                                               << "new one";
        QTest::newRow("both boxes empty remove the password") << "old one" << QString();
    }
    void settingThePassword() {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        m_settings->WriteInteger(QStringLiteral("Backup\\Histories"), 3);
        auto dm = openBudget(oldPassword);
        QVERIFY(dm);
        // The first backup is named for 20:15:30. The clock then moves one second, so the backup
        // made by the change is named _201531.
        QVERIFY(dm->MakeBackup(true));
        Clock::setFixed(Moment.addSecs(1));
        dm->OpenCurrentFile();
        QVERIFY(dm->SetDatabasePassword(newPassword));
        QCOMPARE(m_dialogs->messages, QStringList());
        QCOMPARE(dm->FilePassword, newPassword);
        QCOMPARE(soundTransactions(budget(), newPassword), qint64(StartTransactions));
        // The notes are readable in the raw file only when the new password is empty, which leaves
        // the budget plain.
        QCOMPARE(BudgetFixtures::readBytes(budget()).contains(NoteText.toUtf8()), newPassword.isEmpty());
        // When both passwords are set, the old one must no longer open the file.
        if (!oldPassword.isEmpty() && !newPassword.isEmpty())
            QVERIFY(!BudgetFixtures::opensWith(budget(), oldPassword));
        // The earlier backup and the one made before the change both take the new password: none opens as the
        // budget no longer does.
        QCOMPARE(history(), (QStringList{file(QStringLiteral("home_backup_20261211_201530.tvdb")),
                                         file(QStringLiteral("home_backup_20261211_201531.tvdb"))}));
        for (const QString& backup : history()) {
            QCOMPARE(soundTransactions(backup, newPassword), qint64(StartTransactions));
            QCOMPARE(BudgetFixtures::readBytes(backup).contains(NoteText.toUtf8()), newPassword.isEmpty());
            if (!oldPassword.isEmpty() && !newPassword.isEmpty())
                QVERIFY(!BudgetFixtures::opensWith(backup, oldPassword));
        }
        // Only the budget, its two backups and the settings file remain in the folder.
        QCOMPARE(folderFiles(),
                 (QStringList{QStringLiteral("home.tvdb"), QStringLiteral("home_backup_20261211_201530.tvdb"),
                              QStringLiteral("home_backup_20261211_201531.tvdb"), QStringLiteral("tallyvine.ini")}));
        dm->OpenCurrentFile();
        QVERIFY(dm->IsConnected());
    }

    // A backup in the history that does not take the new password stays as it was and is named; the backup made
    // before the change then keeps the old password too, as the way back, while the others take the new one.
    void aBackupThatCannotTakeTheNewPasswordIsNamed_data() {
        QTest::addColumn<QString>("oddPassword"); // the listed backup's own password; none: it is no budget at all
        QTest::newRow("a backup of an earlier password") << "ancient";
        QTest::newRow("a damaged backup") << QString();
    }
    void aBackupThatCannotTakeTheNewPasswordIsNamed() {
        QFETCH(QString, oddPassword);
        m_settings->WriteInteger(QStringLiteral("Backup\\Histories"), 3);
        auto dm = openBudget(QStringLiteral("old"));
        QVERIFY(dm);
        // Dated 2026-12-10 08:00:00, so its name sorts before the backup that MakeBackup writes.
        const QString odd = file(QStringLiteral("home_backup_20261210_080000.tvdb"));
        if (oddPassword.isEmpty())
            BudgetFixtures::writeBytes(odd, QByteArray(4096, 'x'));
        else
            BudgetFixtures::createBudget(odd, oddPassword);
        const QByteArray oddBytes = BudgetFixtures::readBytes(odd);
        QVERIFY(dm->MakeBackup(true));
        const QString earlier = history().value(0);
        // The history is rewritten to list the odd file first, then the real backup.
        m_settings->WriteStringList(FileMaintenance::HistoryPath(QStringLiteral("Home")), {odd, earlier});
        Clock::setFixed(Moment.addSecs(1));
        dm->OpenCurrentFile();

        QVERIFY(dm->SetDatabasePassword(QStringLiteral("new")));
        const QString beforeChange = file(QStringLiteral("home_backup_20261211_201531.tvdb"));
        // The change appends to the history the backup it made just before.
        QCOMPARE(history(), (QStringList{odd, earlier, beforeChange}));
        QCOMPARE(m_dialogs->messages.size(), 1);
        const QString message = m_dialogs->messages.first();
        QCOMPARE(message,
                 QStringLiteral("The password of home.tvdb was changed, but these backups did not take the new "
                                "one and stay as they were: home_backup_20261210_080000.tvdb (it opens with "
                                "neither the old nor the new password); home_backup_20261211_201531.tvdb (made "
                                "just before the change, it keeps the old password until every other backup "
                                "has the new one)."));
        // The odd file is left byte for byte as it was.
        QCOMPARE(BudgetFixtures::readBytes(odd), oddBytes);
        QCOMPARE(soundTransactions(earlier, QStringLiteral("new")), qint64(StartTransactions));
        // The backup from before the change still opens with "old", as the message says.
        QCOMPARE(soundTransactions(beforeChange, QStringLiteral("old")), qint64(StartTransactions));
        QCOMPARE(soundTransactions(budget(), QStringLiteral("new")), qint64(StartTransactions));
        QCOMPARE(dm->FilePassword, QStringLiteral("new"));
        QCOMPARE(folderFiles(),
                 (QStringList{QStringLiteral("home.tvdb"), QStringLiteral("home_backup_20261210_080000.tvdb"),
                              QStringLiteral("home_backup_20261211_201530.tvdb"),
                              QStringLiteral("home_backup_20261211_201531.tvdb"), QStringLiteral("tallyvine.ini")}));
    }

    void copiesOfAProtectedBudgetKeepItsPassword_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("backup") << "backup";
        QTest::newRow("compact") << "compact";
        QTest::newRow("save as") << "save as";
    }
    void copiesOfAProtectedBudgetKeepItsPassword() {
        QFETCH(QString, operation);
        auto dm = openBudget(QStringLiteral("s3cret"));
        QVERIFY(dm);
        QString copy;
        // "backup" checks the first history entry, "compact" checks the budget rewritten in place,
        // and "save as" checks the new file.
        if (operation == QLatin1String("backup")) {
            QVERIFY(dm->MakeBackup(true));
            copy = history().value(0);
        } else if (operation == QLatin1String("compact")) {
            QVERIFY(dm->CompactDatabase());
            copy = budget();
        } else {
            copy = file(QStringLiteral("copy.tvdb"));
            QVERIFY(dm->SaveDatabaseAs(copy));
        }
        const QByteArray bytes = BudgetFixtures::readBytes(copy);
        QVERIFY(bytes.size() > 0);
        // Neither the notes nor the table name appears in the raw bytes, so the whole file is
        // encrypted, not only the contents of its rows.
        QVERIFY(!bytes.contains(NoteText.toUtf8()));
        QVERIFY(!bytes.contains("transactions"));
        QVERIFY(!BudgetFixtures::opensWith(copy, QString()));
        // A password one letter short must fail, and so must no password at all.
        QVERIFY(!BudgetFixtures::opensWith(copy, QStringLiteral("s3cre")));
        QCOMPARE(soundTransactions(copy, QStringLiteral("s3cret")), qint64(StartTransactions));
    }

    // Each step of each operation fails in turn. Before every step the budget's path must name a complete file
    // that opens with the old or the new password (a crash there leaves that file); after the failure it must
    // still, the older backup must still be there, and the budget that Save As would replace must still open.
    void aFailedStepNeverCostsTheBudget_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("password"); // a plain budget ignores it and opens faster
        QTest::newRow("backup") << "backup" << QString();
        QTest::newRow("compact") << "compact" << QString();
        QTest::newRow("restore") << "restore" << QString();
        QTest::newRow("save as onto another budget") << "save as" << QString();
        QTest::newRow("password change") << "password"
                                         << "old";
    }
    void aFailedStepNeverCostsTheBudget() {
        QFETCH(QString, operation);
        QFETCH(QString, password);
        // Counts the passes in which a step was made to fail.
        int steps = 0;
        // Pass number failing makes the step with that index fail. For an operation of four steps,
        // passes 0 to 3 each fail one step. Pass 4 reaches only 4 steps, which ends the loop with
        // steps at 4.
        for (int failing = 0;; ++failing) {
            // Each pass starts again with a fresh folder, settings, dialogs, trash and fixed
            // clock.
            init();
            m_settings->WriteInteger(QStringLiteral("Backup\\Histories"), 5);
            auto dm = openBudget(password);
            QVERIFY(dm);
            // The older backup is made at 20:15:30 with 30 rows. After the clock moves one second
            // and a row is added, the live budget holds 31.
            QVERIFY(dm->MakeBackup(true));
            const QString olderBackup = history().value(0);
            Clock::setFixed(Moment.addSecs(1));
            dm->OpenCurrentFile();
            insertTransactions(dm->connection(), 1);
            const QString other = file(QStringLiteral("other.tvdb"));
            // other.tvdb is the empty budget that Save As replaces; it is created for every
            // operation.
            BudgetFixtures::createBudget(other, password);

            // The budget's path holds the old file (the old password, and the new row of the open connection)
            // or the file the operation makes of it.
            const auto soundBudget = [&](const QString& path) {
                const qint64 old = soundTransactions(path, password);
                // A restore may leave the older backup's 30 rows in place of the 31.
                if (old == StartTransactions + 1 || (operation == QLatin1String("restore") && old == StartTransactions))
                    return true;
                return operation == QLatin1String("password") &&
                       soundTransactions(path, QStringLiteral("new")) == StartTransactions + 1;
            };
            int seen = 0;
            bool soundBeforeEveryStep = true;
            // The hook is consulted before each step. Whenever the module has no connection, it
            // checks the file at the budget's path. It then returns true, which makes the step
            // fail, only for the step whose index equals failing.
            FileSteps::setFailureHook([&](FileSteps::Step, const QString&) {
                if (!dm->IsConnected())
                    soundBeforeEveryStep = soundBeforeEveryStep && soundBudget(budget());
                // The comparison comes before the increment: with failing at 2, the first two
                // steps pass and the third fails.
                return seen++ == failing;
            });
            bool done = false;
            if (operation == QLatin1String("backup"))
                done = dm->MakeBackup(true);
            else if (operation == QLatin1String("compact"))
                done = dm->CompactDatabase();
            else if (operation == QLatin1String("restore"))
                done = dm->RestoreDatabase(olderBackup, budget());
            else if (operation == QLatin1String("save as"))
                done = dm->SaveDatabaseAs(other);
            else
                done = dm->SetDatabasePassword(QStringLiteral("new"));
            // The hook is cleared before the module is destroyed, so no step made during teardown
            // is failed or checked.
            FileSteps::setFailureHook({});
            dm.reset();

            QVERIFY2(soundBeforeEveryStep, qPrintable(QStringLiteral("step %1").arg(failing)));
            QVERIFY2(soundBudget(budget()), qPrintable(QStringLiteral("step %1").arg(failing)));
            QVERIFY(QFile::exists(olderBackup));
            if (operation == QLatin1String("password")) {
                // Each backup is whole under the old or the new password; the one made before the change takes the
                // new one only after the older one did.
                const QString beforeChange = history().value(1);
                const bool olderRekeyed = soundTransactions(olderBackup, QStringLiteral("new")) == StartTransactions;
                QVERIFY2(olderRekeyed || soundTransactions(olderBackup, password) == StartTransactions,
                         qPrintable(QStringLiteral("step %1").arg(failing)));
                // While the older backup still has the old password, the backup made before the
                // change must hold all 31 rows under that password.
                if (!beforeChange.isEmpty() && !olderRekeyed)
                    QVERIFY2(soundTransactions(beforeChange, password) == StartTransactions + 1,
                             qPrintable(QStringLiteral("step %1").arg(failing)));
            } else {
                QCOMPARE(soundTransactions(olderBackup, password), qint64(StartTransactions));
            }
            // other.tvdb must still open with the password, whether it kept its empty content or
            // now holds the copy.
            QVERIFY(soundTransactions(other, password) >= 0);
            // The hook was consulted more than failing times, so a step did fail in this pass, and
            // the next pass fails the step after it.
            if (failing < seen) {
                ++steps;
                cleanup();
                continue;
            }
            // No step failed in this pass, so the operation must have succeeded, and the loop
            // ends.
            QVERIFY(done);
            break;
        }
        // Every operation must have at least three steps, which also shows that the hook was
        // reached at all.
        QVERIFY(steps >= 3);
    }
};

QTEST_GUILESS_MAIN(TestFileMaintenance)
#include "tst_filemaintenance.moc"
