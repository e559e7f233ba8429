/*
 * Checks the text produced by Formats for amounts, counts and dates. Each row sets the default
 * locale, and cleanup restores US English so later rows see English separators. Amounts are given
 * as Money units, with 10,000 units to one currency unit, and each one is checked both as Money
 * and as the same value converted to a double.
 */
#include "model/Money.h"
#include "text/Formats.h"

#include "TestSupport.h"

#include <QLocale>
#include <QTest>

using Formats::AmountFormat;

// Lets AmountFormat be used as a QTest data column.
Q_DECLARE_METATYPE(AmountFormat)

namespace {

QLocale german() {
    return QLocale(QLocale::German, QLocale::Germany);
}

QLocale english() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

class TestFormats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    void cleanup() { QLocale::setDefault(english()); }

    void amountTexts_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<AmountFormat>("format");
        QTest::addColumn<QString>("expected");

        const auto row = [](const char* name, qint64 units, AmountFormat format, const char* expected,
                            const QLocale& locale = english()) {
            QTest::newRow(name) << locale << units << format << QString::fromUtf8(expected);
        };
        // 12345675000 units is 1,234,567.5, and Grid shows it with group separators and two
        // decimals.
        row("grid amount has group separators and two decimals", 12345675000, AmountFormat::Grid, "1,234,567.50");
        row("grid shows a negative amount with a minus", -12345000, AmountFormat::Grid, "-1,234.50");
        // Grid leaves zero and anything that rounds to zero as empty text. -49 units is -0.0049,
        // so it also shows as empty rather than as -0.00.
        row("grid shows zero as empty text", 0, AmountFormat::Grid, "");
        row("grid shows an amount that rounds to zero as empty text", -49, AmountFormat::Grid, "");
        // 125050 units is 12.505, which rounds half away from zero to 12.51. The negative row goes
        // to -12.51.
        row("half a cent rounds away from zero", 125050, AmountFormat::Grid, "12.51");
        row("negative half a cent rounds away from zero", -125050, AmountFormat::Grid, "-12.51");
        row("just under half a cent rounds down", 125049, AmountFormat::Grid, "12.50");
        // Total and DaySummary show 0.00 where Grid would show nothing, and a tiny negative amount
        // gives no minus.
        row("totals panel shows zero as 0.00", 0, AmountFormat::Total, "0.00");
        row("totals panel rounds a tiny negative amount to 0.00", -49, AmountFormat::Total, "0.00");
        row("totals panel shows a negative total with a minus", -10000000, AmountFormat::Total, "-1,000.00");
        row("day summary shows zero as 0.00", 0, AmountFormat::DaySummary, "0.00");
        row("day summary shows a negative amount with a minus", -55000, AmountFormat::DaySummary, "-5.50");
        // Plain drops trailing zeros and group separators but still rounds to two decimals: 125550
        // units is 12.555, shown as 12.56.
        row("plain text drops a trailing zero", 1255000, AmountFormat::Plain, "125.5");
        row("plain text keeps two decimals", 125500, AmountFormat::Plain, "12.55");
        row("plain text of a whole amount has no decimal point", 3120000, AmountFormat::Plain, "312");
        row("plain text has no group separators", 12345675000, AmountFormat::Plain, "1234567.5");
        row("plain text rounds to two decimals", 125550, AmountFormat::Plain, "12.56");
        row("plain text of zero is 0", 0, AmountFormat::Plain, "0");
        row("plain text of a negative amount", -120000, AmountFormat::Plain, "-12");
        row("plain text of five cents keeps its zero", 500, AmountFormat::Plain, "0.05");
        row("German grid amount uses dot groups and a decimal comma", 12345675000, AmountFormat::Grid, "1.234.567,50",
            german());
        row("German plain text uses a decimal comma", 1255000, AmountFormat::Plain, "125,5", german());
    }
    void amountTexts() {
        QFETCH(QLocale, locale);
        QFETCH(qint64, units);
        QFETCH(AmountFormat, format);
        QFETCH(QString, expected);
        QLocale::setDefault(locale);
        QCOMPARE(Formats::formatAmount(Money::fromUnits(units), format), expected);
        // The double overload must give the same text as the Money overload for every row.
        QCOMPARE(Formats::formatAmount(Money::fromUnits(units).toDouble(), format), expected);
    }

    void doubleAmountsGoThroughExactUnits_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.125 rounds up to 0.13") << 0.125 << QStringLiteral("0.13");
        QTest::newRow("-0.125 rounds down to -0.13") << -0.125 << QStringLiteral("-0.13");
        // 0.1 + 0.2 is not exactly 0.3 in binary, and the row expects it to show as 0.30.
        QTest::newRow("a sum with binary error shows its cents") << (0.1 + 0.2) << QStringLiteral("0.30");
        // The row expects group separators even for an amount this large.
        QTest::newRow("an amount beyond Money keeps its groups")
            << 1.5e15 << QStringLiteral("1,500,000,000,000,000.00");
        // Values that are not finite give empty text.
        QTest::newRow("not a number is empty") << qQNaN() << QString();
        QTest::newRow("infinity is empty") << qInf() << QString();
    }
    void doubleAmountsGoThroughExactUnits() {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(Formats::formatAmount(amount, AmountFormat::Total), expected);
    }

    void countTexts_data() {
        QTest::addColumn<double>("count");
        QTest::addColumn<QString>("expected");
        // formatCount rounds to a whole number, away from zero on a half, with no group
        // separators. Anything that rounds to 0 gives empty text.
        QTest::newRow("a count shows as a whole number") << 12.0 << QStringLiteral("12");
        QTest::newRow("a count has no group separators") << 12345.0 << QStringLiteral("12345");
        QTest::newRow("a negative count has a minus") << -3.0 << QStringLiteral("-3");
        QTest::newRow("zero is empty") << 0.0 << QString();
        QTest::newRow("a half rounds away from zero") << 2.5 << QStringLiteral("3");
        QTest::newRow("a count that rounds to zero is empty") << 0.4 << QString();
    }
    void countTexts() {
        QFETCH(double, count);
        QFETCH(QString, expected);
        QCOMPARE(Formats::formatCount(count), expected);
    }

    void dateTexts_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        // Short dates follow the default locale's order and separators with a four-digit year, and
        // a null date gives empty text.
        QTest::newRow("US short date with a four-digit year")
            << english() << QDate(2024, 3, 5) << QStringLiteral("3/5/2024");
        QTest::newRow("German short date with a four-digit year")
            << german() << QDate(2024, 3, 5) << QStringLiteral("05.03.2024");
        QTest::newRow("a null date is empty") << english() << QDate() << QString();
    }
    void dateTexts() {
        QFETCH(QLocale, locale);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QLocale::setDefault(locale);
        QCOMPARE(Formats::formatDate(date), expected);
    }
};

// Runs the test without a GUI application.
QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
