/*
 * Builds the period subtitle from the day, or from the month and year, and adds the search text in
 * quotes when there is one.
 */
#include "report/ReportPeriod.h"

#include "text/Formats.h"

#include <QLocale>

QString ReportPeriodText(bool dayMode, const QDate& selectedDay, const QDate& calendarDate, const QString& searchText) {
    // The month name comes from the system locale in its long form.
    QString text = dayMode ? Formats::formatDate(selectedDay)
                           : QLocale().monthName(calendarDate.month(), QLocale::LongFormat) + QStringLiteral(", ") +
                                 QString::number(calendarDate.year());
    if (!searchText.isEmpty())
        text += QStringLiteral(", search for \"") + searchText + QLatin1Char('"');
    return text;
}
