/*
 * Builds the Overview page, with the income and expenses bar chart and the forecast panel side by
 * side at equal width. DrawOverviewChart runs the total report for the months ending with the
 * calendar's date and turns it into bars with OverviewSeries. It then redraws the chart with two
 * bar sets, a month axis and an amount axis starting at zero.
 */
#include "mainwindow/OverviewPage.h"

#include "data/ChartSeries.h"
#include "data/Tdm.h"
#include "mainwindow/ChartParts.h"
#include "mainwindow/ForecastPanel.h"
#include "mainwindow/PageHost.h"
#include "mainwindow/PageToolBar.h"
#include "support/HelpTopics.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

OverviewPage::OverviewPage(Tdm& dm, const PageHost& host, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_host(host) {
    setObjectName(QStringLiteral("tsTotal"));
    SetHelpTopic(this, QStringLiteral("reports.html"));
    auto* layout = CreatePageColumn(this);
    auto* charts = new QHBoxLayout;
    Chart2 = CreateChartView(QStringLiteral("Chart2"), this, true);
    charts->addWidget(Chart2, 1);
    paForecast = new ForecastPanel(dm, host, this);
    charts->addWidget(paForecast, 1);
    layout->addLayout(charts, 1);
}

void OverviewPage::DrawOverviewChart() {
    // Without a budget file the chart keeps what it shows.
    if (!m_dm.IsConnected())
        return;
    const MonthSpan span = MonthsEndingWith(m_host.calendarDate(), OverviewChartMonths);
    // Each bar gives one value to each set and one label, so a bar's index is its month's index on
    // the axis.
    const QVector<OverviewBar> bars = OverviewSeries(span, m_dm.RunTotalReport(span));

    QChart& chart = *Chart2->chart();
    ClearChart(chart);
    auto* income = new QBarSet(QStringLiteral("Income"));
    income->setColor(QColor(0, 128, 0));
    income->setBorderColor(Qt::black);
    auto* expenses = new QBarSet(QStringLiteral("Expenses"));
    expenses->setColor(QColor(255, 0, 0));
    expenses->setBorderColor(Qt::black);
    QStringList labels;
    // Starting from 0 keeps 0 as the axis's floor. When every bar is zero, or there are no bars,
    // the scale runs from 0 to 0 and the amount axis stays empty.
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
    QBarCategoryAxis* months = MonthAxis(labels);
    chart.addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);
    // No room is left, so the bars stand on the axis line.
    QValueAxis* amounts = AmountAxis(0, highest, false);
    chart.addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
}
