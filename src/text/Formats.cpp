/*
 * Formats amounts, counts and dates for display in the default locale. A Money amount is rounded
 * to whole cents by roundToCents, turned into locale text by centsText, and given its sign by
 * formatAmount. The double overload narrows to Money first, or hands values too large for Money to
 * largeAmountText. The AmountFormat picks blank zero, group separators and trailing-zero trimming
 * through small helpers. Dates use the locale's short format with the year widened to four digits.
 */
#include "text/Formats.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

namespace Formats {

namespace {

constexpr qint64 UnitsPerCent = Money::Scale / 100;
// Beyond this a double does not fit Money's 64-bit units; such amounts are formatted as doubles.
constexpr double LargestMoney = 9.0e14;

// Integer division truncates toward zero, so rest has the sign of units. With 100 units per cent,
// 12350 gives 123 rest 50 and rounds up to 124, while -12350 gives -123 rest -50 and rounds down
// to -124.
qint64 roundToCents(Money amount) {
    const qint64 units = amount.units();
    const qint64 cents = units / UnitsPerCent;
    const qint64 rest = units % UnitsPerCent;
    if (rest >= UnitsPerCent / 2)
        return cents + 1;
    if (rest <= -UnitsPerCent / 2)
        return cents - 1;
    return cents;
}

QLocale numberLocale(bool groups) {
    QLocale locale;
    locale.setNumberOptions(groups ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return locale;
}

QString twoDigits(const QLocale& locale, qint64 value) {
    // Pads with the locale's own zero digit, so 5 becomes "05" in any digit set.
    return value < 10 ? locale.zeroDigit() + locale.toString(value) : locale.toString(value);
}

// The text of a non-negative number of cents.
QString centsText(qint64 cents, bool groups, bool plain) {
    const QLocale locale = numberLocale(groups);
    const qint64 whole = cents / 100;
    const qint64 fraction = cents % 100;
    QString text = locale.toString(whole);
    if (!plain)
        return text + locale.decimalPoint() + twoDigits(locale, fraction);
    // Plain drops trailing zeros: 31200 cents gives "312", 12550 gives "125.5", and 1205 keeps
    // "12.05".
    if (fraction == 0)
        return text;
    if (fraction % 10 == 0)
        return text + locale.decimalPoint() + locale.toString(fraction / 10);
    return text + locale.decimalPoint() + twoDigits(locale, fraction);
}

bool blankZero(AmountFormat format) {
    return format == AmountFormat::Grid;
}

bool groupsOf(AmountFormat format) {
    return format != AmountFormat::Plain;
}

// Amounts too large for Money: rounding of the double itself is good enough at that size.
QString largeAmountText(double amount, AmountFormat format) {
    const bool plain = format == AmountFormat::Plain;
    const QLocale locale = numberLocale(groupsOf(format));
    QString text = locale.toString(std::fabs(amount), 'f', 2);
    // Drops ".00" entirely; otherwise drops a single trailing zero, so ".50" becomes ".5".
    if (plain) {
        const QString zeros = locale.decimalPoint() + locale.zeroDigit() + locale.zeroDigit();
        if (text.endsWith(zeros))
            text.chop(zeros.size());
        else if (text.endsWith(locale.zeroDigit()))
            text.chop(locale.zeroDigit().size());
    }
    return amount < 0 ? QLatin1Char('-') + text : text;
}

} // namespace

QString formatAmount(Money amount, AmountFormat format) {
    const qint64 cents = roundToCents(amount);
    // Rounding comes before the test, so any amount that rounds to zero cents is blank in a grid
    // too.
    if (cents == 0 && blankZero(format))
        return QString();
    const QString text = centsText(std::llabs(cents), groupsOf(format), format == AmountFormat::Plain);
    return cents < 0 ? QLatin1Char('-') + text : text;
}

QString formatAmount(double amount, AmountFormat format) {
    if (!std::isfinite(amount))
        return QString();
    // Amounts at or above this threshold skip Money::fromDouble.
    if (std::fabs(amount) >= LargestMoney)
        return largeAmountText(amount, format);
    return formatAmount(Money::fromDouble(amount), format);
}

QString formatCount(double count) {
    if (!std::isfinite(count))
        return QString();
    // std::round takes halves away from zero; anything that rounds to zero is blank.
    const double whole = std::round(count);
    if (whole == 0.0)
        return QString();
    const QLocale locale = numberLocale(false);
    // Below the limit, the integer conversion is exact; above it, the double is printed with no
    // decimals.
    const QString text = std::fabs(whole) < LargestMoney ? locale.toString(static_cast<qint64>(std::fabs(whole)))
                                                         : locale.toString(std::fabs(whole), 'f', 0);
    return whole < 0 ? QLatin1Char('-') + text : text;
}

QString shortDateFormat() {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // A quote toggles literal mode; a doubled quote toggles twice, so the text that follows
        // still counts as format.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            result += c;
            ++i;
            continue;
        }
        // Only an unquoted 'y' starts a year run: "M/d/yy" becomes "M/d/yyyy", and "yyyy" stays as
        // it is.
        if (quoted || c != QLatin1Char('y')) {
            result += c;
            ++i;
            continue;
        }
        // A run of 'y' is the year; every length shows four digits here.
        while (i < format.size() && format.at(i) == QLatin1Char('y'))
            ++i;
        result += QStringLiteral("yyyy");
    }
    return result;
}

QString formatDate(const QDate& date) {
    return date.isValid() ? QLocale().toString(date, shortDateFormat()) : QString();
}

} // namespace Formats
