// Expected totals: the money the schedules will bring and take in the shown months.
#include "data/ScheduleEngine.h"

#include "data/DataContext.h"
#include "data/ScheduleKinds.h"
#include "model/Dates.h"

void ScheduleEngine::ComputeExpectedTotals() {
    if (!m_ctx.IsConnected())
        return;
    prepareScheduleQuery();
    if (!quSchedule.isOpen())
        quSchedule.open();
    ExpectedIncome = Money();
    ExpectedExpense = Money();
    if (!m_ctx.PeriodFrom.isValid() || !m_ctx.PeriodTo.isValid())
        return;
    // The period is half-open; whole months are counted, from the first shown to the last.
    const QDate first = Dates::firstOfMonth(m_ctx.PeriodFrom);
    const QDate last = Dates::lastOfMonth(m_ctx.PeriodTo.addDays(-1));

    // Every row counts whatever the search filter shows, so the rows are read in source order; the list's
    // cursor and filter stay as they are.
    const int stypeField = quSchedule.fieldIndex(QStringLiteral("stype"));
    const int nextField = quSchedule.fieldIndex(QStringLiteral("tnext"));
    const int endField = quSchedule.fieldIndex(QStringLiteral("tend"));
    const int inflowField = quSchedule.fieldIndex(QStringLiteral("inflow"));
    const int outflowField = quSchedule.fieldIndex(QStringLiteral("outflow"));
    for (int row = 0; row < quSchedule.sourceRowCount(); ++row) {
        const int stype = quSchedule.sourceValue(row, stypeField).toInt();
        if (stype == RandomScheduleKind)
            continue;
        const QDate end = quSchedule.sourceValue(row, endField).toDate();
        const Money inflow = quSchedule.sourceValue(row, inflowField).value<Money>();
        const Money outflow = quSchedule.sourceValue(row, outflowField).value<Money>();
        QDate day = quSchedule.sourceValue(row, nextField).toDate();
        while (day.isValid() && day <= last && (!end.isValid() || day <= end)) {
            if (day >= first) {
                ExpectedIncome += inflow;
                ExpectedExpense += outflow;
            }
            const QDate next = NextScheduleDate(stype, day);
            if (!next.isValid() || next <= day || (end.isValid() && day >= end))
                break;
            day = next;
        }
    }
}
