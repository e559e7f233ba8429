// Due occurrences of the schedules: collecting them, approving them and turning them into transactions.
#include "data/ScheduleEngine.h"

#include "data/CoreDialogs.h"
#include "data/DataContext.h"
#include "data/ScheduleKinds.h"
#include "data/StoredSchedules.h"
#include "data/TransactionStore.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/TransactionGuard.h"
#include "history/ChangeHistory.h"
#include "model/Clock.h"
#include "model/TransactionList.h"

#include <vector>

int ScheduleEngine::collectFrom(const TSchedule& schedule, const QDate& today, const OccurrenceSink& sink) const {
    if (schedule.stype == RandomScheduleKind || schedule.hold)
        return 0;
    const QDate end = schedule.tend;
    QDate current = schedule.date;
    int count = 0;
    while (current.isValid() && current <= today && (!end.isValid() || current <= end)) {
        const QDate next = NextScheduleDate(schedule.stype, current);
        if (!next.isValid())
            break;
        auto occurrence = std::make_unique<TTransaction>();
        occurrence->date = current;
        occurrence->typeId = schedule.typeId;
        occurrence->inflow = schedule.inflow;
        occurrence->outflow = schedule.outflow;
        occurrence->catid = schedule.catid;
        occurrence->notes = schedule.notes;
        occurrence->atid = schedule.id;
        occurrence->stype = schedule.stype;
        if (sink)
            sink(std::move(occurrence));
        ++count;
        if (next == current)
            break;
        current = next;
    }
    return count;
}

int ScheduleEngine::CollectScheduleOccurrences(int atid, const OccurrenceSink& sink) {
    if (!m_ctx.IsConnected())
        return 0;
    Statement select(m_ctx.connection(), QStringLiteral("SELECT * FROM schedule WHERE atid=:atid"));
    select.bindInt(QStringLiteral(":atid"), atid);
    const std::vector<TSchedule> schedules = ReadScheduleRows(select);
    return schedules.empty() ? 0 : collectFrom(schedules.front(), Clock::today(), sink);
}

int ScheduleEngine::CollectDueOccurrences(int atid, const OccurrenceSink& sink) {
    if (atid > 0)
        return CollectScheduleOccurrences(atid, sink);
    if (!m_ctx.IsConnected())
        return 0;
    // Every row is read before the sink sees the first occurrence, so a sink may use the connection.
    const std::vector<TSchedule> schedules = ReadStoredSchedules(m_ctx.connection());
    const QDate today = Clock::today();
    int count = 0;
    for (const TSchedule& schedule : schedules)
        count += collectFrom(schedule, today, sink);
    return count;
}

bool ScheduleEngine::ProcessOccurrence(TTransaction& occurrence) {
    if (!m_ctx.IsConnected())
        return false;
    if (!m_transactions.AddTransaction(occurrence))
        return false;
    // Only ever forward: approving occurrences in any order leaves the day after the latest one.
    const QDate next = NextScheduleDate(occurrence.stype, occurrence.date);
    Statement advance(m_ctx.connection(),
                      QStringLiteral("UPDATE schedule SET tnext=:next WHERE atid=:atid AND tnext<:next"));
    advance.bindDate(QStringLiteral(":next"), next);
    advance.bindInt(QStringLiteral(":atid"), occurrence.atid);
    advance.exec();
    return true;
}

int ScheduleEngine::ApproveDueOccurrences(int atid) {
    TTransactionList occurrences;
    CollectDueOccurrences(
        atid, [&occurrences](std::unique_ptr<TTransaction> occurrence) { occurrences.Add(std::move(occurrence)); });
    occurrences.SelectAll(true);
    // Nothing is offered for a budget that is damaged or open for reading only.
    if (occurrences.Count() == 0 || !m_ctx.MayChange())
        return 0;
    if (!m_ctx.dialogs().ApproveOccurrences(occurrences))
        return 0;

    const HistoryStep step(m_ctx.history(), QStringLiteral("Approve Transactions"));
    int count = 0;
    try {
        // One transaction for the whole run: after a failure or a crash the file holds all of the approved
        // occurrences with their schedules' new next days, or none of them.
        TransactionGuard guard(m_ctx.connection());
        for (int i = 0; i < occurrences.Count(); ++i) {
            TTransactionListItem& item = occurrences.Item(i);
            if (!item.checked || !item.transaction)
                continue;
            ProcessOccurrence(*item.transaction);
            ++count;
        }
        guard.commit();
    } catch (...) {
        // The period copy took rows that are no longer stored; read it again before the failure goes on.
        try {
            if (m_transactions.tmTransactions.isOpen())
                m_transactions.ReloadTransactions(0);
        } catch (...) {
        }
        throw;
    }
    return count;
}
