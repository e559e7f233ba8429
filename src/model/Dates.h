#pragma once

#include <QDate>
#include <QString>

// Whole days as the budget file stores them: ISO text "YYYY-MM-DD". A missing date is a null QDate and is
// stored as NULL.
namespace Dates {

QString toIso(const QDate& date);
QDate fromIso(const QString& text);

QDate firstOfMonth(const QDate& date);
QDate lastOfMonth(const QDate& date);

// year * 12 + month - 1, the month index of the charts and of the per-month sums.
int monthIndex(const QDate& date);
QDate fromMonthIndex(int index);

} // namespace Dates
