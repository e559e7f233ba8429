#pragma once

#include "model/Money.h"

#include <QString>

class QChart;
class QDate;
struct BalanceForecast;

// The "Forecast" chart: the balance ahead as a step line from today to the end of the horizon, the warning balance
// as a dashed line and the lowest point marked, its day and amount named in the legend (a label beside the point
// would leave the chart at its edges). Hovering the point of a day shows that day's occurrences.
void DrawForecastChart(QChart& chart, const BalanceForecast& forecast, Money warning);

// The occurrences of the day, one line each ("Rent: -950.00"), and the balance at its end.
QString ForecastDayText(const BalanceForecast& forecast, const QDate& day);
