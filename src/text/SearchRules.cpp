#include "text/SearchRules.h"

#include "text/Formats.h"

#include <QLocale>

#include <cmath>

namespace {

bool isBlank(QChar c) {
    return c.unicode() <= 0x20;
}

bool amountStartsWith(std::optional<double> amount, const QString& number) {
    return amount.has_value() && Formats::formatAmount(*amount, Formats::AmountFormat::Plain).startsWith(number);
}

bool matchesNumber(const QString& search, std::optional<double> inflow, std::optional<double> outflow) {
    const QString number = SearchNumberText(search);
    if (number.isEmpty())
        return false;
    // A null inflow does not stop the look at outflow.
    return amountStartsWith(inflow, number) || amountStartsWith(outflow, number);
}

bool amountStartsWith(Money amount, const QString& number) {
    return Formats::formatAmount(amount, Formats::AmountFormat::Plain).startsWith(number);
}

bool matchesNumber(const QString& search, Money inflow, Money outflow) {
    const QString number = SearchNumberText(search);
    return !number.isEmpty() && (amountStartsWith(inflow, number) || amountStartsWith(outflow, number));
}

// The texts stay Unicode: there is no 8-bit code page here, and converting to Latin-1 would turn every other
// character into '?', so that a search for '?' would find them all.
QString probeText(const QString& name, const QString& notes) {
    const QString separator = QStringLiteral("_@_");
    return LowerAsciiLetters(name + separator + notes) + separator;
}

} // namespace

QString LowerAsciiLetters(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return result;
}

QString NormalizeSearchText(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return LowerAsciiLetters(text.mid(first, last - first));
}

QString SearchNumberText(const QString& search) {
    // Group separators are no part of a number here, as in the "0.##" texts it is compared with.
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double number = locale.toDouble(search, &ok);
    if (!ok) {
        // A '.' typed where the locale has another decimal point still reads as one.
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        number = c.toDouble(search, &ok);
    }
    if (!ok || !std::isfinite(number))
        return QString();
    return Formats::formatAmount(number, Formats::AmountFormat::Plain);
}

bool MatchesSearch(const QString& search, const QString& name, const QString& notes, std::optional<double> inflow,
                   std::optional<double> outflow) {
    if (search.isEmpty() || probeText(name, notes).contains(search))
        return true;
    return matchesNumber(search, inflow, outflow);
}

bool MatchesSearch(const QString& search, const QString& name, const QString& notes, Money inflow, Money outflow) {
    if (search.isEmpty() || probeText(name, notes).contains(search))
        return true;
    return matchesNumber(search, inflow, outflow);
}

bool MatchesCategorySearch(const QString& search, const QString& name, std::optional<double> inflow,
                           std::optional<double> outflow) {
    if (search.isEmpty() || LowerAsciiLetters(name).contains(search))
        return true;
    return matchesNumber(search, inflow, outflow);
}

bool MatchesCategorySearch(const QString& search, const QString& name, Money inflow, Money outflow) {
    if (search.isEmpty() || LowerAsciiLetters(name).contains(search))
        return true;
    return matchesNumber(search, inflow, outflow);
}
