// The overview chart of the Overview page and the category chart of the Categories page.
#include "ui/TfmMain.h"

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

// Keeps only red, green and blue; alpha is not carried into Rgb.
Rgb rgbOf(const QColor& color) {
    return Rgb{color.red(), color.green(), color.blue()};
}

// Removes the series and axes of the last drawing.
void clearChart(QChart& chart) {
    // removeAllSeries deletes the series, and with them their bar sets, so axes must be taken off
    // separately.
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        // A removed axis is handed back to the caller, hence the delete; without it, every redraw
        // would leave one month axis and one amount axis behind.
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

// The amounts on the left, from zero or below to a round number above the largest value.
QValueAxis* amountAxis(double lowest, double highest) {
    auto* axis = new QValueAxis;
    // The range always includes zero, so bars and lines start from the baseline; for example,
    // lowest 120 and highest 480 become 0 to 480.
    lowest = std::min(0.0, lowest);
    highest = std::max(0.0, highest);
    // An all-zero chart would give an empty range from 0 to 0; it is widened to 0 to 1 so the axis
    // can still be drawn.
    if (highest - lowest < 1)
        highest = lowest + 1;
    axis->setRange(lowest, highest);
    // The ends are moved outward to round tick values, so 0 to 480 may become 0 to 500.
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.0f"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    axis->setLabelsFont(font);
    return axis;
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
    // The months shown come from the date selected on the activity calendar, so changing that date
    // moves the chart.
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
    // Each bar pair gets the month label at the same index, so bar sets and labels stay aligned;
    // highest tracks the largest income or expense for the amount axis.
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
    // Each axis is added to the chart before the series is attached to it, since attachAxis needs
    // both to belong to the same chart.
    series->attachAxis(months);
    // The lower end is fixed at 0; only the top follows the data.
    QValueAxis* amounts = amountAxis(0, highest);
    chart.addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
}

void TfmMain::DrawCategoryChart(int catid) {
    QChart& chart = *Chart1->chart();
    // Clearing comes before the connection check, so without a budget file this chart shows
    // nothing rather than the previous category, unlike the overview chart.
    clearChart(chart);
    if (!m_dm.IsConnected())
        return;
    // A type of 1 marks an expense category; the flag is passed on to CategorySeries.
    const bool expense = m_dm.CategoryType(0, catid) == 1;
    const MonthSpan span = MonthsEndingWith(mcActivityCalendar->selectedDate(), CategoryChartMonths);
    const QVector<CategoryPoint> points = CategorySeries(span, m_dm.CategoriesReport(catid, span), expense);

    const QPalette palette = QApplication::palette();
    // The line colour is derived from the category's back colour together with the palette's base
    // and text colours.
    const Rgb rgb = CategoryLineColor(m_dm.CategoryBackColor(0, catid), rgbOf(palette.color(QPalette::Base)),
                                      rgbOf(palette.color(QPalette::Text)));
    const QColor color(rgb.r, rgb.g, rgb.b);
    auto* series = new QLineSeries;
    series->setName(QString());
    series->setPen(QPen(color, 3));
    series->setColor(color);
    series->setPointsVisible(true);
    series->setMarkerSize(7);
    series->setPointLabelsVisible(false);
    QStringList labels;
    double lowest = 0;
    double highest = 0;
    // The x value is the month's index, 0 for the first, which matches its label's position on the
    // category axis; lowest and highest start at 0, so the axis always spans zero.
    for (int month = 0; month < points.size(); ++month) {
        const double value = points.at(month).value.toDouble();
        series->append(month, value);
        labels.append(points.at(month).label);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    chart.addSeries(series);
    QBarCategoryAxis* months = monthAxis(labels);
    // Six labels side by side do not fit the chart's usual width; upright, they do.
    months->setLabelsAngle(-90);
    chart.addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);
    QValueAxis* amounts = amountAxis(lowest, highest);
    chart.addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
}
