#pragma once

#include "data/ChartSeries.h"
#include "dataset/Dataset.h"

#include <QVector>

class DataContext;

// The month sums the charts draw: one grouped query each, its rows ascending by month index. Sums are exact;
// database errors are not caught here.
class ChartTotals {
public:
    explicit ChartTotals(DataContext& context);
    virtual ~ChartTotals();
    ChartTotals(const ChartTotals&) = delete;
    ChartTotals& operator=(const ChartTotals&) = delete;

    // ym, inflow, outflow per month of every transaction (parameters from_date, to_date).
    Dataset quRunTotalReport;
    // ym, amount (inflow - outflow) per month of one category (parameters catid, from_date, to_date).
    Dataset quCategoriesReport;

    // The sums of the span's months that have transactions; empty when no budget file is connected.
    QVector<MonthFlows> RunTotalReport(const MonthSpan& span);
    QVector<MonthAmount> CategoriesReport(int catid, const MonthSpan& span);

private:
    DataContext& m_ctx;
};
