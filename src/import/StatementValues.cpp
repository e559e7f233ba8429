/*
 * Turns the byte values of statement fields into program values: amounts as Money counted in
 * ten-thousandths, days from leading YYYYMMDD digits, and notes joined from a name and a memo.
 * ReadGroupedAmount strips blanks and thousands separators and hands a plain point-decimal number
 * to ReadStatementAmount, which does every sign, digit and rounding check.
 */
#include "StatementValues.h"

#include <QVarLengthArray>

namespace {

// Every control character and the space count as blank; bytes above 0x7F do not, as the byte is
// compared unsigned.
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// A decimal number of the characters, 0 when one of them is not a digit.
int digitsValue(QByteArrayView text) {
    // Empty text also gives 0, which QDate never takes as a month or day.
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<Money> ReadStatementAmount(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == '-' || text[begin] == '+'))
        negative = text[begin++] == '-';

    // Eighteen digits of ten-thousandths fit in 64 bits; no statement holds a larger amount.
    constexpr int MaxWholeDigits = 14;
    // units holds the digits read so far, without the separator: "-12.34567" gives 12, then 123456
    // after four decimals; the fifth digit, 7, sets roundUp, and the result is -123457, that is
    // -12.3457.
    qint64 units = 0;
    int wholeDigits = 0;
    int decimals = 0;
    bool separator = false;
    bool roundUp = false;
    for (qsizetype i = begin; i < end; ++i) {
        const char c = text[i];
        if (c == '.' || c == ',') {
            if (separator)
                return std::nullopt;
            separator = true;
        } else if (c >= '0' && c <= '9') {
            if (!separator) {
                if (++wholeDigits > MaxWholeDigits)
                    return std::nullopt;
                units = units * 10 + (c - '0');
            } else if (decimals < 4) {
                units = units * 10 + (c - '0');
                ++decimals;
            } else if (decimals++ == 4) {
                roundUp = c >= '5';
            }
        } else {
            return std::nullopt;
        }
    }
    // A sign or a separator alone ("-", ".") is no number; ".5" is, as 5000 units.
    if (wholeDigits == 0 && decimals == 0)
        return std::nullopt;
    // Fewer than four decimals are padded: "3.5" reads as 35, then 35000.
    for (int d = decimals; d < 4; ++d)
        units *= 10;
    if (roundUp)
        ++units;
    // The sign is applied after rounding, so a negative amount rounds away from zero as well.
    return Money::fromUnits(negative ? -units : units);
}

std::optional<Money> ReadGroupedAmount(QByteArrayView text) {
    // An amount is short: its copies stay on the stack.
    QVarLengthArray<char, 32> compact;
    for (const char c : text) {
        if (!isBlank(c))
            compact.append(c);
    }
    const QByteArrayView written(compact.constData(), compact.size());
    const qsizetype lastPoint = written.lastIndexOf('.');
    const qsizetype lastComma = written.lastIndexOf(',');
    // "1,234.56" has both, so the later point at index 5 is the decimal; "1,234" has one comma
    // with three digits after it, so it groups and decimal becomes -1; "12.5" keeps its point.
    qsizetype decimal = qMax(lastPoint, lastComma);
    if (decimal >= 0 && (lastPoint < 0 || lastComma < 0)) {
        const char separator = written[decimal];
        const bool grouping = written.count(separator) > 1 || written.size() - decimal - 1 == 3;
        if (grouping)
            decimal = -1;
    }
    QVarLengthArray<char, 32> plain;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c == '.' || c == ',') {
            // The decimal separator is always rewritten as a point: "1.234,56" reaches
            // ReadStatementAmount as "1234.56".
            if (i == decimal)
                plain.append('.');
            // A grouping separator stands between digits.
            else if (i == 0 || i + 1 == written.size() || written[i - 1] < '0' || written[i - 1] > '9')
                return std::nullopt;
        } else {
            plain.append(c);
        }
    }
    return ReadStatementAmount(QByteArrayView(plain.constData(), plain.size()));
}

// Bytes after the eighth are never read, so a time and zone after the day change nothing.
QDate ReadStatementDate(QByteArrayView text) {
    if (text.size() >= 8) {
        const QDate date(digitsValue(text.first(4)), digitsValue(text.sliced(4, 2)), digitsValue(text.sliced(6, 2)));
        if (date.isValid())
            return date;
    }
    return QDate();
}

QString StatementNotes(const QString& name, const QString& memo) {
    if (!name.isEmpty() && !memo.isEmpty())
        return name + QStringLiteral(": ") + memo;
    return name.isEmpty() ? memo : name;
}

QString StatementNotes(QByteArrayView name, QByteArrayView memo) {
    if (name.isEmpty() || memo.isEmpty())
        return QString::fromUtf8(name.isEmpty() ? memo : name);
    // Joined on the stack, then converted at once.
    QVarLengthArray<char, 512> joined;
    // The buffer stays on the stack up to 512 bytes and moves to the heap for a longer pair.
    joined.append(name.data(), name.size());
    joined.append(": ", 2);
    joined.append(memo.data(), memo.size());
    return QString::fromUtf8(QByteArrayView(joined.data(), joined.size()));
}
