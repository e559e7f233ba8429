#include "CsvValues.h"

#include <QLatin1StringView>
#include <QVarLengthArray>

#include <algorithm>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of a blank at at: a space or tab, or a no-break space in UTF-8 (U+00A0, U+202F) or Windows-1252 (A0).
int blankLength(QByteArrayView text, qsizetype at) {
    const char c = text[at];
    if (c == ' ' || c == '\t')
        return 1;
    if (c == '\xA0')
        return 1;
    if (c == '\xC2' && at + 1 < text.size() && text[at + 1] == '\xA0')
        return 2;
    if (c == '\xE2' && at + 2 < text.size() && text[at + 1] == '\x80' && text[at + 2] == '\xAF')
        return 3;
    return 0;
}

// The text around a number: blanks, one sign or a pair of brackets, and one currency symbol or code. Tells whether
// the text is only that and what sign it gives.
struct Surroundings {
    bool minus = false;
    bool open = false;  // "("
    bool close = false; // ")"
    bool sign = false;
    bool currency = false;

    // Takes the text; false when it holds anything else.
    bool take(QByteArrayView text) {
        qsizetype i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (const int blank = blankLength(text, i)) {
                i += blank;
            } else if (c == '-' || c == '+') {
                if (sign)
                    return false;
                sign = true;
                minus = c == '-';
                ++i;
            } else if (c == '(' || c == ')') {
                bool& bracket = c == '(' ? open : close;
                if (bracket)
                    return false;
                bracket = true;
                ++i;
            } else if (!currency && (c == '$' || static_cast<unsigned char>(c) >= 0x80 || isLetter(c))) {
                // A symbol (any non-ASCII character, as "€" or "£", or "$") or a code of two or three letters with
                // an optional point ("EUR", "kr", "Fr.").
                currency = true;
                qsizetype end = i;
                if (isLetter(c)) {
                    while (end < text.size() && isLetter(text[end]))
                        ++end;
                    if (end - i < 2 || end - i > 3)
                        return false;
                    if (end < text.size() && text[end] == '.')
                        ++end;
                } else if (c == '$') {
                    ++end;
                } else {
                    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80 &&
                           blankLength(text, end) == 0)
                        ++end;
                }
                i = end;
            } else {
                return false;
            }
        }
        return true;
    }
};

// The numbers of a date field and how many digits each has, before the order is known.
struct DateParts {
    bool read = false; // three numbers, or eight digits together
    int numbers[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
};

DateParts dateParts(QByteArrayView text) {
    text = text.trimmed();
    DateParts parts;
    int part = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            if (++parts.digits[part] > 8)
                return parts;
            parts.numbers[part] = parts.numbers[part] * 10 + (c - '0');
        } else if ((c == '.' || c == '/' || c == '-' || c == ' ') && parts.digits[part] > 0 && part < 2) {
            ++part;
        } else {
            break;
        }
    }
    // Whatever follows the date is a time: "31.12.2024 14:30", "2024-12-31T14:30:00".
    if (i < text.size() && text[i] != ' ' && text[i] != 'T')
        return parts;
    if (part == 0 && parts.digits[0] == 8) {
        parts.read = true;
        return parts;
    }
    parts.read = part == 2 && parts.digits[2] > 0 && parts.digits[0] <= 4 && parts.digits[1] <= 2;
    return parts;
}

// A day as its year, month and day numbers, which need not make a valid day.
struct DayNumbers {
    int year = 0;
    int month = 0;
    int day = 0;

    // QDate::isValid for the years a date field can give (0 to 9999; there is no year 0), told without a call.
    bool isValid() const {
        static constexpr int monthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (year <= 0 || month < 1 || month > 12 || day < 1)
            return false;
        const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        return day <= monthLengths[month - 1] + (month == 2 && leap ? 1 : 0);
    }
    QDate date() const { return QDate(year, month, day); }
};

// Sets the numbers of the day the parts give in the order; false when they have no form of that order.
bool dayInOrder(const DateParts& parts, CsvDateOrder order, DayNumbers& day) {
    if (!parts.read)
        return false;
    const int* numbers = parts.numbers;
    const int* digits = parts.digits;
    if (digits[1] == 0) {
        // Eight digits together.
        const int all = numbers[0];
        if (order == CsvDateOrder::YearMonthDay) {
            day = {all / 10000, all / 100 % 100, all % 100};
            return true;
        }
        const int first = all / 1000000;
        const int second = all / 10000 % 100;
        const int year = all % 10000;
        day = order == CsvDateOrder::DayMonthYear ? DayNumbers{year, second, first} : DayNumbers{year, first, second};
        return true;
    }
    if (order == CsvDateOrder::YearMonthDay) {
        day = {numbers[0], numbers[1], numbers[2]};
        return digits[0] == 4 && digits[2] <= 2;
    }
    if (digits[0] > 2 || (digits[2] != 2 && digits[2] != 4))
        return false;
    const int year = digits[2] == 4 ? numbers[2] : numbers[2] < 70 ? 2000 + numbers[2] : 1900 + numbers[2];
    day = order == CsvDateOrder::DayMonthYear ? DayNumbers{year, numbers[1], numbers[0]}
                                              : DayNumbers{year, numbers[0], numbers[1]};
    return true;
}

