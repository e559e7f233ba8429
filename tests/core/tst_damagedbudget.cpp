/*
 * Checks that a budget file failing the engine's check opens for reading only, while a sound
 * budget goes through the normal approval path. In the damaged case due schedules are not offered,
 * the listener gets the path and the damage text, reads still work, and every write throws
 * ReadOnlyBudget. Each data row builds the budget in a fresh temporary directory and snapshots its
 * bytes. It then runs a data manager on the file inside a scope, so the manager is destroyed
 * before the file is compared with the snapshot.
 */
#include "data/Tdm.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "model/Clock.h"
#include "settings/SettingsStore.h"
#include "BudgetFixtures.h"
#include "FakeDialogs.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A budget that fails the engine's check opens for reading only: nothing is offered or written into it.
class TestDamagedBudget : public QObject {
    Q_OBJECT

private:
    // Recreated by init() for every test function, so each budget is built in an empty directory.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString budgetPath() const { return m_dir->filePath(QStringLiteral("home.tvdb")); }

    // A budget with a schedule due a week ago; damaged when asked.
    void makeBudget(bool damaged) {
        BudgetFixtures::createBudget(budgetPath());
        {
            // The braces end this connection before the file is damaged, so no setup connection is
            // alive during that step.
            Connection connection;
            connection.open(budgetPath(), QString());
            // The next date is written in ISO form, seven days before today, so the schedule is
            // already due when the data manager starts.
            connection.execute(QStringLiteral("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, "
                                              "notes, hold) VALUES ('%1', 3, 0, 500000, 0, 1, 'Rent', 0)")
                                   .arg(Clock::today().addDays(-7).toString(Qt::ISODate)));
        }
        if (damaged)
            BudgetFixtures::damageBudget(budgetPath());
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void aDamagedBudgetIsOfferedNothingAndTakesNoChange_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("a sound budget is offered its due schedules") << false;
        QTest::newRow("a damaged budget opens for reading only") << true;
    }
    void aDamagedBudgetIsOfferedNothingAndTakesNoChange() {
        QFETCH(bool, damaged);
        makeBudget(damaged);
        // Taken after any damage and before the data manager opens the file, so the final
        // comparison sees only what the manager itself writes.
        const QByteArray before = BudgetFixtures::readBytes(budgetPath());
        SettingsStore settings(m_dir->filePath(QStringLiteral("tallyvine.ini")));
        FakeDialogs dialogs;
        dialogs.approveOccurrences = [](TTransactionList&) { return true; };
        QStringList told;
        {
            Tdm dm(settings, dialogs);
            // Each report appends two entries, the path and then the damage text, which is why the
            // damaged case expects exactly two.
            dm.SetDamageListener([&](const QString& path, const QString& damage) { told << path << damage; });
            QVERIFY(dm.Start(budgetPath()));
            QVERIFY(dm.IsConnected());
            // The one due schedule gives a positive count only for the sound budget; the damaged
            // one returns zero without calling the dialog, as the next check confirms.
            QCOMPARE(dm.ApproveDueOccurrences(0) > 0, !damaged);
            QCOMPARE(dialogs.approveCalls, damaged ? 0 : 1);
            QCOMPARE(dm.connection().isReadOnly(), damaged);
            QCOMPARE(dm.IsConnected(), true);
            if (!damaged) {
                QCOMPARE(told, QStringList());
                // The sound budget returns here, so the byte comparison at the end runs only for
                // the damaged row.
                return;
            }
            QCOMPARE(told.size(), 2);
            QCOMPARE(told.first(), budgetPath());
            QCOMPARE(dm.Damage(), told.last());
            // The budget still reads, and every change is refused in words that name the damage.
            dm.RefreshScheduleList(0);
            QCOMPARE(dm.quSchedule.rowCount(), 1);
            TTransaction record;
            dm.FillTransaction(record, 1, QStringLiteral("Bread"), 2.5, 0, Clock::today());
            // The macro checks only the exception type; the call is repeated below so its message
            // can be read.
            QVERIFY_THROWS_EXCEPTION(ReadOnlyBudget, dm.AddTransaction(record));
            try {
                dm.AddTransaction(record);
            } catch (const ReadOnlyBudget& error) {
                QVERIFY2(error.message().contains(QStringLiteral("is damaged")), qPrintable(error.message()));
            }
        }
        // Checked after the manager's scope has ended, so nothing the manager does when it is
        // destroyed may change the file either.
        QCOMPARE(BudgetFixtures::readBytes(budgetPath()), before);
    }
};

QTEST_GUILESS_MAIN(TestDamagedBudget)
#include "tst_damagedbudget.moc"
