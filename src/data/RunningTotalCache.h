#pragma once

#include "model/Money.h"

#include <QDate>

class Connection;

// Per-month and per-year net sums of the open budget, so the running balance does not grow with the history.
// The sums live in temp.tv_month_net (ym = year * 12 + month - 1) and temp.tv_year_net, and TEMP triggers on
// main.transactions keep them in step with every insert, delete and change of tdate, inflow or outflow, rollbacks
// included. TEMP objects belong to the connection only; the budget file is not changed.
namespace RunningTotalCache {

// Creates (or re-creates) the table and the triggers and fills the table with one grouped scan. Call after
// every successful connection, once the tables have their expected layout.
void Install(Connection& connection);

// True when the table exists on this connection.
bool IsInstalled(Connection& connection);

// The sum of inflow - outflow of every transaction dated before end (exclusive): the cached years before
// end's year and months of that year before end's month, plus the rows of end's month before end, read through the
// tdate index. Falls back to a full scan when the cache is not installed.
Money NetBefore(Connection& connection, const QDate& end);

} // namespace RunningTotalCache
