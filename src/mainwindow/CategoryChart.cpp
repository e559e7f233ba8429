/*
 * Draws one category's monthly amounts as a line in the chart. It clears the chart and returns it
 * empty when the data module is not connected; otherwise it asks for the category's report over
 * CategoryChartMonths months ending with the calendar date and turns that report into labelled
 * points. The line's color is derived from the category's back color against the palette's base
 * and text colors. When LineEdgeColor yields a color, a wider line with the same points is drawn
 * beneath the first one. All lines share a month axis and an amount axis.
 */
#include "mainwindow/CategoryChart.h"

#include "data/ChartSeries.h"
#include "data/Tdm.h"
#include "mainwindow/ChartParts.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QPalette>
#include <QValueAxis>

#include <algorithm>

namespace {

// Alpha is dropped; only red, green and blue are carried over.
Rgb rgbOf(const QColor& color) {
    return Rgb{color.red(), color.green(), color.blue()};
}

// A line of the category chart with its point markers.
QLineSeries* categoryLine(const QString& name, const QColor& color, int width, int markerSize) {
    // An empty series name gives the line no legend text; objectName alone tells the two lines
    // apart.
    auto* line = new QLineSeries;
    line->setObjectName(name);
    line->setName(QString());
    line->setPen(QPen(color, width));
    line->setColor(color);
    line->setPointsVisible(true);
    line->setMarkerSize(markerSize);
    line->setPointLabelsVisible(false);
    return line;
}

} // namespace

void DrawCategoryChart(QChart& chart, Tdm& dm, const QDate& calendarDate, int catid) {
    ClearChart(chart);
    if (!dm.IsConnected())
        return;
    // Type 1 marks the category as an expense, and CategorySeries receives that flag together with
    // the report.
    const bool expense = dm.CategoryType(0, catid) == 1;
    const MonthSpan span = MonthsEndingWith(calendarDate, CategoryChartMonths);
    const QVector<CategoryPoint> points = CategorySeries(span, dm.CategoriesReport(catid, span), expense);

    const QPalette palette = QApplication::palette();
    const Rgb rgb = CategoryLineColor(dm.CategoryBackColor(0, catid), rgbOf(palette.color(QPalette::Base)),
                                      rgbOf(palette.color(QPalette::Text)));
    QLineSeries* series = categoryLine(QStringLiteral("CategoryLine"), QColor(rgb.r, rgb.g, rgb.b), 3, 7);
    // A pale line is drawn over a darker one two pixels wider, which edges the line and its points.
    QLineSeries* edge = nullptr;
    if (const std::optional<Rgb> edgeRgb = LineEdgeColor(rgb))
        edge = categoryLine(QStringLiteral("CategoryLineEdge"), QColor(edgeRgb->r, edgeRgb->g, edgeRgb->b), 5, 9);
    QStringList labels;
    // Both bounds start at 0, so the amount axis always includes zero: values from 20 to 80 give a
    // range of 0 to 80.
    double lowest = 0;
    double highest = 0;
    for (int month = 0; month < points.size(); ++month) {
        const double value = points.at(month).value.toDouble();
        // The x value is the month's index, which matches the label's position on the category
        // axis.
        series->append(month, value);
        if (edge)
            edge->append(month, value);
        labels.append(points.at(month).label);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    QList<QLineSeries*> lines{series};
    if (edge)
        lines.prepend(edge);
    QBarCategoryAxis* months = MonthAxis(labels);
    // Six labels side by side do not fit the chart's usual width; upright, they do.
    months->setLabelsAngle(-90);
    chart.addAxis(months, Qt::AlignBottom);
    QValueAxis* amounts = AmountAxis(lowest, highest, true);
    chart.addAxis(amounts, Qt::AlignLeft);
    for (QLineSeries* line : lines) {
        // A series must be in the chart before attachAxis can link it to axes the chart already
        // holds.
        chart.addSeries(line);
        line->attachAxis(months);
        line->attachAxis(amounts);
    }
}
