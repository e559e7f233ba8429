#pragma once

#include "dataset/Dataset.h"
#include "forecast/BalanceForecast.h"

#include <QWidget>

class AmountEdit;
class DataGrid;
struct PageHost;
class QChartView;
class QComboBox;
class QModelIndex;
class Tdm;

// The Overview page's look ahead: the horizon and the warning balance (kept in the settings), the "Forecast" chart
// and the list of the coming occurrences (date, schedule, category, in, out, balance after); a double click on
// one opens its schedule. The forecast it is given is drawn when the panel shows.
class ForecastPanel : public QWidget {
    Q_OBJECT

public:
    ForecastPanel(Tdm& dm, const PageHost& host, QWidget* parent);

    void ShowForecast(const BalanceForecast& forecast, Money warning);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setUpGrid();
    void draw();
    void cbForecastMonthsChange(int index);
    void edWarningBalanceExit();
    void grForecastDblClick(const QModelIndex& index);

    Tdm& m_dm;
    const PageHost& m_host;
    BalanceForecast m_forecast;
    Money m_warning;
    bool m_drawn = true;
    Dataset tmForecast;

    QComboBox* cbForecastMonths = nullptr;
    AmountEdit* edWarningBalance = nullptr;
    QChartView* ChartForecast = nullptr;
    DataGrid* grForecast = nullptr;
};
