/*
 * Keeps sums of inflow - outflow by month and by year in TEMP tables of the connection so the
 * running balance is a few indexed sums. Install drops and recreates the two tables and three
 * triggers inside one savepoint, then fills the tables from a RunningTotalScan through storeSums;
 * from then on the triggers adjust both tables on each change to main.transactions. IsInstalled
 * counts those five objects, and NetBefore uses the cached sums only when all are present,
 * otherwise it sums the transactions directly. The SQL text of the triggers is built from netOf,
 * addRowSql and removeRowSql.
 */
#include "data/RunningTotalCache.h"

#include "db/ChangeListenerPause.h"
#include "db/Connection.h"
#include "db/RunningTotalScan.h"
#include "db/Statement.h"
#include "model/Dates.h"

#include <map>

namespace {

// A row's part of sum(inflow - outflow): a row with a NULL amount adds nothing there either.
QString netOf(const QString& row) {
    // Matches what sum(inflow - outflow) does: a NULL operand makes the difference NULL, which sum
    // skips, so the triggers add 0 for such a row.
    return QStringLiteral("(CASE WHEN %1.inflow IS NULL OR %1.outflow IS NULL THEN 0 ELSE %1.inflow - %1.outflow END)")
        .arg(row);
}

QString addRowSql(const QString& row) {
    // The month and year rows are created at zero only for dated transactions, then the UPDATE
    // adds the row's net; the year key is the month index divided by 12.
    return QStringLiteral("INSERT OR IGNORE INTO tv_month_net (ym, net) SELECT %1, 0 WHERE %2.tdate IS NOT NULL;"
                          " UPDATE tv_month_net SET net = net + %3 WHERE ym = %1;"
                          " INSERT OR IGNORE INTO tv_year_net (y, net) SELECT %1 / 12, 0 WHERE %2.tdate IS NOT NULL;"
                          " UPDATE tv_year_net SET net = net + %3 WHERE y = %1 / 12;")
        .arg(MonthIndexSql(row + QStringLiteral(".tdate")), row, netOf(row));
}

QString removeRowSql(const QString& row) {
    // Rows whose net drops to zero are kept; they add nothing to later sums.
    return QStringLiteral("UPDATE tv_month_net SET net = net - %2 WHERE ym = %1;"
                          " UPDATE tv_year_net SET net = net - %2 WHERE y = %1 / 12;")
        .arg(MonthIndexSql(row + QStringLiteral(".tdate")), netOf(row));
}

// The tables start empty; the scan's sums go in with storeSums(). The triggers fire only on main.transactions.
QString installSql() {
    const QString old = QStringLiteral("OLD");
    const QString fresh = QStringLiteral("NEW");
    // The update trigger removes the OLD row's net before adding the NEW one, so moving a
    // transaction of net 30 from one month to another takes 30 off the first month and adds 30 to
    // the second, and a changed amount in place nets out to the difference.
    return QStringLiteral("DROP TRIGGER IF EXISTS temp.tv_month_net_insert;"
                          " DROP TRIGGER IF EXISTS temp.tv_month_net_delete;"
                          " DROP TRIGGER IF EXISTS temp.tv_month_net_update;"
                          " DROP TABLE IF EXISTS temp.tv_month_net;"
                          " DROP TABLE IF EXISTS temp.tv_year_net;"
                          " CREATE TEMP TABLE tv_month_net (ym INTEGER PRIMARY KEY, net INTEGER NOT NULL);"
                          " CREATE TEMP TABLE tv_year_net (y INTEGER PRIMARY KEY, net INTEGER NOT NULL);"
                          " CREATE TEMP TRIGGER tv_month_net_insert AFTER INSERT ON main.transactions BEGIN %1 END;"
                          " CREATE TEMP TRIGGER tv_month_net_delete AFTER DELETE ON main.transactions BEGIN %2 END;"
                          " CREATE TEMP TRIGGER tv_month_net_update AFTER UPDATE OF tdate, inflow, outflow"
                          " ON main.transactions BEGIN %2 %1 END;")
        .arg(addRowSql(fresh), removeRowSql(old));
}

// Stores the sums by month, and by year from them.
void storeSums(Connection& connection, const std::map<qint64, qint64>& months) {
    // Year sums come from the scanned month sums in memory, so the transactions are read only
    // once.
    std::map<qint64, qint64> years;
    Statement monthRow(connection, QStringLiteral("INSERT INTO temp.tv_month_net (ym, net) VALUES (:ym, :net)"));
    for (const auto& [month, net] : months) {
        // The engine's integer division rounds toward zero, as the triggers' ym / 12 does.
        years[month / 12] += net;
        monthRow.bindInt(QStringLiteral("ym"), month);
        monthRow.bindInt(QStringLiteral("net"), net);
        monthRow.exec();
    }
    Statement yearRow(connection, QStringLiteral("INSERT INTO temp.tv_year_net (y, net) VALUES (:y, :net)"));
    for (const auto& [year, net] : years) {
        yearRow.bindInt(QStringLiteral("y"), year);
        yearRow.bindInt(QStringLiteral("net"), net);
        yearRow.exec();
    }
}

} // namespace

