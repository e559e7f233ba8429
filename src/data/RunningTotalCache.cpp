#include "data/RunningTotalCache.h"

#include "db/Connection.h"
#include "db/Statement.h"
#include "model/Dates.h"

#include <QByteArray>

#include <sqlite3.h>

#include <cmath>
#include <map>

namespace {

// The month index of an ISO date column, as Dates::monthIndex gives it.
QString monthOf(const QString& column) {
    return QStringLiteral("(CAST(substr(%1, 1, 4) AS INTEGER) * 12 + CAST(substr(%1, 6, 2) AS INTEGER) - 1)")
        .arg(column);
}

// A row's part of sum(inflow - outflow): a row with a NULL amount adds nothing there either.
QString netOf(const QString& row) {
    return QStringLiteral("(CASE WHEN %1.inflow IS NULL OR %1.outflow IS NULL THEN 0 ELSE %1.inflow - %1.outflow END)")
        .arg(row);
}

QString addRowSql(const QString& row) {
    return QStringLiteral("INSERT OR IGNORE INTO tv_month_net (ym, net) SELECT %1, 0 WHERE %2.tdate IS NOT NULL;"
                          " UPDATE tv_month_net SET net = net + %3 WHERE ym = %1;"
                          " INSERT OR IGNORE INTO tv_year_net (y, net) SELECT %1 / 12, 0 WHERE %2.tdate IS NOT NULL;"
                          " UPDATE tv_year_net SET net = net + %3 WHERE y = %1 / 12;")
        .arg(monthOf(row + QStringLiteral(".tdate")), row, netOf(row));
}

QString removeRowSql(const QString& row) {
    return QStringLiteral("UPDATE tv_month_net SET net = net - %2 WHERE ym = %1;"
                          " UPDATE tv_year_net SET net = net - %2 WHERE y = %1 / 12;")
        .arg(monthOf(row + QStringLiteral(".tdate")), netOf(row));
}

// The tables start empty; fillSql's rows go in with fill(). The triggers fire only on main.transactions.
QString installSql() {
    const QString old = QStringLiteral("OLD");
    const QString fresh = QStringLiteral("NEW");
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

struct EngineStatement {
    sqlite3_stmt* handle = nullptr;
    ~EngineStatement() { sqlite3_finalize(handle); }
};

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The month index of a row's tdate (column 0 of row): read straight from an ISO date's text, or, for anything
// else another tool may have stored, from the engine with the triggers' own expression.
qint64 monthIndexOf(sqlite3_stmt* row, sqlite3_stmt* engineMonth, int& rc) {
    const auto* text = sqlite3_column_text(row, 0);
    if (sqlite3_column_type(row, 0) == SQLITE_TEXT && sqlite3_column_bytes(row, 0) >= 7 && isDigit(text[0]) &&
        isDigit(text[1]) && isDigit(text[2]) && isDigit(text[3]) && text[4] == '-' && isDigit(text[5]) &&
        isDigit(text[6])) {
        const int year = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
        const int month = (text[5] - '0') * 10 + (text[6] - '0');
        return qint64(year) * 12 + month - 1;
    }
    sqlite3_bind_value(engineMonth, 1, sqlite3_column_value(row, 0));
    const qint64 month = sqlite3_step(engineMonth) == SQLITE_ROW ? sqlite3_column_int64(engineMonth, 0) : 0;
    rc = sqlite3_reset(engineMonth);
    return month;
}

// A row's inflow (column 1) minus its outflow (column 2) in money units; nothing when either is NULL. Amounts
// another tool stored as real numbers are rounded to whole units.
qint64 netUnits(sqlite3_stmt* row) {
    const int inflowType = sqlite3_column_type(row, 1);
    const int outflowType = sqlite3_column_type(row, 2);
    if (inflowType == SQLITE_NULL || outflowType == SQLITE_NULL)
        return 0;
    if (inflowType == SQLITE_INTEGER && outflowType == SQLITE_INTEGER)
        return sqlite3_column_int64(row, 1) - sqlite3_column_int64(row, 2);
    return qint64(std::llround(sqlite3_column_double(row, 1) - sqlite3_column_double(row, 2)));
}

// Sums every dated row by month in the table's own order, with no sort of a million rows by a computed month
// (which the engine would do in a temporary tree as large as the table).
int sumByMonth(sqlite3* db, std::map<qint64, qint64>& months) {
    EngineStatement scan;
    EngineStatement engineMonth;
    int rc = sqlite3_prepare_v2(db, "SELECT tdate, inflow, outflow FROM main.transactions WHERE tdate IS NOT NULL", -1,
                                &scan.handle, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db, QStringLiteral("SELECT %1").arg(monthOf(QStringLiteral("?1"))).toUtf8().constData(),
                                -1, &engineMonth.handle, nullptr);
    }
    if (rc != SQLITE_OK)
        return rc;
    // Rows mostly come in date order, so a month's rows follow one another: they are summed before the map is
    // looked up.
    qint64 month = 0;
    qint64 net = 0;
    bool summing = false;
    while (rc == SQLITE_OK && (rc = sqlite3_step(scan.handle)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        const qint64 rowMonth = monthIndexOf(scan.handle, engineMonth.handle, rc);
        if (summing && rowMonth != month)
            months[month] += net;
        if (!summing || rowMonth != month) {
            month = rowMonth;
            net = 0;
            summing = true;
        }
        net += netUnits(scan.handle);
    }
    if (rc != SQLITE_DONE)
        return rc;
    if (summing)
        months[month] += net;
    return SQLITE_OK;
}

// Stores the sums by month, and by year from them.
int storeSums(sqlite3* db, const std::map<qint64, qint64>& months) {
    std::map<qint64, qint64> years;
    EngineStatement monthRow;
    int rc =
        sqlite3_prepare_v2(db, "INSERT INTO temp.tv_month_net (ym, net) VALUES (?, ?)", -1, &monthRow.handle, nullptr);
    for (auto it = months.cbegin(); rc == SQLITE_OK && it != months.cend(); ++it) {
        // The engine's integer division rounds toward zero, as the triggers' ym / 12 does.
        years[it->first / 12] += it->second;
        sqlite3_bind_int64(monthRow.handle, 1, it->first);
        sqlite3_bind_int64(monthRow.handle, 2, it->second);
        rc = sqlite3_step(monthRow.handle) == SQLITE_DONE ? sqlite3_reset(monthRow.handle) : sqlite3_errcode(db);
    }
    EngineStatement year;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "INSERT INTO temp.tv_year_net (y, net) VALUES (?, ?)", -1, &year.handle, nullptr);
    for (auto it = years.cbegin(); rc == SQLITE_OK && it != years.cend(); ++it) {
        sqlite3_bind_int64(year.handle, 1, it->first);
        sqlite3_bind_int64(year.handle, 2, it->second);
        rc = sqlite3_step(year.handle) == SQLITE_DONE ? sqlite3_reset(year.handle) : sqlite3_errcode(db);
    }
    return rc;
}

int fill(sqlite3* db) {
    std::map<qint64, qint64> months;
    const int rc = sumByMonth(db, months);
    return rc == SQLITE_OK ? storeSums(db, months) : rc;
}

QString engineMessage(sqlite3* db, char* message) {
    const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_free(message);
    return text;
}

} // namespace

