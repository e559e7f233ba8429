#pragma once

#include "dataset/Dataset.h"
#include "model/Money.h"
#include "model/Records.h"

#include <QDate>

class CategoryStore;
class DataContext;

// The actual totals of the shown month for the side bar and the day summary: income, expenses, net, the
// running balance up to the month's last day and the per-day sums. Whatever the period mode, they cover the
// whole calendar month of the shown period. Sums are exact.
class MonthTotals {
public:
    MonthTotals(DataContext& context, CategoryStore& categories);
    virtual ~MonthTotals();
    MonthTotals(const MonthTotals&) = delete;
    MonthTotals& operator=(const MonthTotals&) = delete;

    Money MonthIncome;   // the month's sum of inflow
    Money MonthExpenses; // the month's sum of outflow
    Money MonthNet;      // MonthIncome - MonthExpenses
    // inflow - outflow over every transaction dated up to and including the month's last day. Keeps its value
    // while no budget file is connected.
    Money RunningTotal;
    // True while RunningTotal waits for CompleteRunningTotal: see ComputeMonthTotals.
    bool RunningTotalPending = false;
    // One entry per day of the month that has transactions.
    TDailyTotals DailyTotals;

    // Per day and category of the month: tdate, catid, inflow, outflow (parameters from_date, to_date).
    Dataset quNetIncome;

    // Recomputes every field above for the month of PeriodFrom .. PeriodTo - 1 day. The running total of a newly
    // connected file needs one pass over all its transactions first (its sums by month are kept from then on);
    // with deferNewSums that pass waits for CompleteRunningTotal, and RunningTotal is pending until then.
    void ComputeMonthTotals(bool deferNewSums = false);
    // Computes the running total of the month ComputeMonthTotals last saw, with the pass it deferred.
    void CompleteRunningTotal();
    // A new connection: the sums by month are built at the next running total.
    void ForgetMonthSums();

private:
    DataContext& m_ctx;
    CategoryStore& m_categories;
    QDate m_monthEnd;
    bool m_buildMonthSums = false;
};
