#include "model/Dates.h"
#include "model/Money.h"

#include <QTest>

class TestMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundsToTenThousandths_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("units");
        QTest::newRow("12.50 is 125000 units") << 12.50 << qint64(125000);
        QTest::newRow("0.1 has no binary error") << 0.1 << qint64(1000);
        QTest::newRow("half a unit rounds away from zero") << 0.00005 << qint64(1);
        QTest::newRow("negative half rounds away from zero") << -0.00005 << qint64(-1);
        QTest::newRow("large amount keeps cents") << 12345678.99 << qint64(123456789900);
    }
    void roundsToTenThousandths() {
        QFETCH(double, amount);
        QFETCH(qint64, units);
        QCOMPARE(Money::fromDouble(amount).units(), units);
    }

    void tenDimesMakeOneExactly() {
        Money sum;
        for (int i = 0; i < 10; ++i)
            sum += Money::fromDouble(0.10);
        QCOMPARE(sum, Money::fromDouble(1.00));
        QCOMPARE(sum.toDouble(), 1.0);
    }

    void monthIndexRoundTrips() {
        const QDate date(2024, 2, 29);
        QCOMPARE(Dates::monthIndex(date), 2024 * 12 + 1);
        QCOMPARE(Dates::fromMonthIndex(Dates::monthIndex(date)), QDate(2024, 2, 1));
        QCOMPARE(Dates::lastOfMonth(date), QDate(2024, 2, 29));
        QCOMPARE(Dates::fromIso(QStringLiteral("2024-03-05 14:00:00")), QDate(2024, 3, 5));
        QCOMPARE(Dates::toIso(QDate()), QString());
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