// The bytes from the first to the last digit of a field, as runs of digits and the separators between them: '.',
// ',', '\'', ' ' for a blank (no-break ones too, of any length) and 'x' for anything else. A run of digits is 'd'.
struct AmountTokens {
    QVarLengthArray<char, 16> kinds;
    QVarLengthArray<int, 16> digits;

    explicit AmountTokens(QByteArrayView body) {
        for (qsizetype i = 0; i < body.size();) {
            if (isDigit(body[i])) {
                qsizetype end = i;
                while (end < body.size() && isDigit(body[end]))
                    ++end;
                add('d', int(end - i));
                i = end;
            } else if (const int blank = blankLength(body, i)) {
                add(' ', 0);
                i += blank;
            } else {
                const char c = body[i];
                add(c == '.' || c == ',' || c == '\'' ? c : 'x', 0);
                ++i;
            }
        }
    }
    void add(char kind, int count) {
        kinds.append(kind);
        digits.append(count);
    }

    // ReadCsvAmount's reading of the digits and separators in the format, told without computing the amount.
    bool readIn(CsvNumberFormat format, bool leadingDecimal) const {
        constexpr int MaxWholeDigits = 14;
        int wholeDigits = 0;
        int groupDigits = -1;
        bool separator = leadingDecimal;
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            const char kind = kinds[i];
            if (kind == 'd') {
                if (!separator) {
                    wholeDigits += digits[i];
                    if (wholeDigits > MaxWholeDigits)
                        return false;
                    if (groupDigits >= 0)
                        groupDigits += digits[i];
                }
            } else if (kind == format.decimal) {
                if (separator || (groupDigits >= 0 && groupDigits != 3))
                    return false;
                separator = true;
            } else {
                const bool badGroup = groupDigits >= 0 ? groupDigits != 3 : wholeDigits > 3;
                if (kind == 'x' || kind != format.thousands || separator || wholeDigits == 0 || badGroup)
                    return false;
                groupDigits = 0;
            }
        }
        return groupDigits < 0 || separator || groupDigits == 3;
    }
};

// The text before the first digit and after the last one reads as surroundings of a number.
bool surrounds(QByteArrayView before, QByteArrayView after) {
    Surroundings around;
    return around.take(before) && around.take(after) && around.open == around.close && !(around.open && around.sign);
}

} // namespace

QString CsvNumberFormatName(CsvNumberFormat format) {
    QString name = QStringLiteral("1");
    if (format.thousands == ' ')
        name += QChar(0x2009);
    else if (format.thousands != '\0')
        name += QLatin1Char(format.thousands);
    return name + QStringLiteral("234") + QLatin1Char(format.decimal) + QStringLiteral("56");
}

std::optional<Money> ReadCsvAmount(QByteArrayView text, CsvNumberFormat format) {
    qsizetype first = 0;
    while (first < text.size() && !isDigit(text[first]))
        ++first;
    if (first == text.size())
        return std::nullopt;
    qsizetype last = text.size() - 1;
    while (!isDigit(text[last]))
        --last;
    // A number may start with its decimal separator (".50").
    if (first > 0 && text[first - 1] == format.decimal)
        --first;

    Surroundings around;
    if (!around.take(text.first(first)) || !around.take(text.sliced(last + 1)) || around.open != around.close ||
        (around.open && around.sign))
        return std::nullopt;

    // Eighteen digits of ten-thousandths fit in 64 bits; no statement holds a larger amount.
    constexpr int MaxWholeDigits = 14;
    qint64 units = 0;
    int wholeDigits = 0;
    int groupDigits = -1; // digits since the last thousands separator, -1 before the first one
    int decimals = 0;
    bool separator = false;
    bool roundUp = false;
    for (qsizetype i = first; i <= last;) {
        const char c = text[i];
        if (isDigit(c)) {
            if (!separator) {
                if (++wholeDigits > MaxWholeDigits)
                    return std::nullopt;
                if (groupDigits >= 0)
                    ++groupDigits;
                units = units * 10 + (c - '0');
            } else if (decimals < 4) {
                units = units * 10 + (c - '0');
                ++decimals;
            } else if (decimals++ == 4) {
                roundUp = c >= '5';
            }
            ++i;
        } else if (c == format.decimal) {
            if (separator || (groupDigits >= 0 && groupDigits != 3))
                return std::nullopt;
            separator = true;
            ++i;
        } else {
            const int blank = format.thousands == ' ' ? blankLength(text, i) : 0;
            const bool badGroup = groupDigits >= 0 ? groupDigits != 3 : wholeDigits > 3;
            if ((blank == 0 && c != format.thousands) || format.thousands == '\0' || separator || wholeDigits == 0 ||
                badGroup)
                return std::nullopt;
            groupDigits = 0;
            i += blank > 0 ? blank : 1;
        }
    }
    if (groupDigits >= 0 && !separator && groupDigits != 3)
        return std::nullopt;
    for (int d = decimals; d < 4; ++d)
        units *= 10;
    if (roundUp)
        ++units;
    const bool negative = around.minus || around.open;
    return Money::fromUnits(negative ? -units : units);
}

