#pragma once

#include "BenchPairs.h"

#include <QDate>
#include <QString>

// A month switch as the user makes it in the main window (the calendar moved one month): the period reloaded,
// the totals and running balance, the recurring list, the expected totals and the grids reset, on a smaller and
// a larger budget in turns. Each switch goes back and forth between the month of lastDate and the month before.
PairedTimes timeWindowMonthSwitches(const QString& smaller, const QDate& smallerLastDate, const QString& larger,
                                    const QDate& largerLastDate);
