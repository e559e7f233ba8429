// The category totals of the Categories page and the selected category's transactions.
#include "data/CategoryStore.h"

#include "data/DataContext.h"
#include "data/PeriodParams.h"
#include "text/TransactionTypeText.h"
#include "model/Dates.h"
#include "text/CategoryNames.h"
#include "text/SearchRules.h"

#include <optional>

namespace {

// One row per category (the second branch gives every category a row of zeros) and one per catid of the
// year's transactions that has no category, 0 and NULL included. The zeros are integers so that the money
// sums stay integer ten-thousandths.
const char* const TotalsSql =
    "select a.catid, max(a.ctypeid) as ctypeid, max(a.name) as name, sum(a.tcount) as tcount,"
    " sum(a.inflow) as inflow, sum(a.outflow) as outflow, sum(a.inflowYTD) as inflowYTD,"
    " sum(a.outflowYTD) as outflowYTD,"
    " sum(CASE WHEN a.ctypeid=2 THEN 1 ELSE -1 END*(a.inflowYTD-a.outflowYTD)) as YTDNet from (\n"
    "SELECT t.catid, max(c.typeid) as ctypeid, max(c.name) as name,"
    " sum(CASE WHEN t.tdate>=:from_date1 THEN 1 ELSE 0 END) as tcount,"
    " sum(CASE WHEN t.tdate>=:from_date2 THEN t.inflow ELSE 0 END) AS inflow,"
    " sum(CASE WHEN t.tdate>=:from_date3 THEN t.outflow ELSE 0 END) as outflow,"
    " sum(t.inflow) AS inflowYTD, sum(t.outflow) as outflowYTD"
    " FROM transactions t left join categories c on c.catid=t.catid"
    " where t.tdate >= :from_date and t.tdate < :to_date group by t.catid\n"
    "union all\n"
    "select catid, typeid as ctypeid, name, 0 as tcount, 0 as inflow, 0 as outflow, 0 as inflowYTD,"
    " 0 as outflowYTD from categories\n"
    ") as a\n"
    "group by a.catid\n"
    "order by a.catid";

// The unary plus keeps the engine on the tdate index: the catid index would read every transaction the
// category ever had, which grows with the years of history.
const char* const TransCatSql = "select * from transactions where +catid= :catid and tdate >= :from_date and tdate < "
                                ":to_date\n"
                                "order by tdate";

std::optional<double> amountOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.value<Money>().toDouble();
}

// Binds the dataset to the module's connection on first use; the parameter values stay.
void prepare(Dataset& dataset, Connection& connection, const char* sql) {
    if (dataset.connection() != &connection)
        dataset.setQuery(&connection, QString::fromUtf8(sql));
}

} // namespace

void CategoryStore::RefreshCategoryTotals(int catid) {
    if (!m_ctx.IsConnected())
        return;
    prepare(quCategories, m_ctx.connection(), TotalsSql);
    prepare(quTransCat, m_ctx.connection(), TransCatSql);

    const QDate monthFirst = Dates::firstOfMonth(m_ctx.PeriodFrom);
    const QDate monthLast = Dates::lastOfMonth(m_ctx.PeriodTo.addDays(-1));
    const QDate yearFirst(m_ctx.PeriodFrom.year(), 1, 1);
    SetDateParam(quCategories, QStringLiteral("from_date"), yearFirst);
    SetDateParam(quCategories, QStringLiteral("from_date1"), monthFirst);
    SetDateParam(quCategories, QStringLiteral("from_date2"), monthFirst);
    SetDateParam(quCategories, QStringLiteral("from_date3"), monthFirst);
    SetDateParam(quCategories, QStringLiteral("to_date"), monthLast.addDays(1));
    // Set before the totals move, so that the detail follows them with the new month at once.
    SetPeriodParams(quTransCat, monthFirst, monthLast.addDays(1));

    {
        const DatasetSuspender suspended(quCategories);
        if (quCategories.isOpen()) {
            if (catid < 0) {
                const QVariant current = quCategories.value(QStringLiteral("catid"));
                if (current.isValid() && !current.isNull())
                    catid = current.toInt();
            }
            quCategories.requery();
        } else {
            quCategories.open();
        }
    }
    LocateCategory(catid);
    RefreshCategoryTransactions(0);
}

void CategoryStore::LocateCategory(int catid) {
    if (!m_ctx.IsConnected() || catid < 0)
        return;
    quCategories.locate(QStringLiteral("catid"), catid);
}

void CategoryStore::RefreshCategoryTransactions(int tid) {
    if (!m_ctx.IsConnected())
        return;
    prepare(quTransCat, m_ctx.connection(), TransCatSql);
    if (quTransCat.isOpen())
        quTransCat.requery();
    else
        quTransCat.open();
    if (tid > 0)
        quTransCat.locate(QStringLiteral("tid"), tid);
}

bool CategoryStore::quCategoriesFilterRecord(const Dataset& dataset, int sourceRow) const {
    return MatchesCategorySearch(m_ctx.SearchText(SearchList::CategoryTotals),
                                 TotalsRowName(dataset.sourceValue(sourceRow, QStringLiteral("ctypeid")),
                                               dataset.sourceValue(sourceRow, QStringLiteral("name"))),
                                 amountOf(dataset.sourceValue(sourceRow, QStringLiteral("inflow"))),
                                 amountOf(dataset.sourceValue(sourceRow, QStringLiteral("outflow"))));
}

QString CategoryStore::TotalsRowName(const QVariant& ctypeid, const QVariant& name) {
    return IsUncategorizedTotal(ctypeid) ? UnknownCategoryName() : name.toString();
}

QString CategoryStore::quCategoriesctypeidGetText(const QVariant& ctypeid) const {
    if (!ctypeid.isValid() || ctypeid.isNull())
        return QString();
    return ::TransactionTypeText(ctypeid.toInt());
}
