/*
 * Draws the balance forecast into a chart and builds the hover text for one of its days.
 * DrawForecastChart first turns the forecast's steps into one end balance per day with dayEnds. It
 * plots these as a step line plus one dot per day, adds the warning line and the lowest point,
 * then fits a date axis and an amount axis around all plotted values. The date axis runs from
 * today to the day before the end. Points sit at milliseconds since the epoch at the local start
 * of their day, which chartX and dayAt convert to and from.
 */
#include "mainwindow/ForecastChart.h"

#include "forecast/BalanceForecast.h"
#include "mainwindow/ChartParts.h"
#include "text/Formats.h"

#include <QChart>
#include <QCursor>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>

using Formats::AmountFormat;

namespace {

qreal chartX(const QDate& day) {
    return qreal(day.startOfDay().toMSecsSinceEpoch());
}

QDate dayAt(qreal x) {
    return QDateTime::fromMSecsSinceEpoch(qint64(x)).date();
}

// The balance at the end of each day that has occurrences, in date order.
QVector<QPair<QDate, Money>> dayEnds(const BalanceForecast& forecast) {
    QVector<QPair<QDate, Money>> ends;
    for (const ForecastStep& step : forecast.steps) {
        // A step merges only into the entry just before it and only when the dates match. Three
        // steps on one day therefore yield one entry holding the third step's balance.
        if (!ends.isEmpty() && ends.last().first == step.date)
            ends.last().second = step.balance;
        else
            ends.append({step.date, step.balance});
    }
    return ends;
}

void attach(QChart& chart, QAbstractSeries* series, QAbstractAxis* days, QAbstractAxis* amounts) {
    chart.addSeries(series);
    series->attachAxis(days);
    series->attachAxis(amounts);
}

} // namespace

// The walk keeps the balance of the last step on or before the day and stops at the first later
// step, so it needs the steps in date order. With a start of 500 and steps on Mar 1 (balance 300)
// and Mar 3 (balance 350), Mar 2 gives only its date and a balance of 300.
QString ForecastDayText(const BalanceForecast& forecast, const QDate& day) {
    QStringList lines{Formats::formatDate(day)};
    Money balance = forecast.start;
    for (const ForecastStep& step : forecast.steps) {
        if (step.date > day)
            break;
        balance = step.balance;
        if (step.date == day)
            lines << step.schedule + QStringLiteral(": ") + Formats::formatAmount(step.amount, AmountFormat::Total);
    }
    lines << QStringLiteral("Balance: ") + Formats::formatAmount(balance, AmountFormat::Total);
    return lines.join(QLatin1Char('\n'));
}

void DrawForecastChart(QChart& chart, const BalanceForecast& forecast, Money warning) {
    ClearChart(chart);
    chart.setTitle(QStringLiteral("Forecast"));
    // Without a valid today the chart stays cleared, showing only its title.
    if (!forecast.today.isValid())
        return;
    // The forecast's end is not drawn; the last day shown is the one before it.
    const QDate lastDay = forecast.end.addDays(-1);
    const QVector<QPair<QDate, Money>> ends = dayEnds(forecast);

    auto* balance = new QLineSeries;
    balance->setName(QStringLiteral("Balance"));
    balance->setPen(QPen(QColor(0, 0, 160), 2));
    auto* days = new QScatterSeries;
    days->setName(QString());
    days->setMarkerSize(7);
    days->setColor(QColor(0, 0, 160));
    days->setBorderColor(QColor(0, 0, 160));
    Money shown = forecast.start;
    balance->append(chartX(forecast.today), shown.toDouble());
    // Each day adds a point at the previous balance and then one at its new balance on the same x,
    // which makes the vertical steps. On today the first point already stands at today's x, so
    // only the jump is added. Start 500 and today ending at 300 give (today, 500), (today, 300).
    for (const auto& [day, end] : ends) {
        if (day != forecast.today)
            balance->append(chartX(day), shown.toDouble());
        balance->append(chartX(day), end.toDouble());
        days->append(chartX(day), end.toDouble());
        shown = end;
    }
    // The line runs flat from the last day with occurrences to the last day shown.
    balance->append(chartX(lastDay), shown.toDouble());

    auto* warningLine = new QLineSeries;
    warningLine->setName(QStringLiteral("Warning balance"));
    warningLine->setPen(QPen(QColor(220, 0, 0), 1, Qt::DashLine));
    warningLine->append(chartX(forecast.today), warning.toDouble());
    warningLine->append(chartX(lastDay), warning.toDouble());

    auto* lowest = new QScatterSeries;
    lowest->setName(QStringLiteral("Lowest: ") + Formats::formatAmount(forecast.lowest, AmountFormat::Total) +
                    QStringLiteral(" on ") + Formats::formatDate(forecast.lowestDate));
    lowest->setMarkerSize(12);
    // The lowest point is red when it falls below the warning balance and orange otherwise.
    lowest->setColor(forecast.lowest < warning ? QColor(220, 0, 0) : QColor(255, 170, 0));
    lowest->append(chartX(forecast.lowestDate), forecast.lowest.toDouble());

    // The amount range covers the lowest balance, the start, the warning and every day's end, so
    // no part of the drawing falls outside the axis.
    double bottom = std::min(forecast.lowest.toDouble(), warning.toDouble());
    double top = std::max(forecast.start.toDouble(), warning.toDouble());
    for (const auto& [day, end] : ends)
        top = std::max(top, end.toDouble());

    auto* dayAxis = new QDateTimeAxis;
    dayAxis->setFormat(QStringLiteral("MMM d"));
    dayAxis->setRange(forecast.today.startOfDay(), lastDay.startOfDay());
    dayAxis->setTickCount(5);
    chart.addAxis(dayAxis, Qt::AlignBottom);
    // Room is left at both ends so the 12-pixel lowest marker and the day dots show whole.
    QValueAxis* amounts = AmountAxis(bottom, top, true);
    chart.addAxis(amounts, Qt::AlignLeft);
    attach(chart, warningLine, dayAxis, amounts);
    attach(chart, balance, dayAxis, amounts);
    attach(chart, days, dayAxis, amounts);
    attach(chart, lowest, dayAxis, amounts);
    // The day dots have no name, so their empty legend entry is hidden.
    chart.legend()->markers(days).first()->setVisible(false);

    // The tip goes by itself once the pointer moves on: hiding it when the point is left would hide it at once,
    // since the tip opening under the pointer leaves the point.
    const auto showDay = [forecast](const QPointF& point, bool entered) {
        if (entered)
            QToolTip::showText(QCursor::pos(), ForecastDayText(forecast, dayAt(point.x())));
    };
    // The connections belong to the series, so they end when ClearChart deletes the series on the
    // next drawing. The lambda holds its own copy of the forecast, so the tip text stays tied to
    // what was drawn.
    QObject::connect(days, &QScatterSeries::hovered, days, showDay);
    QObject::connect(lowest, &QScatterSeries::hovered, lowest, showDay);
}