namespace RunningTotalCache {

void Install(Connection& connection) {
    sqlite3* db = connection.handle();
    if (!db)
        return;
    // Straight to the engine: filling a TEMP table is no change of the budget, so the connection's change
    // listener (which marks the file for backup) must not hear of it.
    const QByteArray sql = QStringLiteral("SAVEPOINT tv_month_net; %1").arg(installSql()).toUtf8();
    char* message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK && fill(db) == SQLITE_OK &&
        sqlite3_exec(db, "RELEASE tv_month_net;", nullptr, nullptr, &message) == SQLITE_OK)
        return;
    const QString text = engineMessage(db, message);
    sqlite3_exec(db, "ROLLBACK TO tv_month_net; RELEASE tv_month_net;", nullptr, nullptr, nullptr);
    throw DbError(text);
}

bool IsInstalled(Connection& connection) {
    if (!connection.isOpen())
        return false;
    Statement count(connection,
                    QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE (type = 'table' AND"
                                   " name IN ('tv_month_net', 'tv_year_net')) OR (type = 'trigger' AND name IN"
                                   " ('tv_month_net_insert', 'tv_month_net_delete',"
                                   " 'tv_month_net_update'))"));
    return count.step() && count.integer(0) == 5;
}

Money NetBefore(Connection& connection, const QDate& end) {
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
    const int month = Dates::monthIndex(end);
    sum.bindInt(QStringLiteral("year"), month / 12);
    sum.bindInt(QStringLiteral("year_start"), month / 12 * 12);
    sum.bindInt(QStringLiteral("ym"), month);
    sum.bindDate(QStringLiteral("month_start"), Dates::firstOfMonth(end));
    sum.bindDate(QStringLiteral("to_date"), end);
    return sum.step() ? sum.money(0) : Money();
}

} // namespace RunningTotalCache
