/*
 * Computes the actual totals of the calendar month around the shown period and the running balance
 * up to that month's end. ComputeMonthTotals clears the fields, runs the grouped query quNetIncome
 * over the month, folds its rows into month sums and per-day entries by category type, and
 * remembers the month's end. CompleteRunningTotal then asks RunningTotalCache for the balance
 * before that end. After ForgetMonthSums it first installs the cache, and ComputeMonthTotals with
 * deferNewSums leaves that step to a later CompleteRunningTotal call, setting RunningTotalPending
 * meanwhile.
 */
#include "data/MonthTotals.h"

#include "data/CategoryStore.h"
#include "data/DataContext.h"
#include "data/PeriodParams.h"
#include "data/RunningTotalCache.h"
#include "db/DbError.h"
#include "model/Dates.h"

MonthTotals::MonthTotals(DataContext& context, CategoryStore& categories)
    : m_ctx(context)
    , m_categories(categories) {
    // Only the fields are set here; the SQL is bound in ComputeMonthTotals once a connection
    // exists.
    quNetIncome.setFields({
        DatasetField(QStringLiteral("tdate"), FieldType::Date),
        DatasetField(QStringLiteral("catid"), FieldType::Integer),
        DatasetField(QStringLiteral("inflow"), FieldType::Money),
        DatasetField(QStringLiteral("outflow"), FieldType::Money),
    });
}

MonthTotals::~MonthTotals() = default;

void MonthTotals::ComputeMonthTotals(bool deferNewSums) {
    MonthNet = Money();
    MonthIncome = Money();
    MonthExpenses = Money();
    DailyTotals.Clear();
    if (!m_ctx.IsConnected())
        return;

    // The whole calendar month of the shown period, also when a single day is shown.
    const QDate monthFirst = Dates::firstOfMonth(m_ctx.PeriodFrom);
    // PeriodTo is exclusive, so the month is taken from its day before. A period of 10 to 11 March
    // gives 1 March and 1 April as the bounds, the end again exclusive.
    const QDate monthEnd = Dates::lastOfMonth(m_ctx.PeriodTo.addDays(-1)).addDays(1);

    // The query is rebound only when the context's connection object differs from the one it was
    // built on.
    if (quNetIncome.connection() != &m_ctx.connection())
        quNetIncome.setQuery(&m_ctx.connection(),
                             QStringLiteral("SELECT tdate, catid, sum(inflow) as inflow, sum(outflow) as outflow"
                                            " FROM transactions where tdate >= :from_date and tdate < :to_date"
                                            " group by tdate, catid"));
    SetPeriodParams(quNetIncome, monthFirst, monthEnd);
    {
        const DatasetSuspender suspended(quNetIncome);
        if (quNetIncome.isOpen())
            quNetIncome.requery();
        else
            quNetIncome.open();

        for (int row = 0; row < quNetIncome.rowCount(); ++row) {
            const QDate day = quNetIncome.value(row, QStringLiteral("tdate")).toDate();
            const Money inflow = quNetIncome.value(row, QStringLiteral("inflow")).value<Money>();
            const Money outflow = quNetIncome.value(row, QStringLiteral("outflow")).value<Money>();

            // The query gives one row per day and category, so several rows of one day add into a
            // single daily entry keyed by the day of the month.
            TDailyTotal* daily = DailyTotals.Find(day.day());
            if (!daily)
                daily = &DailyTotals.Add(day.day());
            const TCategory* category =
                m_categories.CategoryById(0, quNetIncome.value(row, QStringLiteral("catid")).toInt());
            // Only categories of type 2 count as income; the rest split each row into expenses and
            // refunds. An expense-category row with inflow 5 and outflow 20 adds 20 to expenses
            // and 5 to refunds.
            if (category && category->typeId == 2) {
                daily->income += inflow;
            } else {
                // Money back in an expense category (or none) is a refund, not income of the day.
                daily->expenses += outflow;
                daily->refunds += inflow;
            }
            // The month sums ignore that split: the refund of 5 above still adds to MonthIncome.
            MonthIncome += inflow;
            MonthExpenses += outflow;
        }
    }
    MonthNet = MonthIncome - MonthExpenses;
    // Kept for CompleteRunningTotal, which may run later than this call when the running total is
    // deferred.
    m_monthEnd = monthEnd;
    // Deferring is only possible while the sums still have to be built; otherwise the running
    // total is completed at once.
    if (m_buildMonthSums && deferNewSums) {
        RunningTotalPending = true;
        return;
    }
    CompleteRunningTotal();
}

void MonthTotals::CompleteRunningTotal() {
    if (!m_ctx.IsConnected())
        return;
    if (m_buildMonthSums) {
        // Cleared before installing, so a failed install is not retried at every recompute;
        // NetBefore then finds the cache missing and sums the table directly.
        m_buildMonthSums = false;
        try {
            RunningTotalCache::Install(m_ctx.connection());
        } catch (const DbError&) {
            // The sums only speed up the running total, which reads the table itself without them.
        }
    }
    // With m_monthEnd invalid, as after ForgetMonthSums, NetBefore returns zero without querying.
    RunningTotal = RunningTotalCache::NetBefore(m_ctx.connection(), m_monthEnd);
    RunningTotalPending = false;
}

void MonthTotals::ForgetMonthSums() {
    m_buildMonthSums = true;
    // Invalid until the next ComputeMonthTotals records a month.
    m_monthEnd = QDate();
}
