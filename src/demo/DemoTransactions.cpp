/*
 * Spreads a requested number of demo transactions over a run of months ending on a given day and
 * writes them to the transactions table. planTransactions shares the count among the months by
 * seasonal weight times days, and sets each month's price level from how many years it lies before
 * end. It has planMonth fill each month, sorts that month's rows by day and hands them to a
 * callback in date order. writeTransactions uses a DemoRowWriter as that callback and records the
 * count and the first and last dates.
 */
#include "demo/DemoBudgetParts.h"

#include "db/Connection.h"
#include "db/Statement.h"
#include "model/Dates.h"

#include <algorithm>

namespace DemoBudgetParts {

namespace {

// More is bought in the holiday months; the weight counts per day, so long months get more rows.
int seasonalWeight(int month) {
    return month == 12 ? 125 : month == 11 ? 105 : 100;
}

// Today's prices go back 2.5 % a year, but not below 40 %: a history of centuries keeps believable amounts.
qint64 priceLevel(int yearsBack) {
    // In hundredths of a percent: 0 years back gives 10000, one gives 9750, two give 9506. The
    // loop stops once the level is at or under 4000, and the floor holds it there.
    qint64 level = 10000;
    for (int year = 0; year < yearsBack && level > 4000; ++year)
        level = level * 975 / 1000;
    return std::max<qint64>(4000, level);
}

} // namespace

// atid is always 0, and reference and account are always NULL; only the bound values change from
// row to row.
DemoRowWriter::DemoRowWriter(Connection& connection)
    : m_insert(connection, QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, "
                                          "notes, reference, account) VALUES (:tdate, :inflow, :outflow, :catid, "
                                          ":typeid, 0, :notes, NULL, NULL)")) {}

void DemoRowWriter::write(const QDate& date, const DemoRow& row) {
    m_insert.bindDate(QStringLiteral("tdate"), date);
    m_insert.bindMoney(QStringLiteral("inflow"), fromCents(row.inflow));
    m_insert.bindMoney(QStringLiteral("outflow"), fromCents(row.outflow));
    m_insert.bindInt(QStringLiteral("catid"), row.catid);
    m_insert.bindInt(QStringLiteral("typeid"), row.typeId);
    // row.notes must point at a live text; planMonth points it into its static pools.
    m_insert.bindText(QStringLiteral("notes"), *row.notes);
    m_insert.exec();
}

void planTransactions(const CategoryIds& ids, DemoRandom& random, int count, int months, const QDate& end,
                      const std::function<void(const QDate& date, const DemoRow& row)>& take) {
    if (count <= 0 || months <= 0)
        return;
    // Month indexes are read back as year × 12 + month − 1, through / 12 and % 12 below.
    const int lastIndex = Dates::monthIndex(end);
    const int firstIndex = lastIndex - months + 1;
    // The last month stops at end's day, so it is partial and gets a smaller weight.
    auto lastDayOf = [&](int index) {
        return index == lastIndex ? end.day() : Dates::fromMonthIndex(index).daysInMonth();
    };
    auto weightOf = [&](int index) { return qint64(seasonalWeight(index % 12 + 1)) * lastDayOf(index); };
    qint64 totalWeight = 0;
    for (int index = firstIndex; index <= lastIndex; ++index)
        totalWeight += weightOf(index);

    std::vector<DemoRow> rows;
    qint64 cumulativeWeight = 0;
    qint64 placed = 0;
    for (int index = firstIndex; index <= lastIndex; ++index) {
        // Each month gets its share of the count by weight; rounding the running sum makes the shares add up.
        cumulativeWeight += weightOf(index);
        // For count 100 over a 30-day November (3150) and a full December (3875), the total is
        // 7025: November gets 100 × 3150 / 7025 = 44 and December gets 100 − 44 = 56.
        const qint64 upTo = qint64(count) * cumulativeWeight / totalWeight;
        DemoMonth month;
        month.year = index / 12;
        month.month = index % 12 + 1;
        month.lastDay = lastDayOf(index);
        month.quota = int(upTo - placed);
        month.priceLevel = priceLevel(end.year() - month.year);
        placed = upTo;

        rows.clear();
        planMonth(month, ids, random, rows);
        // stable_sort keeps the planning order within a day, so fixed rows stay ahead of everyday
        // rows on the same day.
        std::stable_sort(rows.begin(), rows.end(), [](const DemoRow& a, const DemoRow& b) { return a.day < b.day; });
        for (const DemoRow& row : rows)
            take(QDate(month.year, month.month, row.day), row);
    }
}

void writeTransactions(Connection& connection, const CategoryIds& ids, DemoRandom& random, int count, int months,
                       const QDate& end, DemoBudgetCounts& counts) {
    counts.transactions = 0;
    DemoRowWriter writer(connection);
    planTransactions(ids, random, count, months, end, [&](const QDate& date, const DemoRow& row) {
        writer.write(date, row);
        // firstDate is only set while it is invalid, so a valid date passed in is kept.
        if (!counts.firstDate.isValid())
            counts.firstDate = date;
        counts.lastDate = date;
        ++counts.transactions;
    });
}

} // namespace DemoBudgetParts
