/*
 * Derives the length of a demo history and writes a whole demo budget inside one transaction.
 * Categories are written first so their ids can be given to the transactions and then the
 * schedules.
 */
#include "demo/DemoBudget.h"

#include "db/Connection.h"
#include "db/TransactionGuard.h"
#include "demo/DemoBudgetParts.h"
#include "model/Dates.h"

#include <algorithm>

using namespace DemoBudgetParts;

int DemoBudgetMonths(const DemoBudgetOptions& options) {
    const QDate end = options.endDate.isValid() ? options.endDate : Clock::today();
    // Example: an end date in March 2024 has month index 24290; minus 16800 plus 1 gives 7491
    // months. The max keeps at least the end date's month for an end date before DemoEarliestYear.
    const int available = std::max(1, Dates::monthIndex(end) - DemoEarliestYear * 12 + 1);
    if (options.years > 0)
        return int(std::min<qint64>(qint64(options.years) * 12, available));
    // Example: 5000 transactions give ceil(5000 / 100) = 50 months, and 0 transactions give 1.
    const qint64 count = std::max(0, options.transactions);
    return int(std::min<qint64>(
        available, std::max<qint64>(1, (count + DemoTransactionsPerMonth - 1) / DemoTransactionsPerMonth)));
}

DemoBudgetCounts FillDemoBudget(Connection& connection, const DemoBudgetOptions& options) {
    const QDate end = options.endDate.isValid() ? options.endDate : Clock::today();
    DemoRandom random(options.seed);
    DemoBudgetCounts counts;
    // One transaction: a million single-row commits would each wait for the disk.
    TransactionGuard guard(connection);
    const CategoryIds ids = writeCategories(connection);
    counts.categories = int(ids.size());
    writeTransactions(connection, ids, random, std::max(0, options.transactions), DemoBudgetMonths(options), end,
                      counts);
    counts.schedules = writeSchedules(connection, ids, random, end);
    // The commit comes last, so a throw from any writer leaves the guard to roll everything back.
    guard.commit();
    return counts;
}
