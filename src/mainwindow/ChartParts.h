#pragma once

#include <QStringList>

class QBarCategoryAxis;
class QChart;
class QChartView;
class QString;
class QValueAxis;
class QWidget;

// The parts both charts of the main window are drawn with: the view, its month axis and its amount axis.

QChartView* CreateChartView(const QString& objectName, QWidget* parent, bool withLegend);
// Removes the series and axes of the last drawing.
void ClearChart(QChart& chart);
// The month names along the bottom in black Arial, 9 pixels high.
QBarCategoryAxis* MonthAxis(const QStringList& labels);
// The amounts on the left, on the scale of the chart's amounts; with nothing but zeros the axis stays empty. With
// roomForPoints a little room is left below the lowest and above the highest tick.
QValueAxis* AmountAxis(double lowest, double highest, bool roomForPoints);
