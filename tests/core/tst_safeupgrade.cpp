/*
 * Drives the data module's start on an older budget, on one whose upgrade is made to fail, and on
 * one marked newer than this build. Each test then checks the file on disk, the backups beside it
 * and the messages shown through FakeDialogs. An older budget is first copied to a file named
 * home_backup_version followed by its old version. SetUpgradeFailureHook makes a chosen upgrade
 * statement fail, and cleanup clears it so that no later test inherits it. Each test function gets
 * a fresh directory, settings file and fake dialogs from init.
 */
#include "data/Tdm.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "filecheck/SafeUpgrade.h"
#include "schema/ApplicationSchema.h"
#include "settings/SettingsStore.h"
#include "BudgetFixtures.h"
#include "FakeDialogs.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Gives the first column of the first row as an integer, or -1 when the query yields no row.
qint64 scalar(Connection& connection, const QString& sql) {
    Statement statement(connection, sql);
    return statement.step() ? statement.integer(0) : -1;
}

} // namespace

// A budget of an earlier version is backed up before its upgrade, which is all or nothing; a budget of a newer
// version is refused as it is.
class TestSafeUpgrade : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<FakeDialogs> m_dialogs;

    QString budgetPath() const { return m_dir->filePath(QStringLiteral("home.tvdb")); }

    QStringList upgradeBackups() const {
        // Backups are found by their name pattern in the budget's own directory.
        return QDir(m_dir->path()).entryList({QStringLiteral("home_backup_version*.tvdb")}, QDir::Files);
    }

    // Starts the data module on the budget; whether it opened.
    bool start() {
        // The module lives only for this call, so each start opens the budget anew.
        Tdm dm(*m_settings, *m_dialogs);
        return dm.Start(budgetPath()) && dm.IsConnected();
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("tallyvine.ini")));
        m_dialogs = std::make_unique<FakeDialogs>();
    }

    void cleanup() { SetUpgradeFailureHook({}); }

    void anOlderBudgetIsBackedUpWithItsVersionAndUpgraded() {
        BudgetFixtures::createOlderBudget(budgetPath());
        const QByteArray before = BudgetFixtures::readBytes(budgetPath());
        QVERIFY(start());
        QCOMPARE(m_dialogs->messages, QStringList());
        const QStringList backups = upgradeBackups();
        QCOMPARE(backups.size(), 1);
        // The backup name carries the old version, which is 0 for the older fixture.
        QVERIFY2(backups.first().startsWith(QStringLiteral("home_backup_version0_")), qPrintable(backups.first()));
        // The backup is the file as it was before the upgrade, byte for byte.
        QCOMPARE(BudgetFixtures::readBytes(m_dir->filePath(backups.first())), before);

        Connection upgraded;
        upgraded.open(budgetPath(), QString());
        // The upgraded file has the current schema version, the budget application id and the new
        // table, and the existing rows are carried over.
        QCOMPARE(scalar(upgraded, QStringLiteral("PRAGMA user_version")), qint64(BudgetSchemaVersion));
        QCOMPARE(upgraded.applicationId(), BudgetApplicationId);
        QVERIFY(upgraded.tableNames().contains(QStringLiteral("catimle")));
        QCOMPARE(scalar(upgraded, QStringLiteral("SELECT count(*) FROM transactions WHERE account IS NULL")), 2);
        QCOMPARE(scalar(upgraded, QStringLiteral("SELECT count(*) FROM schedule")), 1);
        upgraded.close();

        // Opened again, the budget is up to date: no second backup.
        QVERIFY(start());
        QCOMPARE(upgradeBackups(), backups);
    }

    void anUpgradeThatFailsLeavesTheOldFileAndItsBackup_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("the first new column") << QStringLiteral("ADD COLUMN reference");
        QTest::newRow("midway, after a column was added") << QStringLiteral("ADD COLUMN account");
        QTest::newRow("the new table") << QStringLiteral("CREATE INDEX vorder");
        QTest::newRow("the last step, the new version") << QStringLiteral("user_version");
    }
    void anUpgradeThatFailsLeavesTheOldFileAndItsBackup() {
        QFETCH(QString, failing);
        BudgetFixtures::createOlderBudget(budgetPath());
        const QByteArray before = BudgetFixtures::readBytes(budgetPath());
        // The hook sees the text of each upgrade statement and fails any statement that holds the
        // chosen words.
        SetUpgradeFailureHook([failing](const QString& statement) { return statement.contains(failing); });
        QVERIFY(!start());
        // Cleared at once, so the checks below run without it.
        SetUpgradeFailureHook({});
        QCOMPARE(m_dialogs->messages.size(), 1);
        const QString message = m_dialogs->messages.first();
        // The one message names both versions, says the file was restored from its backup, and
        // names the backup file.
        QVERIFY2(message.contains(QStringLiteral("from budget version 0 to %1 failed").arg(BudgetSchemaVersion)) &&
                     message.contains(QStringLiteral("put back as it was from its backup")),
                 qPrintable(message));
        // The restored budget is byte for byte the file as it was before the attempt.
        QCOMPARE(BudgetFixtures::readBytes(budgetPath()), before);
        const QStringList backups = upgradeBackups();
        QCOMPARE(backups.size(), 1);
        QVERIFY(message.contains(backups.first()));
        QCOMPARE(BudgetFixtures::readBytes(m_dir->filePath(backups.first())), before);
    }

    void aNewerBudgetIsRefusedUnchanged() {
        BudgetFixtures::createBudget(budgetPath());
        {
            Connection connection;
            connection.open(budgetPath(), QString());
            connection.execute(QStringLiteral("PRAGMA user_version = %1").arg(BudgetSchemaVersion + 1));
        }
        const QByteArray before = BudgetFixtures::readBytes(budgetPath());
        QVERIFY(!start());
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY2(m_dialogs->messages.first().contains(QStringLiteral("newer version of Tallyvine (budget version %1); "
                                                                     "this version reads budgets up to version %2")
                                                          .arg(BudgetSchemaVersion + 1)
                                                          .arg(BudgetSchemaVersion)),
                 qPrintable(m_dialogs->messages.first()));
        QCOMPARE(BudgetFixtures::readBytes(budgetPath()), before);
        // A refused budget gets no backup, so home.tvdb stays the only budget file.
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.tvdb")}, QDir::Files),
                 QStringList{QStringLiteral("home.tvdb")});
    }
};

QTEST_GUILESS_MAIN(TestSafeUpgrade)
#include "tst_safeupgrade.moc"
