#pragma once

#include <QDate>
#include <QString>

// The subtitle "period" of both reports: in day mode the selected day in the short date format, otherwise the
// calendar's month as "MMMM, yyyy" ("February, 2008"); a search text not empty adds
// ", search for "TEXT"". searchText is the box's text without its "Search..." placeholder.
QString ReportPeriodText(bool dayMode, const QDate& selectedDay, const QDate& calendarDate, const QString& searchText);
