#pragma once

#include <QWidget>

class PageHost;
class QChartView;
class Tdm;

// The Overview page "tsTotal": income and expenses of the twelve months ending with the calendar's month.
class OverviewPage : public QWidget {
    Q_OBJECT

public:
    OverviewPage(Tdm& dm, const PageHost& host, QWidget* parent);

    void DrawOverviewChart();

private:
    Tdm& m_dm;
    const PageHost& m_host;
    QChartView* Chart2 = nullptr;
};
