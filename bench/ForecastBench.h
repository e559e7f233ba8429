#pragma once

#include <QString>

// The forecast over twelve months with 1,000 schedules of every kind, on the smaller and the larger budget in
// turns (its cost must not follow the size of the history), and its time on the larger one against one frame.
// The budgets' schedules are replaced. Prints its figures.
void runForecastBench(const QString& smaller, const QString& larger, const QString& smallLabel,
                      const QString& largeLabel);
