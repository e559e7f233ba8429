/*
 * Feeds ForecastBalance from an open budget: the current running total, the stored schedules, and
 * category names looked up in the store.
 */
#include "forecast/ForecastSource.h"

#include "data/CategoryStore.h"
#include "data/RunningTotalCache.h"
#include "data/StoredSchedules.h"

BalanceForecast ReadBalanceForecast(Connection& connection, const CategoryStore& categories, const QDate& today,
                                    int months) {
    // NetBefore the next day covers every transaction dated up to and including today.
    const Money start = RunningTotalCache::NetBefore(connection, today.addDays(1));
    return ForecastBalance(ReadStoredSchedules(connection), start, today, months,
                           [&categories](int catid) { return categories.CategoryName(0, catid); });
}
