#pragma once

#include "forecast/BalanceForecast.h"

class CategoryStore;
class Connection;

// The forecast of an open budget: the running total of every transaction dated up to and including today, and
// the stored schedules with their categories' names. Reading the total does not grow with the history (the
// running total's sums by month serve it where they are installed).
BalanceForecast ReadBalanceForecast(Connection& connection, const CategoryStore& categories, const QDate& today,
                                    int months);
