#include "text/TypedDate.h"

#include <QList>
#include <QLocale>

namespace {

// A run of digits or of letters; everything else only separates them.
struct Token {
    bool number = false;
    QString text;
};

QList<Token> tokensOf(const QString& text) {
    QList<Token> tokens;
    bool separated = true;
    for (const QChar c : text) {
        const bool digit = c.isDigit();
        if (!digit && !c.isLetter()) {
            separated = true;
            continue;
        }
        if (separated || tokens.back().number != digit)
            tokens.append(Token{digit, QString()});
        tokens.back().text += c;
        separated = false;
    }
    return tokens;
}

int valueOf(const Token& token) {
    int value = 0;
    for (const QChar c : token.text)
        value = value * 10 + c.digitValue();
    return value;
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
    const int value = valueOf(token);
    if (token.text.size() == 4)
        return value;
    if (token.text.size() > 2)
        return 0;
    int year = thisYear / 100 * 100 + value;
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
    if (!day.number || !year.number || day.text.size() > 2)
        return QDate();
    const int fullYear = yearOf(year, thisYear);
    return fullYear > 0 ? QDate(fullYear, month, valueOf(day)) : QDate();
}

QDate fromNumbers(const QList<Token>& tokens, int thisYear) {
    // A year written first in four digits is an ISO date whatever the locale's order.
    const QString order = tokens[0].text.size() > 2 ? QStringLiteral("YMD") : localeOrder();
    const Token& month = tokens[order.indexOf(QLatin1Char('M'))];
    if (month.text.size() > 2)
        return QDate();
    return dateOf(tokens[order.indexOf(QLatin1Char('D'))], valueOf(month), tokens[order.indexOf(QLatin1Char('Y'))],
                  thisYear);
}

} // namespace

namespace TypedDate {

QDate read(const QString& text, const QDate& today) {
    const QList<Token> tokens = tokensOf(text);
    if (tokens.size() != 3)
        return QDate();
    const int thisYear = today.year();
    if (tokens[0].number && tokens[1].number && tokens[2].number)
        return fromNumbers(tokens, thisYear);
    if (!tokens[0].number) // "Dec 24, 2026"
        return dateOf(tokens[1], monthNamed(tokens[0].text), tokens[2], thisYear);
    if (!tokens[1].number) { // "24 Dec 2026", "2026 Dec 24"
        const bool yearFirst = tokens[0].text.size() > 2;
        return dateOf(tokens[yearFirst ? 2 : 0], monthNamed(tokens[1].text), tokens[yearFirst ? 0 : 2], thisYear);
    }
    return QDate();
}

} // namespace TypedDate
