#include "db/RunningTotalScan.h"

#include <sqlite3.h>

#include <cmath>

namespace {

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

} // namespace

QString MonthIndexSql(const QString& column) {
    return QStringLiteral("(CAST(substr(%1, 1, 4) AS INTEGER) * 12 + CAST(substr(%1, 6, 2) AS INTEGER) - 1)")
        .arg(column);
}

RunningTotalScan::RunningTotalScan(Connection& connection, const QString& rowsSql)
    : m_rows(connection, rowsSql)
    , m_engineMonth(connection, QStringLiteral("SELECT %1").arg(MonthIndexSql(QStringLiteral("?1")))) {}

std::map<qint64, qint64> RunningTotalScan::netByMonth() {
    std::map<qint64, qint64> months;
    // Rows mostly come in date order, so a month's rows follow one another: they are summed before the map is
    // looked up.
    qint64 month = 0;
    qint64 net = 0;
    bool summing = false;
    while (m_rows.step()) {
        const qint64 rowMonth = monthIndexOfRow();
        if (summing && rowMonth != month)
            months[month] += net;
        if (!summing || rowMonth != month) {
            month = rowMonth;
            net = 0;
            summing = true;
        }
        net += netUnitsOfRow();
    }
    if (summing)
        months[month] += net;
    return months;
}

// The month index of the row's date: read straight from an ISO date's text, or, for anything else another tool
// may have stored, from the engine with MonthIndexSql.
qint64 RunningTotalScan::monthIndexOfRow() {
    sqlite3_stmt* row = m_rows.m_stmt;
    const auto* text = sqlite3_column_text(row, 0);
    if (sqlite3_column_type(row, 0) == SQLITE_TEXT && sqlite3_column_bytes(row, 0) >= 7 && isDigit(text[0]) &&
        isDigit(text[1]) && isDigit(text[2]) && isDigit(text[3]) && text[4] == '-' && isDigit(text[5]) &&
        isDigit(text[6])) {
        const int year = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
        const int month = (text[5] - '0') * 10 + (text[6] - '0');
        return qint64(year) * 12 + month - 1;
    }
    m_engineMonth.reset();
    sqlite3_bind_value(m_engineMonth.m_stmt, 1, sqlite3_column_value(row, 0));
    return m_engineMonth.step() ? m_engineMonth.integer(0) : 0;
}

// The row's inflow minus its outflow in money units; nothing when either is NULL. Amounts another tool stored as
// real numbers are rounded to whole units.
qint64 RunningTotalScan::netUnitsOfRow() const {
    sqlite3_stmt* row = m_rows.m_stmt;
    const int inflowType = sqlite3_column_type(row, 1);
    const int outflowType = sqlite3_column_type(row, 2);
    if (inflowType == SQLITE_NULL || outflowType == SQLITE_NULL)
        return 0;
    if (inflowType == SQLITE_INTEGER && outflowType == SQLITE_INTEGER)
        return sqlite3_column_int64(row, 1) - sqlite3_column_int64(row, 2);
    return qint64(std::llround(sqlite3_column_double(row, 1) - sqlite3_column_double(row, 2)));
}
