/*
 * Turns the month sums from the chart queries into one entry per month of a span, labels the
 * months, and chooses the line colour of the category chart. Each series function walks the span
 * month by month while moving a single cursor through rows sorted by month. Months without a row
 * get zero. The contrast helpers measure a colour against the chart's white and darken a pale line
 * until its edge shows.
 */
#include "data/ChartSeries.h"

#include "model/Colors.h"
#include "model/Dates.h"

#include <QLocale>

#include <cmath>

namespace {

// The relative luminance of an sRGB colour, 0 for black to 1 for white.
double luminance(Rgb color) {
    // Converts an sRGB component from 0 to 255 into linear light before the colour channels are
    // weighted.
    const auto linear = [](int component) {
        const double c = component / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
}

// How much the colour stands out from white, from 1 (not at all) to 21 (black).
double contrastOnWhite(Rgb color) {
    // White's luminance is 1, so black gives 1.05 / 0.05 = 21, and white itself gives 1.
    return 1.05 / (luminance(color) + 0.05);
}

constexpr double ContrastThatShows = 3;

} // namespace

QDate MonthSpan::firstDay() const {
    return Dates::fromMonthIndex(first);
}

QDate MonthSpan::endDay() const {
    return Dates::fromMonthIndex(last + 1);
}

MonthSpan MonthsEndingWith(const QDate& shownDate, int months) {
    const int last = Dates::monthIndex(shownDate);
    // With months 12 and shown month index 24110, the span is 24099 to 24110.
    return MonthSpan{last - months + 1, last};
}

QString MonthLabel(int monthIndex) {
    const QDate first = Dates::fromMonthIndex(monthIndex);
    // The year is zero-padded to two digits, so 2005 gives "05".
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
        // An expense category's net of -50 plots as 50.
        points.append(CategoryPoint{MonthLabel(month), expenseCategory ? -value : value});
    }
    return points;
}

Rgb CategoryLineColor(quint32 categoryColor, Rgb windowColor, Rgb windowTextColor) {
    const Rgb drawn = ColorToRgb(categoryColor, windowColor, windowTextColor);
    // Blue replaces both the window colour name and any colour that draws the same as the window.
    if (categoryColor == clWindow || drawn == windowColor)
        return Rgb{0, 0, 255};
    return drawn;
}

std::optional<Rgb> LineEdgeColor(Rgb line) {
    if (contrastOnWhite(line) >= ContrastThatShows)
        return std::nullopt;
    // The share drops 0.6, 0.51, 0.4335 and so on. As it nears zero the edge nears black, whose
    // contrast of 21 ends the loop.
    double share = 0.6;
    Rgb edge;
    do {
        edge = Rgb{int(line.r * share), int(line.g * share), int(line.b * share)};
        share *= 0.85;
    } while (contrastOnWhite(edge) < ContrastThatShows);
    return edge;
}
