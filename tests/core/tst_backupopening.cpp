/*
 * Checks that restoring an older budget backup through Tdm leaves the backup file byte for byte as
 * it was. The check is made right after RestoreDatabase and again after the restored budget has
 * been opened, upgraded, offered its due schedule and closed. Each data row runs in a fresh
 * temporary directory with the current budget, the backup and a settings file, while FakeDialogs
 * answers for the user and records its messages and approval calls.
 */
#include "data/Tdm.h"
#include "db/Connection.h"
#include "schema/ApplicationSchema.h"
#include "settings/SettingsStore.h"
#include "BudgetFixtures.h"
#include "FakeDialogs.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Restoring never opens the backup itself: it copies it first and opens the copy, so the backup keeps every byte.
class TestBackupOpening : public QObject {
    Q_OBJECT

private:
    // Replaced by init before every row, so no row sees files left by another.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString file(const QString& name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void restoringAnOlderBackupLeavesItAsItWas_data() {
        QTest::addColumn<bool>("approve");
        QTest::newRow("the restored budget's due schedule is declined") << false;
        QTest::newRow("the restored budget's due schedule is approved") << true;
    }
    void restoringAnOlderBackupLeavesItAsItWas() {
        QFETCH(bool, approve);
        const QString budget = file(QStringLiteral("home.tvdb"));
        BudgetFixtures::createBudget(budget);
        const QString backup = file(QStringLiteral("old_backup.tvdb"));
        BudgetFixtures::createOlderBudget(backup);
        // This snapshot is taken before Tdm exists, and it is compared once after the restore and
        // once after the copy is closed.
        const QByteArray before = BudgetFixtures::readBytes(backup);

        SettingsStore settings(file(QStringLiteral("tallyvine.ini")));
        FakeDialogs dialogs;
        dialogs.approveOccurrences = [approve](TTransactionList&) { return approve; };
        Tdm dm(settings, dialogs);
        QVERIFY(dm.Start(budget));
        QVERIFY(dm.RestoreDatabase(backup, budget));
        QCOMPARE(dialogs.messages, QStringList());
        QCOMPARE(BudgetFixtures::readBytes(backup), before);

        // The restored copy is the budget now: it is brought up to date and its schedules are offered.
        dm.OpenCurrentFile();
        QVERIFY(dm.IsConnected());
        // The count is above zero only when the dialog approved, and in both rows the dialog is
        // asked exactly once.
        QCOMPARE(dm.ApproveDueOccurrences(0) > 0, approve);
        QCOMPARE(dialogs.approveCalls, 1);
        QVERIFY(dm.connection().tableNames().contains(QStringLiteral("catimle")));
        QCOMPARE(dm.connection().applicationId(), BudgetApplicationId);
        dm.CloseDatabase();
        // Checking again after CloseDatabase catches any write made while the copy was open or
        // while it was being closed.
        QCOMPARE(BudgetFixtures::readBytes(backup), before);
    }
};

QTEST_GUILESS_MAIN(TestBackupOpening)
#include "tst_backupopening.moc"
