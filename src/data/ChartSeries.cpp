#include "data/ChartSeries.h"

#include "model/Colors.h"
#include "model/Dates.h"

#include <QLocale>

QDate MonthSpan::firstDay() const {
    return Dates::fromMonthIndex(first);
}

QDate MonthSpan::endDay() const {
    return Dates::fromMonthIndex(last + 1);
}

MonthSpan MonthsEndingWith(const QDate& shownDate, int months) {
    const int last = Dates::monthIndex(shownDate);
    return MonthSpan{last - months + 1, last};
}

QString MonthLabel(int monthIndex) {
    const QDate first = Dates::fromMonthIndex(monthIndex);
    return QLocale().monthName(first.month(), QLocale::ShortFormat) + QLatin1Char(',') +
           QStringLiteral("%1").arg(first.year() % 100, 2, 10, QLatin1Char('0'));
}

QVector<OverviewBar> OverviewSeries(const MonthSpan& span, const QVector<MonthFlows>& rows) {
    QVector<OverviewBar> bars;
    bars.reserve(span.count());
    auto row = rows.cbegin();
    // Rows before the span cannot come from the query; skipping them keeps the merge in step all the same.
    for (int month = span.first; month <= span.last; ++month) {
        while (row != rows.cend() && row->monthIndex < month)
            ++row;
        OverviewBar bar{MonthLabel(month), Money(), Money()};
        if (row != rows.cend() && row->monthIndex == month) {
            bar.income = row->inflow;
            bar.expense = row->outflow;
            ++row;
        }
        bars.append(bar);
    }
    return bars;
}

QVector<CategoryPoint> CategorySeries(const MonthSpan& span, const QVector<MonthAmount>& rows, bool expenseCategory) {
    QVector<CategoryPoint> points;
    points.reserve(span.count());
    auto row = rows.cbegin();
    for (int month = span.first; month <= span.last; ++month) {
        while (row != rows.cend() && row->monthIndex < month)
            ++row;
        Money value;
        if (row != rows.cend() && row->monthIndex == month) {
            value = row->amount;
            ++row;
        }
        points.append(CategoryPoint{MonthLabel(month), expenseCategory ? -value : value});
    }
    return points;
}

Rgb CategoryLineColor(quint32 categoryColor, Rgb windowColor, Rgb windowTextColor) {
    const Rgb drawn = ColorToRgb(categoryColor, windowColor, windowTextColor);
    if (categoryColor == clWindow || drawn == windowColor)
        return Rgb{0, 0, 255};
    return drawn;
}
