// The overview chart of the Overview page and the category chart of the Categories page.
#include "mainwindow/TfmMain.h"

#include "data/ChartScale.h"
#include "data/ChartSeries.h"
#include "data/Tdm.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCalendarWidget>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPalette>
#include <QValueAxis>

#include <algorithm>

namespace {

Rgb rgbOf(const QColor& color) {
    return Rgb{color.red(), color.green(), color.blue()};
}

// Removes the series and axes of the last drawing.
void clearChart(QChart& chart) {
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

// The month names along the bottom in black Arial, 9 pixels high.
QBarCategoryAxis* monthAxis(const QStringList& labels) {
    auto* axis = new QBarCategoryAxis;
    axis->append(labels);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    axis->setLabelsFont(font);
    axis->setLabelsColor(Qt::black);
    axis->setTruncateLabels(false);
    return axis;
}

// Share of the scale's height left free below its lowest and above its highest tick, so that the points drawn
// there show whole.
constexpr double RoomForPoints = 0.06;

// The amounts on the left, on the scale of the chart's amounts; with nothing but zeros the axis stays empty.
QValueAxis* amountAxis(double lowest, double highest, bool roomForPoints) {
    const AmountScale scale = AmountScaleOf(lowest, highest);
    auto* axis = new QValueAxis;
    const double room = roomForPoints ? (scale.last - scale.first) * RoomForPoints : 0;
    axis->setRange(scale.first - room, scale.last + room);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    if (scale.empty()) {
        axis->setTickInterval(scale.last - scale.first);
        axis->setLabelsVisible(false);
        axis->setGridLineVisible(false);
    } else {
        axis->setTickInterval(scale.step);
        axis->setLabelFormat(QStringLiteral("%.") + QString::number(scale.decimals) + QLatin1Char('f'));
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    axis->setLabelsFont(font);
    return axis;
}

// A line of the category chart with its point markers.
QLineSeries* categoryLine(const QString& name, const QColor& color, int width, int markerSize) {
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

QChartView* TfmMain::createChartView(const QString& objectName, QWidget* parent, bool withLegend) {
    auto* chart = new QChart;
    chart->setTitle(QString());
    chart->setDropShadowEnabled(false);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(false);
    chart->legend()->setVisible(withLegend);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(2, 2, 2, 2));
    auto* view = new QChartView(chart, parent);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    view->setRubberBand(QChartView::NoRubberBand);
    // A redrawn chart repaints whole: updating only the changed parts left marks of the old series behind.
    view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    return view;
}

void TfmMain::DrawOverviewChart() {
    // Without a budget file the chart keeps what it shows.
    if (!m_dm.IsConnected())
        return;
    const MonthSpan span = MonthsEndingWith(mcActivityCalendar->selectedDate(), OverviewChartMonths);
    const QVector<OverviewBar> bars = OverviewSeries(span, m_dm.RunTotalReport(span));

    QChart& chart = *Chart2->chart();
    clearChart(chart);
    auto* income = new QBarSet(QStringLiteral("Income"));
    income->setColor(QColor(0, 128, 0));
    income->setBorderColor(Qt::black);
    auto* expenses = new QBarSet(QStringLiteral("Expenses"));
    expenses->setColor(QColor(255, 0, 0));
    expenses->setBorderColor(Qt::black);
    QStringList labels;
    double highest = 0;
    for (const OverviewBar& bar : bars) {
        income->append(bar.income.toDouble());
        expenses->append(bar.expense.toDouble());
        labels.append(bar.label);
        highest = std::max({highest, bar.income.toDouble(), bar.expense.toDouble()});
    }
    auto* series = new QBarSeries;
    series->append(income);
    series->append(expenses);
    series->setLabelsVisible(false);
    chart.addSeries(series);
    QBarCategoryAxis* months = monthAxis(labels);
    chart.addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);
    QValueAxis* amounts = amountAxis(0, highest, false);
    chart.addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
}

void TfmMain::DrawCategoryChart(int catid) {
    QChart& chart = *Chart1->chart();
    clearChart(chart);
    if (!m_dm.IsConnected())
        return;
    const bool expense = m_dm.CategoryType(0, catid) == 1;
    const MonthSpan span = MonthsEndingWith(mcActivityCalendar->selectedDate(), CategoryChartMonths);
    const QVector<CategoryPoint> points = CategorySeries(span, m_dm.CategoriesReport(catid, span), expense);

    const QPalette palette = QApplication::palette();
    const Rgb rgb = CategoryLineColor(m_dm.CategoryBackColor(0, catid), rgbOf(palette.color(QPalette::Base)),
                                      rgbOf(palette.color(QPalette::Text)));
    QLineSeries* series = categoryLine(QStringLiteral("CategoryLine"), QColor(rgb.r, rgb.g, rgb.b), 3, 7);
    // A pale line is drawn over a darker one two pixels wider, which edges the line and its points.
    QLineSeries* edge = nullptr;
    if (const std::optional<Rgb> edgeRgb = LineEdgeColor(rgb))
        edge = categoryLine(QStringLiteral("CategoryLineEdge"), QColor(edgeRgb->r, edgeRgb->g, edgeRgb->b), 5, 9);
    QStringList labels;
    double lowest = 0;
    double highest = 0;
    for (int month = 0; month < points.size(); ++month) {
        const double value = points.at(month).value.toDouble();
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
    QBarCategoryAxis* months = monthAxis(labels);
    // Six labels side by side do not fit the chart's usual width; upright, they do.
    months->setLabelsAngle(-90);
    chart.addAxis(months, Qt::AlignBottom);
    QValueAxis* amounts = amountAxis(lowest, highest, true);
    chart.addAxis(amounts, Qt::AlignLeft);
    for (QLineSeries* line : lines) {
        chart.addSeries(line);
        line->attachAxis(months);
        line->attachAxis(amounts);
    }
}
