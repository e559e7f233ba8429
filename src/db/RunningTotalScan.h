#pragma once

#include "db/Statement.h"

#include <QString>

#include <map>

class Connection;

// The month index (year * 12 + month - 1) of an ISO date column in SQL, as Dates::monthIndex gives it.
QString MonthIndexSql(const QString& column);

// The one full scan that the running total's month sums start from: the rows that a query selects as
// (date, inflow, outflow), summed by month in the table's own order, with no sort of a million rows by a computed
// month (which the engine would do in a temporary tree as large as the table).
class RunningTotalScan {
public:
    RunningTotalScan(Connection& connection, const QString& rowsSql);

    // inflow - outflow in money units by month index; a row with a NULL amount adds nothing. Throws DbError.
    std::map<qint64, qint64> netByMonth();

private:
    qint64 monthIndexOfRow();
    qint64 netUnitsOfRow() const;

    Statement m_rows;
    Statement m_engineMonth; // MonthIndexSql of one value
};
