/*
 * Builds the chart month sums from two grouped SQL queries over the transactions table, one over
 * every transaction and one over a single category. Each report binds its dataset to the
 * connection only once, sets the span's date parameters, opens or requeries the dataset, then
 * sorts it by month index before copying the rows into a vector. Both reports return an empty
 * vector while no budget file is connected. Months without transactions produce no row.
 */
#include "data/ChartTotals.h"

#include "data/DataContext.h"
#include "data/PeriodParams.h"

namespace {

// The month index year * 12 + month - 1 of the ISO date text.
#define TV_MONTH_INDEX "CAST(substr(tdate,1,4) AS INTEGER)*12 + CAST(substr(tdate,6,2) AS INTEGER) - 1"

// The span is half-open: from_date is inclusive and to_date exclusive, so each month of the span
// is grouped once.
const char* const RunTotalSql = "SELECT " TV_MONTH_INDEX " as ym, sum(inflow) AS inflow, sum(outflow) as outflow"
                                " FROM transactions where tdate >= :from_date and tdate < :to_date group by ym";
// The unary plus keeps the engine on the tdate index: six months cost the same in a long history.
const char* const CategoriesSql = "SELECT " TV_MONTH_INDEX " as ym, sum(inflow-outflow) AS amount"
                                  " FROM transactions where +catid= :catid and tdate >= :from_date and tdate < :to_date"
                                  " group by ym";

#undef TV_MONTH_INDEX

void prepare(Dataset& query, Connection& connection, const char* sql) {
    // The SQL is set only when the dataset is not yet on this connection, so repeated reports
    // reuse the dataset and run requeries it.
    if (query.connection() != &connection)
        query.setQuery(&connection, QString::fromUtf8(sql));
}

// Opened the first time, requeried later, then in month order: the month loops merge the rows in one pass.
void run(Dataset& query, const MonthSpan& span) {
    // The dates are set before the open or requery so that this run reads this span rather than
    // the previous one.
    SetPeriodParams(query, span.firstDay(), span.endDay());
    const DatasetSuspender suspended(query);
    if (query.isOpen())
        query.requery();
    else
        query.open();
    // The false flag sorts ascending, so rows come out in month order whatever order the engine
    // grouped them in.
    query.sortBy({Dataset::SortKey{QStringLiteral("ym"), false}});
}

} // namespace

ChartTotals::ChartTotals(DataContext& context)
    : m_ctx(context) {
    quRunTotalReport.setFields({
        DatasetField(QStringLiteral("ym"), FieldType::Integer),
        DatasetField(QStringLiteral("inflow"), FieldType::Money),
        DatasetField(QStringLiteral("outflow"), FieldType::Money),
    });
    quCategoriesReport.setFields({
        DatasetField(QStringLiteral("ym"), FieldType::Integer),
        DatasetField(QStringLiteral("amount"), FieldType::Money),
    });
}

ChartTotals::~ChartTotals() = default;

QVector<MonthFlows> ChartTotals::RunTotalReport(const MonthSpan& span) {
    QVector<MonthFlows> rows;
    if (!m_ctx.IsConnected())
        return rows;
    prepare(quRunTotalReport, m_ctx.connection(), RunTotalSql);
    run(quRunTotalReport, span);
    for (int row = 0; row < quRunTotalReport.rowCount(); ++row)
        rows.append(MonthFlows{quRunTotalReport.value(row, QStringLiteral("ym")).toInt(),
                               quRunTotalReport.value(row, QStringLiteral("inflow")).value<Money>(),
                               quRunTotalReport.value(row, QStringLiteral("outflow")).value<Money>()});
    return rows;
}

QVector<MonthAmount> ChartTotals::CategoriesReport(int catid, const MonthSpan& span) {
    QVector<MonthAmount> rows;
    if (!m_ctx.IsConnected())
        return rows;
    prepare(quCategoriesReport, m_ctx.connection(), CategoriesSql);
    // catid is set before run on every call, so a requery reads the requested category rather than
    // the previous one.
    quCategoriesReport.setParameter(QStringLiteral("catid"), qint64(catid));
    run(quCategoriesReport, span);
    for (int row = 0; row < quCategoriesReport.rowCount(); ++row)
        rows.append(MonthAmount{quCategoriesReport.value(row, QStringLiteral("ym")).toInt(),
                                quCategoriesReport.value(row, QStringLiteral("amount")).value<Money>()});
    return rows;
}
