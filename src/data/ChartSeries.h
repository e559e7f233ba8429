#pragma once

#include "model/Money.h"
#include "text/ColorText.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

// The month arithmetic and the series of the two charts, apart from the queries and the drawing. Months are
// numbered by their index year * 12 + month - 1 (January 2008 is 24096).

// The months a chart shows: first .. last, both included.
struct MonthSpan {
    int first = 0;
    int last = 0;
    int count() const { return last - first + 1; }
    QDate firstDay() const; // the first day of month first
    QDate endDay() const;   // the first day of the month after last
};

// The overview chart shows the twelve months ending with the shown month, the category chart six.
constexpr int OverviewChartMonths = 12;
constexpr int CategoryChartMonths = 6;
MonthSpan MonthsEndingWith(const QDate& shownDate, int months);

// "mmm,yy": the locale's short month name, a comma and the two-digit year ("Feb,07").
QString MonthLabel(int monthIndex);

// One grouped row of the month sums, as the queries give them.
struct MonthFlows {
    int monthIndex = 0;
    Money inflow;
    Money outflow;
};
struct MonthAmount {
    int monthIndex = 0;
    Money amount;
};

// One bar pair of the overview chart: every inflow counts as income, every outflow as expense.
struct OverviewBar {
    QString label;
    Money income;
    Money expense;
};
// One bar pair per month of the span; rows must be ascending by month, months without a row give zeros.
QVector<OverviewBar> OverviewSeries(const MonthSpan& span, const QVector<MonthFlows>& rows);

struct CategoryPoint {
    QString label;
    Money value;
};
// One point per month of the span from the category's net (inflow - outflow) per month, rows ascending by
// month. An expense category's sign is inverted, so that its spending plots as a positive value.
QVector<CategoryPoint> CategorySeries(const MonthSpan& span, const QVector<MonthAmount>& rows, bool expenseCategory);

// The line colour of the category chart: the category's colour, or blue where that is the window colour (a line
// that would not show on the chart's white).
Rgb CategoryLineColor(quint32 categoryColor, Rgb windowColor, Rgb windowTextColor);

// A line colour that stands out too little from the chart's white (by less than 3 to 1, as pale category colours
// do) gets an edge: the same colour darkened until it stands out. None for a colour that shows by itself.
std::optional<Rgb> LineEdgeColor(Rgb line);
