/*
 * Checks that Money turns doubles into whole ten-thousandths held as 64-bit units, that sums of
 * those units stay exact, and that the Dates helpers map dates to month indexes and to four-digit
 * ISO text and back. Each *_data slot fills a table of named rows, and QtTest runs the slot of the
 * same name once per row, with QFETCH reading the columns by name.
 */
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
        // A unit is 0.0001, so 0.00005 is half a unit; expecting 1 rules out both truncation and
        // rounding half to even.
        QTest::newRow("half a unit rounds away from zero") << 0.00005 << qint64(1);
        QTest::newRow("negative half rounds away from zero") << -0.00005 << qint64(-1);
        // 12345678.99 times 10000 is 123456789900, beyond 32 bits, so the units must be 64-bit.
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
        // Each step adds 1000 units, reaching 10000 exactly, whereas adding the double 0.1 ten
        // times falls just short of 1.0.
        QCOMPARE(sum, Money::fromDouble(1.00));
        QCOMPARE(sum.toDouble(), 1.0);
    }

    void monthIndexRoundTrips() {
        const QDate date(2024, 2, 29);
        // The index is year*12 plus the zero-based month, so February 2024 is 24288 + 1; going
        // back gives the first of that month.
        QCOMPARE(Dates::monthIndex(date), 2024 * 12 + 1);
        QCOMPARE(Dates::fromMonthIndex(Dates::monthIndex(date)), QDate(2024, 2, 1));
        QCOMPARE(Dates::lastOfMonth(date), QDate(2024, 2, 29));
        QCOMPARE(Dates::fromIso(QStringLiteral("2024-03-05 14:00:00")), QDate(2024, 3, 5));
        QCOMPARE(Dates::toIso(QDate()), QString());
    }

    void isoTextPadsEveryPart_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("iso");
        QTest::newRow("month and day get their leading zeros") << QDate(2024, 3, 5) << QStringLiteral("2024-03-05");
        QTest::newRow("the year 1 has four digits") << QDate(1, 1, 1) << QStringLiteral("0001-01-01");
        QTest::newRow("the last day of the year 9999") << QDate(9999, 12, 31) << QStringLiteral("9999-12-31");
        QTest::newRow("a year of five digits has no ISO text") << QDate(10000, 1, 1) << QString();
        QTest::newRow("a year before the era has no ISO text") << QDate(-44, 3, 15) << QString();
    }
    void isoTextPadsEveryPart() {
        QFETCH(QDate, date);
        QFETCH(QString, iso);
        QCOMPARE(Dates::toIso(date), iso);
        if (!iso.isEmpty())
            QCOMPARE(Dates::fromIso(iso), date);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
