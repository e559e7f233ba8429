#include "text/TypedDate.h"

#include "text/Formats.h"

#include <QList>
#include <QLocale>

namespace {

// A run of digits or of letters; everything else only separates them. Some scripts write their digits outside
// the first plane, so the text is read by code points.
struct Token {
    bool number = false;
    QString text;
    int length = 0; // in characters
    int value = 0;  // of a number
};

QList<Token> tokensOf(const QString& text) {
    QList<Token> tokens;
    bool separated = true;
    for (const char32_t c : text.toUcs4()) {
        const bool digit = QChar::isDigit(c);
        if (!digit && !QChar::isLetter(c)) {
            separated = true;
            continue;
        }
        if (separated || tokens.back().number != digit)
            tokens.append(Token{digit, QString(), 0, 0});
        Token& token = tokens.back();
        token.text += QString::fromUcs4(&c, 1);
        ++token.length;
        if (digit)
            token.value = token.value * 10 + QChar::digitValue(c);
        separated = false;
    }
    return tokens;
}

QString lettersOf(const QString& name) {
    QString letters;
    for (const QChar c : name)
        if (c.isLetter())
            letters += c;
    return letters;
}

// The month a word names in one locale: a whole short or long name, or the start (three letters or more) of a
// long one; 0 when it names none or more than one.
int monthNamedIn(const QLocale& locale, const QString& word) {
    int found = 0;
    for (int month = 1; month <= 12; ++month) {
        bool names = false;
        for (const QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
            for (const QString& name : {locale.monthName(month, format), locale.standaloneMonthName(month, format)}) {
                const QString letters = lettersOf(name);
                names = names || letters.compare(word, Qt::CaseInsensitive) == 0 ||
                        (format == QLocale::LongFormat && word.size() >= 3 &&
                         letters.startsWith(word, Qt::CaseInsensitive));
            }
        }
        if (names) {
            if (found != 0 && found != month)
                return 0;
            found = month;
        }
    }
    return found;
}

// Month names in the user's language, and in English, which every user may type.
int monthNamed(const QString& word) {
    const int month = monthNamedIn(QLocale(), word);
    return month != 0 ? month : monthNamedIn(QLocale::c(), word);
}

// The year of up to two typed digits is the one nearest to this year; four digits are the year itself.
int yearOf(const Token& token, int thisYear) {
    if (token.length == 4)
        return token.value;
    if (token.length > 2)
        return 0;
    int year = thisYear / 100 * 100 + token.value;
    if (year > thisYear + 50)
        year -= 100;
    else if (year <= thisYear - 50)
        year += 100;
    return year;
}

// The order of day, month and year in the locale's short date format, as "DMY", "MDY" or "YMD".
QString localeOrder() {
    QString order;
    for (const QChar c : QLocale().dateFormat(QLocale::ShortFormat)) {
        const QChar part = c == QLatin1Char('d')   ? QLatin1Char('D')
                           : c == QLatin1Char('M') ? QLatin1Char('M')
                           : c == QLatin1Char('y') ? QLatin1Char('Y')
                                                   : QChar();
        if (!part.isNull() && !order.contains(part))
            order += part;
    }
    return order.size() == 3 ? order : QStringLiteral("MDY");
}

QDate dateOf(const Token& day, int month, const Token& year, int thisYear) {
    if (!day.number || !year.number || day.length > 2)
        return QDate();
    const int fullYear = yearOf(year, thisYear);
    return fullYear > 0 ? QDate(fullYear, month, day.value) : QDate();
}

QDate fromNumbers(const QList<Token>& tokens, int thisYear) {
    // A year written first in four digits is an ISO date whatever the locale's order.
    const QString order = tokens[0].length > 2 ? QStringLiteral("YMD") : localeOrder();
    const Token& month = tokens[order.indexOf(QLatin1Char('M'))];
    if (month.length > 2)
        return QDate();
    return dateOf(tokens[order.indexOf(QLatin1Char('D'))], month.value, tokens[order.indexOf(QLatin1Char('Y'))],
                  thisYear);
}

} // namespace

namespace TypedDate {

QDate read(const QString& text, const QDate& today) {
    // The shown form reads back in every locale, whatever its words and signs ("24.12.2026 г."); a year of
    // fewer digits is left to the rules below.
    const QDate shown = QLocale().toDate(text.trimmed(), Formats::shortDateFormat());
    if (shown.isValid() && shown.year() >= 1000)
        return shown;
    const QList<Token> tokens = tokensOf(text);
    if (tokens.size() != 3)
        return QDate();
    const int thisYear = today.year();
    if (tokens[0].number && tokens[1].number && tokens[2].number)
        return fromNumbers(tokens, thisYear);
    if (!tokens[0].number) // "Dec 24, 2026"
        return dateOf(tokens[1], monthNamed(tokens[0].text), tokens[2], thisYear);
    if (!tokens[1].number) { // "24 Dec 2026", "2026 Dec 24"
        const bool yearFirst = tokens[0].length > 2;
        return dateOf(tokens[yearFirst ? 2 : 0], monthNamed(tokens[1].text), tokens[yearFirst ? 0 : 2], thisYear);
    }
    return QDate();
}

} // namespace TypedDate
