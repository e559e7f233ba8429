/*
 * Builds the parts the main window's charts share: a plain white chart view, a wipe of the
 * previous drawing, a month category axis and an amount axis whose range and ticks come from
 * AmountScaleOf. A drawing routine first clears the chart, then adds its series and attaches them
 * to the axes made here. The chart takes ownership of each axis passed to addAxis, so the callers
 * never delete them themselves.
 */
#include "mainwindow/ChartParts.h"

#include "data/ChartScale.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QValueAxis>

namespace {

// Share of the scale's height left free below its lowest and above its highest tick, so that the points drawn
// there show whole.
constexpr double RoomForPoints = 0.06;

} // namespace

QChartView* CreateChartView(const QString& objectName, QWidget* parent, bool withLegend) {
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

// removeAllSeries also deletes the series, but removeAxis only hands the axis back to the caller.
// Each axis is therefore deleted here, or every redraw would leave the old axes alive. The loop
// runs over the list that axes() returned before any removal.
void ClearChart(QChart& chart) {
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

QBarCategoryAxis* MonthAxis(const QStringList& labels) {
    auto* axis = new QBarCategoryAxis;
    axis->append(labels);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    axis->setLabelsFont(font);
    axis->setLabelsColor(Qt::black);
    axis->setTruncateLabels(false);
    return axis;
}

QValueAxis* AmountAxis(double lowest, double highest, bool roomForPoints) {
    const AmountScale scale = AmountScaleOf(lowest, highest);
    auto* axis = new QValueAxis;
    // The room grows with the scale's span. For a scale from 0 to 1000 it is 60, so the range runs
    // from -60 to 1060 while the ticks stay at multiples of the step counted from the anchor 0.
    const double room = roomForPoints ? (scale.last - scale.first) * RoomForPoints : 0;
    axis->setRange(scale.first - room, scale.last + room);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    // With an empty scale the interval is the scale's whole span, so no inner tick lines are
    // drawn, and the labels and grid are hidden.
    if (scale.empty()) {
        axis->setTickInterval(scale.last - scale.first);
        axis->setLabelsVisible(false);
        axis->setGridLineVisible(false);
    } else {
        axis->setTickInterval(scale.step);
        // Labels show as many decimals as the scale needs; with 2 decimals the format is "%.2f".
        axis->setLabelFormat(QStringLiteral("%.") + QString::number(scale.decimals) + QLatin1Char('f'));
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    axis->setLabelsFont(font);
    return axis;
}
