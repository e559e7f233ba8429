/*
 * Drives the budget data module Tdm through start-up against real files in a temporary folder,
 * with FakeDialogs answering every prompt the module raises. Each test writes budget files and
 * settings, builds a Tdm on them, calls Start, and then checks the connection state, the current
 * file and how often each fake dialog was used. The fake's answer queues and callbacks must be
 * filled before the call that uses them, because Start reads them while it runs. init gives every
 * test function and data row a fresh folder, settings store and fake, so no state carries from one
 * test to the next.
 */
#include "data/StarterCategories.h"
#include "data/Tdm.h"
#include "db/Connection.h"
#include "model/Colors.h"
#include "schema/ApplicationSchema.h"
#include "settings/SettingsStore.h"
#include "BudgetFixtures.h"
#include "FakeDialogs.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestStartup : public QObject {
    Q_OBJECT

private:
    // Owns the temporary folder; when init assigns a new one, the previous folder is destroyed
    // along with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    // Non-owning view of the fake held by m_dialogsOwner; dialogs() dereferences it, so it can be
    // used only after init has run.
    FakeDialogs* m_dialogs = nullptr;
    std::unique_ptr<FakeDialogs> m_dialogsOwner;

    // Resolves a name inside the test's temporary folder; a name with a subfolder, such as
    // locked/bad.tvdb, stays inside it.
    QString file(const QString& name) const { return m_dir->filePath(name); }

    // Registers the files in order under the given aliases; the default is set when given.
    void registerFiles(const QStringList& names, const QStringList& aliases, const QString& defaultName = {}) {
        // Entries get indexes 0, 1, … in list order, so BudgetFiles.Objects(i) later refers to
        // names.at(i); with two names the keys are BudgetFile\0\… and BudgetFile\1\…, and
        // DBFiles\Count becomes 2. The aliases list must be at least as long as names.
        for (int i = 0; i < names.size(); ++i) {
            m_settings->WriteString(QStringLiteral("BudgetFile\\%1\\FileName").arg(i), file(names.at(i)));
            m_settings->WriteString(QStringLiteral("BudgetFile\\%1\\Alias").arg(i), aliases.at(i));
        }
        m_settings->WriteInteger(QStringLiteral("DBFiles\\Count"), int(names.size()));
        // An empty default leaves the DB key unwritten, which the missing-file test uses to start
        // without any default.
        if (!defaultName.isEmpty())
            m_settings->WriteString(QStringLiteral("DB"), file(defaultName));
    }

    FakeDialogs& dialogs() { return *m_dialogs; }

