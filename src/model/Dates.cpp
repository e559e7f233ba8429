#include "model/Dates.h"

namespace Dates {

QString toIso(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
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
    return date.year() * 12 + date.month() - 1;
}

QDate fromMonthIndex(int index) {
    return QDate(index / 12, index % 12 + 1, 1);
}

} // namespace Dates