std::array<bool, CsvNumberFormats.size()> CsvAmountFormatsOf(QByteArrayView text) {
    std::array<bool, CsvNumberFormats.size()> reads{};
    qsizetype first = 0;
    while (first < text.size() && !isDigit(text[first]))
        ++first;
    if (first == text.size())
        return reads;
    qsizetype last = text.size() - 1;
    while (!isDigit(text[last]))
        --last;
    const AmountTokens tokens(text.sliced(first, last + 1 - first));
    const QByteArrayView after = text.sliced(last + 1);
    const bool around = surrounds(text.first(first), after);
    // A separator just before the first digit is the decimal separator of the formats that have it (".50").
    const char lead = first > 0 ? text[first - 1] : '\0';
    const bool aroundLead = first > 0 && surrounds(text.first(first - 1), after);
    for (size_t i = 0; i < CsvNumberFormats.size(); ++i) {
        const CsvNumberFormat format = CsvNumberFormats[i];
        const bool leadingDecimal = lead == format.decimal;
        reads[i] = (leadingDecimal ? aroundLead : around) && tokens.readIn(format, leadingDecimal);
    }
    return reads;
}

QString CsvDateOrderName(CsvDateOrder order) {
    switch (order) {
    case CsvDateOrder::DayMonthYear:
        return QStringLiteral("day-month-year");
    case CsvDateOrder::MonthDayYear:
        return QStringLiteral("month-day-year");
    case CsvDateOrder::YearMonthDay:
        return QStringLiteral("year-month-day (ISO)");
    }
    return QString();
}

QString CsvDateOrderKey(CsvDateOrder order) {
    switch (order) {
    case CsvDateOrder::DayMonthYear:
        return QStringLiteral("dmy");
    case CsvDateOrder::MonthDayYear:
        return QStringLiteral("mdy");
    case CsvDateOrder::YearMonthDay:
        return QStringLiteral("ymd");
    }
    return QString();
}

std::optional<CsvDateOrder> CsvDateOrderOfKey(const QString& key) {
    for (const CsvDateOrder order : CsvDateOrders) {
        if (key.compare(CsvDateOrderKey(order), Qt::CaseInsensitive) == 0)
            return order;
    }
    return std::nullopt;
}

QDate ReadCsvDate(QByteArrayView text, CsvDateOrder order) {
    DayNumbers day;
    return dayInOrder(dateParts(text), order, day) ? day.date() : QDate();
}

std::array<bool, CsvDateOrders.size()> CsvDateOrderFits(QByteArrayView text) {
    const DateParts parts = dateParts(text);
    std::array<bool, CsvDateOrders.size()> fits{};
    for (size_t i = 0; i < CsvDateOrders.size(); ++i) {
        DayNumbers day;
        fits[i] = dayInOrder(parts, CsvDateOrders[i], day) && day.isValid();
    }
    return fits;
}

std::optional<bool> ReadCsvDebit(QByteArrayView text) {
    static const char* const debits[] = {"D", "DR", "DB", "DBIT", "DEBIT", "S", "SOLL", "AF", "-", "OUT"};
    static const char* const credits[] = {"C", "CR", "CRDT", "CREDIT", "H", "HABEN", "BIJ", "+", "IN"};
    // No mark is longer than six letters or holds a digit: amounts and longer texts are passed over at once.
    const QByteArrayView word = text.trimmed();
    if (word.isEmpty() || word.size() > 6 || std::any_of(word.begin(), word.end(), isDigit))
        return std::nullopt;
    const QLatin1StringView latin(word);
    for (const char* debit : debits) {
        if (latin.compare(QLatin1StringView(debit), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char* credit : credits) {
        if (latin.compare(QLatin1StringView(credit), Qt::CaseInsensitive) == 0)
            return false;
    }
    return std::nullopt;
}
