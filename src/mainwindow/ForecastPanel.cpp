/*
 * A panel with the horizon choice, the warning balance edit, the forecast chart and a grid with
 * one row per forecast step. ShowForecast stores the forecast and warning and draws them only
 * while the panel is visible. Otherwise m_drawn stays false and showEvent draws them later, so a
 * hidden panel spends no work on forecasts it never shows. Changing the horizon or warning writes
 * the setting and asks the host, through updateForecast, to compute the forecast again.
 */
#include "mainwindow/ForecastPanel.h"

#include "data/Tdm.h"
#include "forecast/ForecastSettings.h"
#include "mainwindow/ChartParts.h"
#include "mainwindow/ForecastChart.h"
#include "mainwindow/PageHost.h"
#include "support/Guarded.h"
#include "text/Formats.h"
#include "widgets/AmountEdit.h"
#include "widgets/DataGrid.h"

#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using Formats::AmountFormat;

ForecastPanel::ForecastPanel(Tdm& dm, const PageHost& host, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_host(host) {
    setObjectName(QStringLiteral("paForecast"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(4, 2, 4, 0);
    auto* horizonLabel = new QLabel(QStringLiteral("&Look ahead:"), this);
    controls->addWidget(horizonLabel);
    cbForecastMonths = new QComboBox(this);
    cbForecastMonths->setObjectName(QStringLiteral("cbForecastMonths"));
    // Each horizon keeps its month count as item data, which is how the stored setting is found
    // again and how a choice is written back.
    for (int months : ForecastHorizons)
        cbForecastMonths->addItem(months == 1 ? QStringLiteral("1 month") : QStringLiteral("%1 months").arg(months),
                                  months);
    horizonLabel->setBuddy(cbForecastMonths);
    controls->addWidget(cbForecastMonths);
    controls->addSpacing(12);
    auto* warningLabel = new QLabel(QStringLiteral("&Warning balance:"), this);
    controls->addWidget(warningLabel);
    edWarningBalance = new AmountEdit(this);
    edWarningBalance->setObjectName(QStringLiteral("edWarningBalance"));
    edWarningBalance->setFixedWidth(90);
    warningLabel->setBuddy(edWarningBalance);
    controls->addWidget(edWarningBalance);
    controls->addStretch(1);
    column->addLayout(controls);

    ChartForecast = CreateChartView(QStringLiteral("ChartForecast"), this, true);
    column->addWidget(ChartForecast, 3);
    grForecast = new DataGrid(this);
    grForecast->setObjectName(QStringLiteral("grForecast"));
    column->addWidget(grForecast, 2);
    setUpGrid();

    // If the stored month count is not among ForecastHorizons, findData gives -1 and the combo
    // shows no choice.
    cbForecastMonths->setCurrentIndex(cbForecastMonths->findData(ReadForecastMonths(m_dm.settings())));
    edWarningBalance->setAmount(ReadWarningBalance(m_dm.settings()).toDouble());
    // activated fires only on a user's choice, not on the setCurrentIndex above, so restoring the
    // setting does not write it back or recompute.
    connect(cbForecastMonths, &QComboBox::activated, this, GuardedSlot(this, &ForecastPanel::cbForecastMonthsChange));
    connect(edWarningBalance, &QLineEdit::editingFinished, this,
            GuardedSlot(this, &ForecastPanel::edWarningBalanceExit));
    connect(grForecast, &DataGrid::doubleClicked, this, GuardedSlot(this, &ForecastPanel::grForecastDblClick));
}

void ForecastPanel::setUpGrid() {
    DatasetField balance(QStringLiteral("balance"), FieldType::Money, QStringLiteral("Balance"));
    // A balance of nothing still reads 0.00, unlike an empty amount column.
    balance.text([](const Dataset&, int, const QVariant& value) {
        return value.isValid() ? Formats::formatAmount(value.value<Money>(), AmountFormat::Total) : QString();
    });
    // The hidden atid field carries the schedule's id for the double click; the grid's columns
    // leave it out.
    tmForecast.setFields({
        DatasetField(QStringLiteral("fdate"), FieldType::Date, QStringLiteral("Date")),
        DatasetField(QStringLiteral("atid"), FieldType::Integer).hidden(),
        DatasetField(QStringLiteral("schedule"), FieldType::Text, QStringLiteral("Schedule")),
        DatasetField(QStringLiteral("category"), FieldType::Text, QStringLiteral("Category")),
        DatasetField(QStringLiteral("inflow"), FieldType::Money, QStringLiteral("In")),
        DatasetField(QStringLiteral("outflow"), FieldType::Money, QStringLiteral("Out")),
        balance,
    });
    grForecast->setDataset(&tmForecast);
    grForecast->setColumns({
        MakeGridColumn(QStringLiteral("fdate"), QStringLiteral("Date"), 70),
        MakeGridColumn(QStringLiteral("schedule"), QStringLiteral("Schedule"), 120),
        MakeGridColumn(QStringLiteral("category"), QStringLiteral("Category"), 100),
        MakeGridColumn(QStringLiteral("inflow"), QStringLiteral("In"), 70),
        MakeGridColumn(QStringLiteral("outflow"), QStringLiteral("Out"), 70),
        MakeGridColumn(QStringLiteral("balance"), QStringLiteral("Balance"), 80),
    });
}

void ForecastPanel::ShowForecast(const BalanceForecast& forecast, Money warning) {
    m_forecast = forecast;
    m_warning = warning;
    m_drawn = false;
    if (isVisible())
        draw();
}

void ForecastPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // m_drawn starts true, so a panel shown before any forecast arrives draws nothing.
    if (!m_drawn)
        Guarded([this] { draw(); });
}

// Rebuilds both the chart and the grid from the stored forecast, and marks it drawn so the next
// show event skips it.
void ForecastPanel::draw() {
    m_drawn = true;
    DrawForecastChart(*ChartForecast->chart(), m_forecast, m_warning);
    const DatasetSuspender suspended(tmForecast);
    tmForecast.removeAllRows();
    for (const ForecastStep& step : m_forecast.steps) {
        // A step greater than Money() fills In. Any other step, including one equal to Money(),
        // fills Out negated, so a step of -950 shows 950 under Out.
        const bool in = step.amount > Money();
        tmForecast.appendRow(QVector<QVariant>{
            step.date, step.atid, step.schedule, step.category, in ? QVariant::fromValue(step.amount) : QVariant(),
            in ? QVariant() : QVariant::fromValue(-step.amount), QVariant::fromValue(step.balance)});
    }
    tmForecast.first();
}

void ForecastPanel::cbForecastMonthsChange(int index) {
    WriteForecastMonths(m_dm.settings(), cbForecastMonths->itemData(index).toInt());
    m_host.updateForecast();
}

// An unreadable or empty amount changes nothing. An amount equal to the stored warning returns
// before writing, so leaving the edit unchanged causes no recompute.
void ForecastPanel::edWarningBalanceExit() {
    const std::optional<double> amount = edWarningBalance->amount();
    if (!amount)
        return;
    const Money warning = Money::fromDouble(*amount);
    if (warning == ReadWarningBalance(m_dm.settings()))
        return;
    WriteWarningBalance(m_dm.settings(), warning);
    m_host.updateForecast();
}

void ForecastPanel::grForecastDblClick(const QModelIndex& index) {
    if (!index.isValid())
        return;
    // Rows whose atid reads as 0 or less open nothing.
    const int atid = tmForecast.value(index.row(), QStringLiteral("atid")).toInt();
    if (atid > 0)
        m_host.editSchedule(atid);
}
