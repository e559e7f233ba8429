#pragma once

#include <QDate>
#include <QString>

// Whole days as the budget file stores them: ISO text "YYYY-MM-DD". A missing date is a null QDate and is
// stored as NULL.
namespace Dates {

QString toIso(const QDate& date);
// The ISO text of a date of the years 1 to 9999 written into buffer, without a terminating zero; returns its
// length: 10, or 0 for a null date or one outside those years (as toIso gives an empty text for them).
int writeIso(const QDate& date, char (&buffer)[10]);
QDate fromIso(const QString& text);

QDate firstOfMonth(const QDate& date);
QDate lastOfMonth(const QDate& date);

// year * 12 + month - 1, the month index of the charts and of the per-month sums.
int monthIndex(const QDate& date);
QDate fromMonthIndex(int index);

} // namespace Dates
