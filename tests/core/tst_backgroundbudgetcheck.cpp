/*
 * Tests that BackgroundBudgetCheck emits damageFound only for a damaged budget. A sound fixture
 * budget gives no signal, while one whose second page is overwritten gives exactly one signal
 * carrying the budget's path and a non-empty detail.
 */
#include "data/BackgroundBudgetCheck.h"
#include "data/Tdm.h"

#include "BudgetFixture.h"
#include "BudgetFixtures.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Overwrites the budget's second page, a page of its tables, with noise: the file still opens, its check fails.
void damageSecondPage(const QString& path) {
    QByteArray bytes = BudgetFixtures::readBytes(path);
    // The page size is the big-endian 16-bit value at bytes 16 and 17 of the engine's file header;
    // replacing pageSize bytes from offset pageSize covers exactly the second page.
    const int pageSize = (quint8(bytes.at(16)) << 8) | quint8(bytes.at(17));
    QVERIFY(bytes.size() >= 2 * pageSize);
    bytes.replace(pageSize, pageSize, QByteArray(pageSize, 'x'));
    BudgetFixtures::writeBytes(path, bytes);
}

} // namespace

class TestBackgroundBudgetCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void aSoundBudgetIsToldNothing() {
        BudgetFixture budget;
        BackgroundBudgetCheck check(budget.dm());
        QSignalSpy found(&check, &BackgroundBudgetCheck::damageFound);
        check.start();
        check.wait();
        // Processing events once delivers any signal still queued for the spy before the count is
        // taken.
        QCoreApplication::processEvents();
        QCOMPARE(found.count(), 0);
    }

    void damageIsToldWithTheBudgetsPath() {
        BudgetFixture budget;
        damageSecondPage(budget.budgetPath());
        BackgroundBudgetCheck check(budget.dm());
        QSignalSpy found(&check, &BackgroundBudgetCheck::damageFound);
        check.start();
        check.wait();
        // QTRY_COMPARE keeps processing events until the one signal arrives or it times out.
        QTRY_COMPARE(found.count(), 1);
        QCOMPARE(found.first().at(0).toString(), budget.budgetPath());
        QVERIFY(!found.first().at(1).toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBackgroundBudgetCheck)
#include "tst_backgroundbudgetcheck.moc"
