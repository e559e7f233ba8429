/*
 * Converts between QDate and ISO "YYYY-MM-DD" text, and computes month boundaries and a linear
 * month index. toIso formats through writeIso into a ten-character buffer; fromIso reads only the
 * first ten characters of its text.
 */
#include "model/Dates.h"

namespace Dates {

QString toIso(const QDate& date) {
    char buffer[10];
    // For a rejected date writeIso returns 0, so the buffer is never read and the result is an
    // empty text.
    return QString::fromLatin1(buffer, writeIso(date, buffer));
}

int writeIso(const QDate& date, char (&buffer)[10]) {
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    // The date is checked before any character is written, so a rejected date leaves the buffer
    // untouched.
    if (!date.isValid() || year < 1 || year > 9999)
        return 0;
    // Writes digits right to left with zero padding, so month 3 becomes "03" and year 987 becomes
    // "0987".
    auto put = [&buffer](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            buffer[at + i] = char('0' + value % 10);
    };
    put(0, year, 4);
    buffer[4] = '-';
    put(5, month, 2);
    buffer[7] = '-';
    put(8, day, 2);
    return 10;
}

QDate fromIso(const QString& text) {
    // Tolerate a time part written by other tools ("2024-03-05 14:00:00").
    return QDate::fromString(text.left(10), Qt::ISODate);
}

QDate firstOfMonth(const QDate& date) {
    return QDate(date.year(), date.month(), 1);
}

QDate lastOfMonth(const QDate& date) {
    return QDate(date.year(), date.month(), date.daysInMonth());
}

int monthIndex(const QDate& date) {
    // For example, March 2024 gives 2024 * 12 + 2 = 24290, and fromMonthIndex(24290) gives 2024
    // and 2 + 1, that is 2024-03-01.
    return date.year() * 12 + date.month() - 1;
}

QDate fromMonthIndex(int index) {
    return QDate(index / 12, index % 12 + 1, 1);
}

} // namespace Dates
