#pragma once

#include <QWidget>

class ForecastPanel;
struct PageHost;
class QChartView;
class Tdm;

// The Overview page "tsTotal": income and expenses of the twelve months ending with the calendar's month, and
// beside them the forecast of the balance ahead.
class OverviewPage : public QWidget {
    Q_OBJECT

public:
    OverviewPage(Tdm& dm, const PageHost& host, QWidget* parent);

    void DrawOverviewChart();
    ForecastPanel* forecast() const { return paForecast; }

private:
    Tdm& m_dm;
    const PageHost& m_host;
    QChartView* Chart2 = nullptr;
    ForecastPanel* paForecast = nullptr;
};
