#pragma once

#include "model/Records.h"

#include <vector>

class Connection;
class Statement;

// The schedule rows as they are stored: both amounts whatever the type, hold set for any value but 0.

// Every row the statement (a SELECT of schedule columns) yields, in its order.
std::vector<TSchedule> ReadScheduleRows(Statement& statement);
// Every stored schedule in stored order (by atid).
std::vector<TSchedule> ReadStoredSchedules(Connection& connection);
