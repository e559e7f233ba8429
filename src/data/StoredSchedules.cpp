/*
 * Turns the rows of a schedule SELECT into TSchedule records, either from any statement the caller
 * prepares or from the whole schedule table ordered by atid. While the statement steps, each row
 * is read column by column by name, so the SELECT must include every column read here.
 */
#include "data/StoredSchedules.h"

#include "db/Connection.h"
#include "db/Statement.h"

std::vector<TSchedule> ReadScheduleRows(Statement& statement) {
    std::vector<TSchedule> schedules;
    while (statement.step()) {
        TSchedule schedule;
        schedule.id = int(statement.integer(QStringLiteral("atid")));
        schedule.date = statement.date(QStringLiteral("tnext"));
        schedule.tend = statement.date(QStringLiteral("tend"));
        schedule.stype = int(statement.integer(QStringLiteral("stype")));
        // Any non-zero value, negative ones included, counts as held.
        schedule.hold = statement.integer(QStringLiteral("hold")) != 0;
        schedule.typeId = int(statement.integer(QStringLiteral("typeid")));
        schedule.inflow = statement.money(QStringLiteral("inflow"));
        schedule.outflow = statement.money(QStringLiteral("outflow"));
        schedule.catid = int(statement.integer(QStringLiteral("catid")));
        schedule.notes = statement.text(QStringLiteral("notes"));
        schedules.push_back(schedule);
    }
    return schedules;
}

std::vector<TSchedule> ReadStoredSchedules(Connection& connection) {
    Statement select(connection, QStringLiteral("SELECT * FROM schedule ORDER BY atid"));
    return ReadScheduleRows(select);
}