private Q_SLOTS:
    // Runs once before all test functions, unlike init, which runs before each one.
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        // A new folder for every test function and data row.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The settings file lives in the temporary folder; the cancelled first-run test expects it
        // not to exist on disk when nothing was written.
        m_settings = std::make_unique<SettingsStore>(file(QStringLiteral("tallyvine.ini")));
        m_dialogsOwner = std::make_unique<FakeDialogs>();
        m_dialogs = m_dialogsOwner.get();
    }

    // The default is the second registered file, so comparing with Objects(1) also checks that
    // registration order is kept; every dialog counter must stay at zero.
    void defaultFileThatExistsIsOpenedWithoutAsking() {
        BudgetFixtures::createBudget(file(QStringLiteral("home.tvdb")));
        BudgetFixtures::createBudget(file(QStringLiteral("work.tvdb")));
        registerFiles({QStringLiteral("work.tvdb"), QStringLiteral("home.tvdb")},
                      {QStringLiteral("Work"), QStringLiteral("Home")}, QStringLiteral("home.tvdb"));
        Tdm dm(*m_settings, dialogs());
        QVERIFY(dm.Start());
        QCOMPARE(dm.CurrentFile, dm.BudgetFiles.Objects(1));
        QCOMPARE(dm.CurrentFileName(), file(QStringLiteral("home.tvdb")));
        QVERIFY(dm.IsConnected());
        // Opening a file alone must not count as a change.
        QVERIFY(!dm.Modified());
        QCOMPARE(dialogs().fileManagerCalls, 0);
        QCOMPARE(dialogs().prepareCalls, 0);
        QCOMPARE(dialogs().passwordPrompts, 0);
        QCOMPARE(dialogs().messages, QStringList());
    }

    void missingDefaultFileFallsBackToTheFileManager_data() {
        QTest::addColumn<int>("choice"); // entry the user opens in the manager, -1: leaves it
        QTest::newRow("leaving the manager without a file ends start-up") << -1;
        QTest::newRow("the file chosen in the manager is opened") << 1;
    }
    void missingDefaultFileFallsBackToTheFileManager() {
        QFETCH(int, choice);
        BudgetFixtures::createBudget(file(QStringLiteral("a.tvdb")));
        BudgetFixtures::createBudget(file(QStringLiteral("b.tvdb")));
        registerFiles({QStringLiteral("a.tvdb"), QStringLiteral("b.tvdb")}, {QStringLiteral("A"), QStringLiteral("B")},
                      QStringLiteral("deleted.tvdb"));
        Tdm dm(*m_settings, dialogs());
        // Installed after Tdm is built because the lambda reaches into dm.BudgetFiles; choice 1
        // picks b.tvdb, the second registered file.
        dialogs().fileManager = [&](TBudgetFile*) { return choice < 0 ? nullptr : dm.BudgetFiles.Objects(choice); };

        // Start follows the manager's answer: -1 returns nullptr and gives false, 1 gives true.
        QCOMPARE(dm.Start(), choice >= 0);
        QCOMPARE(dialogs().fileManagerCalls, 1);
        // The registered default names no existing file, so fileManagerSelection is expected to
        // stay nullptr.
        QCOMPARE(dialogs().fileManagerSelection, nullptr);
        QCOMPARE(dialogs().prepareCalls, 0);
        QCOMPARE(dm.IsConnected(), choice >= 0);
        if (choice >= 0)
            QCOMPARE(dm.CurrentFile->Alias, QStringLiteral("B"));
        else
            QCOMPARE(dm.CurrentFile, nullptr);
        // The default key is the manager's business, not start-up's.
        QCOMPARE(m_settings->ReadString(QStringLiteral("DB")), file(QStringLiteral("deleted.tvdb")));
        // The missing default is neither added to nor removed from the list, which keeps its two
        // entries.
        QCOMPARE(dm.BudgetFiles.Count(), 2);
    }

    void firstRunCreatesRegistersAndOpensTheNewFile() {
        // No files are registered, so Start takes the first-run path through prepareBudgetFile.
        Tdm dm(*m_settings, dialogs());
        // A fresh account: the Documents folder of the proposal does not exist yet.
        const QString created = file(QStringLiteral("Documents/first.tvdb"));
        // The fake calls this in place of the preparation dialog; the test fills in the entry,
        // creates the database itself and returns CreateDatabase's result as the dialog's outcome.
        dialogs().prepareBudgetFile = [&](TBudgetFile& prepared, int) {
            prepared.FileName = created;
            prepared.Alias = QStringLiteral("My Finances");
            return dm.CreateDatabase(prepared.FileName);
        };
        QVERIFY(dm.Start());
        QCOMPARE(dialogs().prepareCalls, 1);
        // Mode 1 is the value the fake recorded as Start's argument on a first run.
        QCOMPARE(dialogs().lastPrepareMode, 1);
        QCOMPARE(dialogs().fileManagerCalls, 0);
        QCOMPARE(dm.BudgetFiles.Count(), 1);
        QCOMPARE(dm.CurrentFile, dm.BudgetFiles.Objects(0));
        QVERIFY(dm.IsConnected());
        // The schema check gave the empty file its tables.
        QVERIFY(dm.connection().tableNames().contains(QStringLiteral("transactions")));
        // A second store on the same file proves that the entry and the default were written to
        // disk, not only held in m_settings.
        SettingsStore reread(file(QStringLiteral("tallyvine.ini")));
        QCOMPARE(reread.ReadInteger(QStringLiteral("DBFiles\\Count")), 1);
        QCOMPARE(reread.ReadString(QStringLiteral("BudgetFile\\0\\FileName")), created);
        QCOMPARE(reread.ReadString(QStringLiteral("BudgetFile\\0\\Alias")), QStringLiteral("My Finances"));
        QCOMPARE(reread.ReadString(QStringLiteral("DB")), created);
    }

    void firstRunOffersTheStarterCategories_data() {
        QTest::addColumn<bool>("starterCategories");
        QTest::newRow("with the starter categories the new budget has every one, with its kind and colour") << true;
        QTest::newRow("left out, the new budget has no category") << false;
    }
    void firstRunOffersTheStarterCategories() {
        QFETCH(bool, starterCategories);
        Tdm dm(*m_settings, dialogs());
        dialogs().prepareBudgetFile = [&](TBudgetFile& prepared, int) {
            prepared.FileName = file(QStringLiteral("first.tvdb"));
            prepared.Alias = QStringLiteral("My Finances");
            return dm.CreateDatabase(prepared.FileName, starterCategories);
        };
        QVERIFY(dm.Start());
        QVERIFY(dm.IsConnected());
        QCOMPARE(dialogs().messages, QStringList());

        // Formats one category as its name, type and background colour in hexadecimal, so the
        // opened and offered lists can be compared as text.
        const auto described = [](const QString& name, int typeId, quint32 backColor) {
            return QStringLiteral("%1 %2 %3").arg(name).arg(typeId).arg(backColor, 0, 16);
        };
        QStringList opened;
        for (int i = 0; i < dm.AllCategories.Count(); ++i) {
            const TCategory* category = dm.AllCategories.Objects(i);
            opened << described(category->name, category->typeId, category->backcolor);
        }
        QStringList offered;
        // With the starter categories left out, offered stays empty, and the comparison then
        // demands an empty category list.
        if (starterCategories) {
            for (const StarterCategory& category : StarterCategories()) {
                // Every starter category must carry a background colour of its own rather than
                // clWindow; on failure, the message names the category.
                QVERIFY2(category.backColor != clWindow, qPrintable(category.name));
                offered << described(category.name, category.typeId, category.backColor);
            }
        }
        // Sorting makes the check ignore the order in which the categories are stored or listed.
        opened.sort();
        offered.sort();
        QCOMPARE(opened, offered);
        // Both kinds are there for the add panel's first entry.
        QCOMPARE(dm.CategoryList(1)->Count() > 2, starterCategories);
        QCOMPARE(dm.CategoryList(2)->Count() > 2, starterCategories);
    }

    void cancelledFirstRunEndsStartUpAndWritesNothing() {
        // No prepare callback is installed here, so the test depends on the fake's default answer
        // ending the first run.
        Tdm dm(*m_settings, dialogs());
        QVERIFY(!dm.Start());
        QCOMPARE(dialogs().prepareCalls, 1);
        QCOMPARE(dm.CurrentFile, nullptr);
        QCOMPARE(dm.BudgetFiles.Count(), 0);
        // A cancelled first run must not even create the settings file.
        QVERIFY(!QFile::exists(file(QStringLiteral("tallyvine.ini"))));
    }

    void protectedFileAsksUntilThePasswordIsRight_data() {
        QTest::addColumn<QStringList>("answers"); // typed passwords; the prompt is cancelled after the last
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<int>("refusedPrompts"); // prompts saying the password is wrong or the file damaged
        QTest::addColumn<int>("managerCalls");
        QTest::newRow("the right password connects") << QStringList{"s3cret"} << true << 1 << 0 << 0;
        // The empty answer is refused just like the wrong one: three prompts, the second and third
        // of them saying the password was refused.
        QTest::newRow("a wrong password asks again and the right one connects")
            << QStringList{"wrong", "", "s3cret"} << true << 3 << 2 << 0;
        QTest::newRow("cancelling the prompt leaves the file closed") << QStringList{} << false << 1 << 0 << 0;
        // One wrong answer, then the second prompt is cancelled: two prompts, one refused, and the
        // file manager is opened once.
        QTest::newRow("cancelling after a wrong password offers the file manager")
            << QStringList{"wrong"} << false << 2 << 1 << 1;
    }
    void protectedFileAsksUntilThePasswordIsRight() {
        QFETCH(QStringList, answers);
        QFETCH(bool, connected);
        QFETCH(int, prompts);
        QFETCH(int, refusedPrompts);
        QFETCH(int, managerCalls);
        BudgetFixtures::createBudget(file(QStringLiteral("locked.tvdb")), QStringLiteral("s3cret"));
        registerFiles({QStringLiteral("locked.tvdb")}, {QStringLiteral("Locked")}, QStringLiteral("locked.tvdb"));
        // The fake hands these out in order as the prompts appear, so they are queued before
        // Start.
        for (const QString& answer : answers)
            dialogs().passwordAnswers.push_back(answer);

        Tdm dm(*m_settings, dialogs());
        // The user leaves the file manager without choosing: the program ends.
        QCOMPARE(dm.Start(), managerCalls == 0);
        QCOMPARE(dm.IsConnected(), connected);
        QCOMPARE(dialogs().passwordPrompts, prompts);
        QCOMPARE(dialogs().refusedPasswordPrompts, refusedPrompts);
        QCOMPARE(dialogs().fileManagerCalls, managerCalls);
        // In every row where the protected file did not connect, the module must report a password
        // failure.
        QCOMPARE(dm.IsPasswordFailure(), !connected);
        QCOMPARE(dialogs().messages, QStringList());
        if (connected)
            QCOMPARE(dm.FilePassword, QStringLiteral("s3cret"));
    }

    // Both files share one password, yet moving to b.tvdb must prompt again and drop the password
    // typed for a.tvdb.
    void switchingFilesDoesNotReuseThePassword() {
        BudgetFixtures::createBudget(file(QStringLiteral("a.tvdb")), QStringLiteral("same"));
        BudgetFixtures::createBudget(file(QStringLiteral("b.tvdb")), QStringLiteral("same"));
        registerFiles({QStringLiteral("a.tvdb"), QStringLiteral("b.tvdb")}, {QStringLiteral("A"), QStringLiteral("B")},
                      QStringLiteral("a.tvdb"));
        dialogs().passwordAnswers.push_back(QStringLiteral("same"));
        Tdm dm(*m_settings, dialogs());
        QVERIFY(dm.Start());
        QCOMPARE(dialogs().passwordPrompts, 1);

        // The answer queue is empty, so the second prompt is cancelled: SwitchToFile fails, but B
        // still becomes the current file.
        QVERIFY(!dm.SwitchToFile(dm.BudgetFiles.Objects(1)));
        QCOMPARE(dialogs().passwordPrompts, 2);
        QCOMPARE(dm.CurrentFile->Alias, QStringLiteral("B"));
        QCOMPARE(dm.FilePassword, QString());

        dialogs().passwordAnswers.push_back(QStringLiteral("same"));
        // With a fresh answer queued, reopening the current file prompts a third time and
        // connects.
        dm.OpenCurrentFile();
        QVERIFY(dm.IsConnected());
        QCOMPARE(dialogs().passwordPrompts, 3);
        // Each prompt named the file it asked for.
        QCOMPARE(dialogs().passwordFiles, (QStringList{file(QStringLiteral("a.tvdb")), file(QStringLiteral("b.tvdb")),
                                                       file(QStringLiteral("b.tvdb"))}));
        // Reopening the same file keeps the password typed for it.
        dm.OpenCurrentFile();
        QVERIFY(dm.IsConnected());
        QCOMPARE(dialogs().passwordPrompts, 3);
    }

    void badFilesAreReportedAndLeftUnchanged_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a text file that is no database") << "text";
        QTest::newRow("a truncated database") << "truncated";
        QTest::newRow("a read-only database") << "readonly";
        QTest::newRow("a budget in a read-only folder") << "readonlyfolder";
        QTest::newRow("another program's file with a table of our name") << "foreign";
    }
    // Each row builds a file that cannot serve as a budget. It then expects one message naming the
    // file, no password prompt, the file's bytes unchanged and no journal left beside it.
    void badFilesAreReportedAndLeftUnchanged() {
        QFETCH(QString, kind);
        // The read-only-folder row places the file in a subfolder so that the folder's write
        // permission can be taken away.
        const QString name =
            kind == QLatin1String("readonlyfolder") ? QStringLiteral("locked/bad.tvdb") : QStringLiteral("bad.tvdb");
        const QString path = file(name);
        if (kind == QLatin1String("text")) {
            BudgetFixtures::writeBytes(path, "Date,Amount\n2024-01-01,12.50\n");
        } else if (kind == QLatin1String("readonlyfolder")) {
            QVERIFY(QDir().mkpath(file(QStringLiteral("locked"))));
            BudgetFixtures::createBudget(path);
            // Only owner read and execute remain: the file can still be read, but nothing can be
            // created or removed in the folder.
            QVERIFY(QFile::setPermissions(file(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));
        } else if (kind == QLatin1String("foreign")) {
            // A database with an application id set, WAL mode and a table named transactions like
            // a budget's, standing for another program's file.
            Connection::createEmpty(path);
            Connection other;
            other.open(path, QString());
            other.execute(QStringLiteral("PRAGMA application_id = 305419896; PRAGMA journal_mode = WAL; "
                                         "CREATE TABLE transactions (id INTEGER PRIMARY KEY, memo TEXT)"));
            other.close();
        } else {
            BudgetFixtures::createBudget(path);
            if (kind == QLatin1String("truncated")) {
                const QByteArray whole = BudgetFixtures::readBytes(path);
                // Keeps only the first half of the bytes, cutting the database off mid-file.
                BudgetFixtures::writeBytes(path, whole.left(whole.size() / 2));
            } else {
                // Read permission only, for everyone, so the file cannot be opened for writing but
                // its contents stay readable.
                QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            }
        }
        // Captured after setup and before Start, so any write by the module shows up in the
        // comparison at the end.
        const QByteArray before = BudgetFixtures::readBytes(path);
        registerFiles({name}, {QStringLiteral("Bad")}, name);

        {
            // Scoped so that the module is destroyed before the file's bytes and journal are
            // checked.
            Tdm dm(*m_settings, dialogs());
            // A bad file is reported but does not end start-up: Start still succeeds, the module
            // stays unconnected, and it is not a password failure.
            QVERIFY(dm.Start());
            QVERIFY(!dm.IsConnected());
            QVERIFY(!dm.IsPasswordFailure());
        }
        QCOMPARE(dialogs().messages.size(), 1);
        QVERIFY2(dialogs().messages.first().contains(QStringLiteral("bad.tvdb")),
                 qPrintable(dialogs().messages.first()));
        QCOMPARE(dialogs().passwordPrompts, 0);
        QCOMPARE(BudgetFixtures::readBytes(path), before);
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
        // Gives the folder its write permission back so that the temporary folder can be removed.
        QFile::setPermissions(file(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void unmarkedFilesAreChangedOnlyAfterConfirming_data() {
        QTest::addColumn<QString>("tables");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("connected");
        QTest::newRow("an older budget opens without asking")
            << "CREATE TABLE categories (catid INTEGER PRIMARY KEY, name TEXT(50))" << false << false << true;
        QTest::newRow("another tool's tables, confirmed")
            << "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)" << true << true << true;
        QTest::newRow("another tool's tables, declined")
            << "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)" << false << true << false;
        QTest::newRow("another tool's table named transactions in WAL mode, declined")
            << "CREATE TABLE transactions (id INTEGER PRIMARY KEY, memo TEXT, amount REAL); "
               "INSERT INTO transactions (memo, amount) VALUES ('rent', 700.5); PRAGMA journal_mode = WAL"
            << false << true << false;
        QTest::newRow("a table of ours beside another tool's, declined")
            << "CREATE TABLE categories (catid INTEGER PRIMARY KEY, name TEXT); CREATE TABLE photos (id INTEGER)"
            << false << true << false;
    }
    // Each row creates a plain database and lets the module open it; only the rows with tables
    // outside the budget's own expect the confirmation question.
    void unmarkedFilesAreChangedOnlyAfterConfirming() {
        QFETCH(QString, tables);
        QFETCH(bool, confirmed);
        QFETCH(bool, asked);
        QFETCH(bool, connected);
        const QString path = file(QStringLiteral("other.db"));
        Connection::createEmpty(path);
        {
            // Scoped so that this connection is gone before the bytes are read and the module
            // opens the file.
            Connection other;
            other.open(path, QString());
            other.execute(tables);
        }
        const QByteArray before = BudgetFixtures::readBytes(path);
        registerFiles({QStringLiteral("other.db")}, {QStringLiteral("Other")}, QStringLiteral("other.db"));
        // One answer for the single expected question; rows that should not ask leave it unused.
        dialogs().confirmAnswers.push_back(confirmed);

        {
            Tdm dm(*m_settings, dialogs());
            QVERIFY(dm.Start());
            QCOMPARE(dm.IsConnected(), connected);
            if (connected) {
                // Once the module has added its schema, the file carries the budget's application
                // id and the budget tables.
                QCOMPARE(dm.connection().applicationId(), BudgetApplicationId);
                QVERIFY(dm.connection().tableNames().contains(QStringLiteral("transactions")));
            }
        }
        QCOMPARE(dialogs().questions.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(
                dialogs().questions.first(),
                QStringLiteral("\"%1\" does not look like a Tallyvine budget; add the budget tables to it?").arg(path));
        QCOMPARE(dialogs().messages, QStringList());
        // A file left closed must stay byte for byte as it was before Start.
        if (!connected)
            QCOMPARE(BudgetFixtures::readBytes(path), before);
    }

    void failureWhileOpeningTheDefaultOffersTheFileManager_data() {
        QTest::addColumn<bool>("chooseAnother");
        QTest::newRow("another file is chosen and opened") << true;
        QTest::newRow("the manager is left: the program ends cleanly") << false;
    }
    // broken.tvdb opens as a database but holds a colour text that cannot be read, so opening the
    // default fails with a message and the file manager is offered.
    void failureWhileOpeningTheDefaultOffersTheFileManager() {
        QFETCH(bool, chooseAnother);
        // A colour text that is no colour, as another tool may have written it.
        BudgetFixtures::createBudget(file(QStringLiteral("broken.tvdb")));
        {
            // Scoped so that this connection closes before the module opens the same file.
            Connection other;
            other.open(file(QStringLiteral("broken.tvdb")), QString());
            other.execute(QStringLiteral("INSERT INTO categories (name, typeid, color, backcolor) "
                                         "VALUES ('Food', 1, 'clNoSuchColour', 'clWindow')"));
        }
        BudgetFixtures::createBudget(file(QStringLiteral("good.tvdb")));
        registerFiles({QStringLiteral("broken.tvdb"), QStringLiteral("good.tvdb")},
                      {QStringLiteral("Broken"), QStringLiteral("Good")}, QStringLiteral("broken.tvdb"));
        Tdm dm(*m_settings, dialogs());
        TBudgetFile* offered = nullptr;
        // Records the entry the manager is given, then picks good.tvdb, or nothing to end
        // start-up.
        dialogs().fileManager = [&](TBudgetFile* select) {
            offered = select;
            return chooseAnother ? dm.BudgetFiles.Objects(1) : nullptr;
        };

        // Leaving the manager ends start-up, so Start returns false in that row.
        QCOMPARE(dm.Start(), chooseAnother);
        QCOMPARE(dialogs().messages.size(), 1);
        // The message must quote the colour text that could not be read.
        QVERIFY2(dialogs().messages.first().contains(QStringLiteral("clNoSuchColour")),
                 qPrintable(dialogs().messages.first()));
        QCOMPARE(dialogs().fileManagerCalls, 1);
        QCOMPARE(offered, dm.BudgetFiles.Objects(0));
        QCOMPARE(dm.IsConnected(), chooseAnother);
        if (chooseAnother)
            QCOMPARE(dm.CurrentFileName(), file(QStringLiteral("good.tvdb")));
    }

    // Damages an encrypted budget so that even the right password is refused, and checks that the
    // file is never written.
    void damagedEncryptedFileSaysSoAfterARefusedPassword() {
        const QString path = file(QStringLiteral("locked.tvdb"));
        BudgetFixtures::createBudget(path, QStringLiteral("s3cret"));
        QByteArray bytes = BudgetFixtures::readBytes(path);
        // Flips bits in one byte near the start of the file; the fixed offset needs a file of at
        // least 101 bytes.
        bytes[100] = char(bytes[100] ^ 0x5A);
        BudgetFixtures::writeBytes(path, bytes);
        registerFiles({QStringLiteral("locked.tvdb")}, {QStringLiteral("Locked")}, QStringLiteral("locked.tvdb"));
        // Two right answers; the third prompt then finds the queue empty and is cancelled.
        dialogs().passwordAnswers = {QStringLiteral("s3cret"), QStringLiteral("s3cret")};

        Tdm dm(*m_settings, dialogs());
        QVERIFY(!dm.Start());
        // Three prompts: the first plain, the next two saying the password was refused or the file
        // is damaged; after the cancel the manager opens and is left, ending start-up.
        QCOMPARE(dialogs().passwordPrompts, 3);
        QCOMPARE(dialogs().refusedPasswordPrompts, 2);
        QCOMPARE(dialogs().fileManagerCalls, 1);
        QCOMPARE(BudgetFixtures::readBytes(path), bytes);
    }

    // No default is registered, so Start opens the manager, which picks a file that was never
    // created.
    void missingFileLeavesTheProgramUnconnectedSilently() {
        registerFiles({QStringLiteral("gone.tvdb")}, {QStringLiteral("Gone")});
        Tdm dm(*m_settings, dialogs());
        dialogs().fileManager = [&](TBudgetFile*) { return dm.BudgetFiles.Objects(0); };
        // Choosing a missing file is not an error: Start succeeds, the entry becomes current, no
        // message is shown and the file is not created.
        QVERIFY(dm.Start());
        QCOMPARE(dm.CurrentFile->Alias, QStringLiteral("Gone"));
        QVERIFY(!dm.IsConnected());
        QCOMPARE(dialogs().messages, QStringList());
        QCOMPARE(dialogs().passwordPrompts, 0);
        QVERIFY(!QFile::exists(file(QStringLiteral("gone.tvdb"))));
    }

    // Modified follows writes through the connection: only statements that change rows set it, and
    // a fresh Connect clears it.
    void changesSetModifiedAndConnectingClearsIt() {
        BudgetFixtures::createBudget(file(QStringLiteral("home.tvdb")));
        registerFiles({QStringLiteral("home.tvdb")}, {QStringLiteral("Home")}, QStringLiteral("home.tvdb"));
        Tdm dm(*m_settings, dialogs());
        QVERIFY(dm.Start());
        QVERIFY(!dm.Modified());
        // The test expects no category with catid -5, so this update changes no row.
        dm.connection().execute(QStringLiteral("UPDATE categories SET name = 'x' WHERE catid = -5"));
        QVERIFY2(!dm.Modified(), "a command that changed no rows is no change");
        dm.connection().execute(QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Food', 1)"));
        QVERIFY(dm.Modified());
        // Reconnecting to the same file resets the flag.
        dm.Connect();
        QVERIFY(dm.IsConnected());
        QVERIFY(!dm.Modified());
        // A store's write is seen by the same listener.
        dm.DeleteCategory(dm.QueryValue(QStringLiteral("SELECT catid FROM categories WHERE name = 'Food'")).toInt());
        QVERIFY(dm.Modified());
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
