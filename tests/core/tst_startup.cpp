#include "BudgetFixtures.h"
#include "data/Tdm.h"
#include "FakeDialogs.h"
#include "settings/SettingsStore.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestStartup : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    FakeDialogs* m_dialogs = nullptr;
    std::unique_ptr<FakeDialogs> m_dialogsOwner;

    QString file(const QString& name) const { return m_dir->filePath(name); }

    // Registers the files in order under the given aliases; the default is set when given.
    void registerFiles(const QStringList& names, const QStringList& aliases, const QString& defaultName = {}) {
        for (int i = 0; i < names.size(); ++i) {
            m_settings->WriteString(QStringLiteral("BudgetFile\\%1\\FileName").arg(i), file(names.at(i)));
            m_settings->WriteString(QStringLiteral("BudgetFile\\%1\\Alias").arg(i), aliases.at(i));
        }
        m_settings->WriteInteger(QStringLiteral("DBFiles\\Count"), int(names.size()));
        if (!defaultName.isEmpty())
            m_settings->WriteString(QStringLiteral("DB"), file(defaultName));
    }

    FakeDialogs& dialogs() { return *m_dialogs; }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = std::make_unique<SettingsStore>(file(QStringLiteral("tallyvine.ini")));
        m_dialogsOwner = std::make_unique<FakeDialogs>();
        m_dialogs = m_dialogsOwner.get();
    }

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
        QVERIFY(!dm.Modified);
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
        dialogs().fileManager = [&](TBudgetFile*) { return choice < 0 ? nullptr : dm.BudgetFiles.Objects(choice); };

        QCOMPARE(dm.Start(), choice >= 0);
        QCOMPARE(dialogs().fileManagerCalls, 1);
        QCOMPARE(dialogs().fileManagerSelection, nullptr);
        QCOMPARE(dialogs().prepareCalls, 0);
        QCOMPARE(dm.IsConnected(), choice >= 0);
        if (choice >= 0)
            QCOMPARE(dm.CurrentFile->Alias, QStringLiteral("B"));
        else
            QCOMPARE(dm.CurrentFile, nullptr);
        // The default key is the manager's business, not start-up's.
        QCOMPARE(m_settings->ReadString(QStringLiteral("DB")), file(QStringLiteral("deleted.tvdb")));
        QCOMPARE(dm.BudgetFiles.Count(), 2);
    }

    void firstRunCreatesRegistersAndOpensTheNewFile() {
        Tdm dm(*m_settings, dialogs());
        // A fresh account: the Documents folder of the proposal does not exist yet.
        const QString created = file(QStringLiteral("Documents/first.tvdb"));
        dialogs().prepareBudgetFile = [&](TBudgetFile& prepared, int) {
            prepared.FileName = created;
            prepared.Alias = QStringLiteral("My Finances");
            return dm.CreateDatabase(prepared.FileName);
        };
        QVERIFY(dm.Start());
        QCOMPARE(dialogs().prepareCalls, 1);
        QCOMPARE(dialogs().lastPrepareMode, 1);
        QCOMPARE(dialogs().fileManagerCalls, 0);
        QCOMPARE(dm.BudgetFiles.Count(), 1);
        QCOMPARE(dm.CurrentFile, dm.BudgetFiles.Objects(0));
        QVERIFY(dm.IsConnected());
        // The schema check gave the empty file its tables.
        QVERIFY(dm.connection().tableNames().contains(QStringLiteral("transactions")));
        SettingsStore reread(file(QStringLiteral("tallyvine.ini")));
        QCOMPARE(reread.ReadInteger(QStringLiteral("DBFiles\\Count")), 1);
        QCOMPARE(reread.ReadString(QStringLiteral("BudgetFile\\0\\FileName")), created);
        QCOMPARE(reread.ReadString(QStringLiteral("BudgetFile\\0\\Alias")), QStringLiteral("My Finances"));
        QCOMPARE(reread.ReadString(QStringLiteral("DB")), created);
    }

    void cancelledFirstRunEndsStartUpAndWritesNothing() {
        Tdm dm(*m_settings, dialogs());
        QVERIFY(!dm.Start());
        QCOMPARE(dialogs().prepareCalls, 1);
        QCOMPARE(dm.CurrentFile, nullptr);
        QCOMPARE(dm.BudgetFiles.Count(), 0);
        QVERIFY(!QFile::exists(file(QStringLiteral("tallyvine.ini"))));
    }

    void protectedFileAsksUntilThePasswordIsRight_data() {
        QTest::addColumn<QStringList>("answers"); // typed passwords; the prompt is cancelled after the last
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("prompts");
        QTest::newRow("the right password connects") << QStringList{"s3cret"} << true << 1;
        QTest::newRow("a wrong password asks again and the right one connects")
            << QStringList{"wrong", "", "s3cret"} << true << 3;
        QTest::newRow("cancelling the prompt leaves the file closed") << QStringList{} << false << 1;
        QTest::newRow("cancelling after a wrong password leaves the file closed") << QStringList{"wrong"} << false << 2;
    }
    void protectedFileAsksUntilThePasswordIsRight() {
        QFETCH(QStringList, answers);
        QFETCH(bool, connected);
        QFETCH(int, prompts);
        BudgetFixtures::createBudget(file(QStringLiteral("locked.tvdb")), QStringLiteral("s3cret"));
        registerFiles({QStringLiteral("locked.tvdb")}, {QStringLiteral("Locked")}, QStringLiteral("locked.tvdb"));
        for (const QString& answer : answers)
            dialogs().passwordAnswers.push_back(answer);

        Tdm dm(*m_settings, dialogs());
        QVERIFY(dm.Start());
        QCOMPARE(dm.IsConnected(), connected);
        QCOMPARE(dialogs().passwordPrompts, prompts);
        QCOMPARE(dm.IsPasswordFailure(), !connected);
        QCOMPARE(dialogs().messages, QStringList());
        if (connected)
            QCOMPARE(dm.FilePassword, QStringLiteral("s3cret"));
    }

    void switchingFilesDoesNotReuseThePassword() {
        BudgetFixtures::createBudget(file(QStringLiteral("a.tvdb")), QStringLiteral("same"));
        BudgetFixtures::createBudget(file(QStringLiteral("b.tvdb")), QStringLiteral("same"));
        registerFiles({QStringLiteral("a.tvdb"), QStringLiteral("b.tvdb")}, {QStringLiteral("A"), QStringLiteral("B")},
                      QStringLiteral("a.tvdb"));
        dialogs().passwordAnswers.push_back(QStringLiteral("same"));
        Tdm dm(*m_settings, dialogs());
        QVERIFY(dm.Start());
        QCOMPARE(dialogs().passwordPrompts, 1);

        QVERIFY(!dm.SwitchToFile(dm.BudgetFiles.Objects(1)));
        QCOMPARE(dialogs().passwordPrompts, 2);
        QCOMPARE(dm.CurrentFile->Alias, QStringLiteral("B"));
        QCOMPARE(dm.FilePassword, QString());

        dialogs().passwordAnswers.push_back(QStringLiteral("same"));
        dm.OpenCurrentFile();
        QVERIFY(dm.IsConnected());
        QCOMPARE(dialogs().passwordPrompts, 3);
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
    }
    void badFilesAreReportedAndLeftUnchanged() {
        QFETCH(QString, kind);
        const QString path = file(QStringLiteral("bad.tvdb"));
        if (kind == QLatin1String("text")) {
            BudgetFixtures::writeBytes(path, "Date,Amount\n2024-01-01,12.50\n");
        } else {
            BudgetFixtures::createBudget(path);
            if (kind == QLatin1String("truncated")) {
                const QByteArray whole = BudgetFixtures::readBytes(path);
                BudgetFixtures::writeBytes(path, whole.left(whole.size() / 2));
            } else {
                QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            }
        }
        const QByteArray before = BudgetFixtures::readBytes(path);
        registerFiles({QStringLiteral("bad.tvdb")}, {QStringLiteral("Bad")}, QStringLiteral("bad.tvdb"));

        {
            Tdm dm(*m_settings, dialogs());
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
    }

    void missingFileLeavesTheProgramUnconnectedSilently() {
        registerFiles({QStringLiteral("gone.tvdb")}, {QStringLiteral("Gone")});
        Tdm dm(*m_settings, dialogs());
        dialogs().fileManager = [&](TBudgetFile*) { return dm.BudgetFiles.Objects(0); };
        QVERIFY(dm.Start());
        QCOMPARE(dm.CurrentFile->Alias, QStringLiteral("Gone"));
        QVERIFY(!dm.IsConnected());
        QCOMPARE(dialogs().messages, QStringList());
        QCOMPARE(dialogs().passwordPrompts, 0);
        QVERIFY(!QFile::exists(file(QStringLiteral("gone.tvdb"))));
    }

    void changesSetModifiedAndConnectingClearsIt() {
        BudgetFixtures::createBudget(file(QStringLiteral("home.tvdb")));
        registerFiles({QStringLiteral("home.tvdb")}, {QStringLiteral("Home")}, QStringLiteral("home.tvdb"));
        Tdm dm(*m_settings, dialogs());
        QVERIFY(dm.Start());
        QVERIFY(!dm.Modified);
        dm.connection().execute(QStringLiteral("UPDATE categories SET name = 'x' WHERE catid = -5"));
        QVERIFY2(!dm.Modified, "a command that changed no rows is no change");
        dm.connection().execute(QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Food', 1)"));
        QVERIFY(dm.Modified);
        dm.Connect();
        QVERIFY(dm.IsConnected());
        QVERIFY(!dm.Modified);
        // A store's write is seen by the same listener.
        dm.DeleteCategory(dm.QueryValue(QStringLiteral("SELECT catid FROM categories WHERE name = 'Food'")).toInt());
        QVERIFY(dm.Modified);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