namespace RunningTotalCache {

void Install(Connection& connection) {
    if (!connection.isOpen())
        return;
    // Filling a TEMP table is no change of the budget, so the connection's change listener (which marks the file
    // for backup) must not hear of it.
    const ChangeListenerPause unheard(connection);
    try {
        // The savepoint opens in the same execute as the drops and creates, so an error in the
        // fill undoes the new tables and triggers together with the partial sums.
        connection.execute(QStringLiteral("SAVEPOINT tv_month_net; %1").arg(installSql()));
        storeSums(connection,
                  RunningTotalScan(connection, QStringLiteral("SELECT tdate, inflow, outflow FROM main.transactions"
                                                              " WHERE tdate IS NOT NULL"))
                      .netByMonth());
        connection.execute(QStringLiteral("RELEASE tv_month_net;"));
    } catch (const DbError&) {
        try {
            // An error while rolling back is swallowed so that the original DbError is the one
            // rethrown to the caller.
            connection.execute(QStringLiteral("ROLLBACK TO tv_month_net; RELEASE tv_month_net;"));
        } catch (const DbError&) {
        }
        throw;
    }
}

bool IsInstalled(Connection& connection) {
    if (!connection.isOpen())
        return false;
    Statement count(connection,
                    QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE (type = 'table' AND"
                                   " name IN ('tv_month_net', 'tv_year_net')) OR (type = 'trigger' AND name IN"
                                   " ('tv_month_net_insert', 'tv_month_net_delete',"
                                   " 'tv_month_net_update'))"));
    // All five objects, the two tables and the three triggers, must exist; with any one missing
    // NetBefore falls back to the full scan.
    return count.step() && count.integer(0) == 5;
}

Money NetBefore(Connection& connection, const QDate& end) {
    // An invalid end gives zero without querying.
    if (!end.isValid())
        return Money();
    if (!IsInstalled(connection)) {
        Statement scan(
            connection,
            QStringLiteral("SELECT sum(inflow - outflow) AS amount FROM transactions WHERE tdate < :to_date"));
        scan.bindDate(QStringLiteral("to_date"), end);
        return scan.step() ? scan.money(0) : Money();
    }
    // Whole years before the month's year, then its earlier months, then the month itself: the cost follows
    // the number of years, not of transactions.
    Statement sum(connection,
                  QStringLiteral("SELECT coalesce((SELECT sum(net) FROM temp.tv_year_net WHERE y < :year), 0)"
                                 " + coalesce((SELECT sum(net) FROM temp.tv_month_net"
                                 " WHERE ym >= :year_start AND ym < :ym), 0)"
                                 " + coalesce((SELECT sum(inflow - outflow) FROM main.transactions"
                                 " WHERE tdate >= :month_start AND tdate < :to_date), 0) AS amount"));
    // With the month index year * 12 + month - 1, an end in month 2 of year 2 has index 25: year
    // sums with y < 2 are taken, then the month row 24 (year_start 24 up to but not including ym
    // 25), then the transactions from the first of the end's month up to end.
    const int month = Dates::monthIndex(end);
    sum.bindInt(QStringLiteral("year"), month / 12);
    sum.bindInt(QStringLiteral("year_start"), month / 12 * 12);
    sum.bindInt(QStringLiteral("ym"), month);
    sum.bindDate(QStringLiteral("month_start"), Dates::firstOfMonth(end));
    sum.bindDate(QStringLiteral("to_date"), end);
    return sum.step() ? sum.money(0) : Money();
}

} // namespace RunningTotalCache
