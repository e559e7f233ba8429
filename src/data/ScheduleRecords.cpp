// Schedule records: to and from list rows, stored, changed and removed, and built from other records.
#include "data/ScheduleEngine.h"

#include "data/CategoryStore.h"
#include "data/DataContext.h"
#include "data/ScheduleKinds.h"
#include "data/TransactionStore.h"
#include "db/Connection.h"
#include "db/ExecForEachKey.h"
#include "db/Statement.h"
#include "db/TransactionGuard.h"
#include "history/ChangeHistory.h"

namespace {

// The columns every write of a schedule sets; the key is never written.
void bindScheduleValues(Statement& statement, const TSchedule& schedule) {
    // The key is left out here: the insert lets the database assign atid and UpdateSchedule binds
    // it separately.
    statement.bindDate(QStringLiteral(":tnext"), schedule.date);
    statement.bindDate(QStringLiteral(":tend"), schedule.tend);
    statement.bindInt(QStringLiteral(":stype"), schedule.stype);
    statement.bindMoney(QStringLiteral(":inflow"), schedule.inflow);
    statement.bindMoney(QStringLiteral(":outflow"), schedule.outflow);
    statement.bindInt(QStringLiteral(":catid"), schedule.catid);
    statement.bindInt(QStringLiteral(":typeid"), schedule.typeId);
    statement.bindText(QStringLiteral(":notes"), schedule.notes);
    statement.bindInt(QStringLiteral(":hold"), schedule.hold ? 1 : 0);
}

// The list shows a missing category as NULL, as the query's join does.
QVariant nameValue(const QString& name) {
    return name.isEmpty() ? QVariant() : QVariant(name);
}

} // namespace

bool ScheduleEngine::ReadSchedule(TSchedule& schedule, Dataset* dataset) {
    Dataset* rows = dataset ? dataset : &quSchedule;
    // The fields shared with transactions come from TransactionStore; only the three schedule-only
    // columns are read here.
    if (rows->currentRow() < 0 || !m_transactions.ReadBaseTransaction(schedule, rows))
        return false;
    schedule.stype = rows->value(QStringLiteral("stype")).toInt();
    // Any positive hold value counts as held; zero, a negative value or NULL does not.
    schedule.hold = rows->value(QStringLiteral("hold")).toLongLong() > 0;
    schedule.tend = rows->value(QStringLiteral("tend")).toDate();
    return true;
}

bool ScheduleEngine::WriteSchedule(const TSchedule& schedule, Dataset* dataset) {
    Dataset* rows = dataset ? dataset : &quSchedule;
    if (rows->currentRow() < 0 || !m_transactions.WriteBaseTransaction(schedule, rows, false))
        return false;
    rows->setValue(QStringLiteral("stype"), schedule.stype);
    rows->setValue(QStringLiteral("hold"), schedule.hold ? 1 : 0);
    // An invalid end day is written as NULL, so the list shows no end.
    rows->setValue(QStringLiteral("tend"), schedule.tend.isValid() ? QVariant(schedule.tend) : QVariant());
    return true;
}

bool ScheduleEngine::InsertSchedule(TSchedule& schedule) {
    if (!m_ctx.IsConnected())
        return false;
    // The history step lives until the function returns, so it spans the insert and the list
    // update.
    const HistoryStep step(m_ctx.history(), QStringLiteral("Add Schedule"));
    Connection& connection = m_ctx.connection();
    Statement insert(connection, QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, "
                                                "typeid, notes, hold) VALUES (:tnext, :tend, :stype, :inflow, "
                                                ":outflow, :catid, :typeid, :notes, :hold)"));
    bindScheduleValues(insert, schedule);
    insert.exec();
    // The new id is read right after the insert, before any other statement on the connection can
    // change the last insert id.
    schedule.id = int(connection.lastInsertId());

    // The list shows the new schedule at once and keeps it current through the next refresh.
    if (quSchedule.isOpen()) {
        QVariantMap row;
        row.insert(QStringLiteral("atid"), schedule.id);
        row.insert(QStringLiteral("typeid"), schedule.typeId);
        // A catid without a name gives an empty string, stored as NULL like the query's join.
        row.insert(QStringLiteral("name"), nameValue(m_categories.CategoryName(0, schedule.catid)));
        row.insert(QStringLiteral("stype"), schedule.stype);
        row.insert(QStringLiteral("tnext"), schedule.date.isValid() ? QVariant(schedule.date) : QVariant());
        row.insert(QStringLiteral("tend"), schedule.tend.isValid() ? QVariant(schedule.tend) : QVariant());
        row.insert(QStringLiteral("notes"), schedule.notes);
        row.insert(QStringLiteral("inflow"), QVariant::fromValue(schedule.inflow));
        row.insert(QStringLiteral("outflow"), QVariant::fromValue(schedule.outflow));
        row.insert(QStringLiteral("catid"), schedule.catid);
        row.insert(QStringLiteral("hold"), schedule.hold ? 1 : 0);
        // The appended row carries the same fields as the list query, so filters and ReadSchedule
        // work on it as on fetched rows.
        quSchedule.appendRow(row);
    }
    return true;
}

bool ScheduleEngine::UpdateSchedule(const TSchedule& schedule) {
    if (!m_ctx.IsConnected() || schedule.id <= 0)
        return false;
    const HistoryStep step(m_ctx.history(), QStringLiteral("Edit Schedule"));
    Statement update(m_ctx.connection(),
                     QStringLiteral("UPDATE schedule SET tnext=:tnext, tend=:tend, stype=:stype, inflow=:inflow, "
                                    "outflow=:outflow, catid=:catid, typeid=:typeid, notes=:notes, hold=:hold "
                                    "WHERE atid=:atid"));
    bindScheduleValues(update, schedule);
    update.bindInt(QStringLiteral(":atid"), schedule.id);
    // Zero affected rows means no schedule has this atid; the list is left untouched then.
    if (update.exec() == 0)
        return false;

    if (quSchedule.isOpen()) {
        const QString key = QStringLiteral("atid");
        // Locating only when the current row is another schedule keeps the list's position when it
        // already sits on this one.
        if (quSchedule.value(key).toLongLong() != schedule.id)
            quSchedule.locate(key, schedule.id);
        // Checked again because the search may not find the schedule; WriteSchedule would then
        // overwrite whichever row is current.
        if (quSchedule.value(key).toLongLong() == schedule.id) {
            WriteSchedule(schedule, &quSchedule);
            // WriteSchedule does not write the category name, so a changed catid would otherwise
            // show the old name.
            quSchedule.setValue(QStringLiteral("name"), nameValue(m_categories.CategoryName(0, schedule.catid)));
        }
    }
    return true;
}

void ScheduleEngine::DeleteSchedule(int atid) {
    if (!m_ctx.IsConnected())
        return;
    const HistoryStep step(m_ctx.history(), QStringLiteral("Delete Schedule"));
    Statement remove(m_ctx.connection(), QStringLiteral("DELETE FROM schedule WHERE atid=:atid"));
    remove.bindInt(QStringLiteral(":atid"), atid);
    remove.exec();
}

int ScheduleEngine::DeleteSchedules(const QVector<int>& atids) {
    if (!m_ctx.IsConnected())
        return 0;
    // With three ids the step reads "Delete 3 Schedules"; the count includes any ids of 0 or less
    // that are skipped.
    const HistoryStep step(m_ctx.history(), atids.size() == 1
                                                ? QStringLiteral("Delete Schedule")
                                                : QStringLiteral("Delete %1 Schedules").arg(atids.size()));
    Statement remove(m_ctx.connection(), QStringLiteral("DELETE FROM schedule WHERE atid=:atid"));
    return ExecForEachKey(m_ctx.connection(), remove, QStringLiteral(":atid"), atids);
}

bool ScheduleEngine::ProcessScheduleNow(TSchedule& schedule, bool isNew) {
    if (!m_ctx.IsConnected())
        return false;
    const HistoryStep step(m_ctx.history(), QStringLiteral("Save & Process"));
    TTransaction occurrence;
    // The transaction is built before the day moves, so it carries the due day being processed,
    // not the next one.
    ScheduleToTransaction(schedule, occurrence);
    const bool random = schedule.stype == RandomScheduleKind;
    // The day moves only for a held kind other than Random whose day is still on or before its
    // end, or that has no end; a Random schedule keeps its day.
    if (schedule.hold && !random && (!schedule.tend.isValid() || schedule.date <= schedule.tend))
        schedule.date = NextScheduleDate(schedule.stype, schedule.date);

    // Both early returns below leave before commit, so neither the schedule nor the transaction is
    // committed.
    TransactionGuard guard(m_ctx.connection());
    const bool stored = isNew ? InsertSchedule(schedule) : UpdateSchedule(schedule);
    if (!stored)
        return false;
    // A new schedule has its id only after the insert, so the link is set here rather than by
    // ScheduleToTransaction.
    occurrence.atid = schedule.id;
    if (!m_transactions.AddTransaction(occurrence))
        return false;
    guard.commit();
    return true;
}

void ScheduleEngine::ScheduleToTransaction(const TSchedule& schedule, TTransaction& transaction) {
    TransactionStore::CopyTemplate(schedule, transaction);
    transaction.atid = schedule.id;
}

void ScheduleEngine::ScheduleFromTemplate(const TBaseTransaction& source, TSchedule& schedule) {
    TransactionStore::CopyTemplate(source, schedule);
    schedule.tend = QDate();
    schedule.hold = false;
    schedule.stype = RandomScheduleKind;
}

void ScheduleEngine::SetScheduleFromDialog(TSchedule& schedule, int typeId, bool hold, const QString& notes,
                                           double amount, int categoryPosition, int kindPosition, const QDate& endDay,
                                           const QDate& startDay) {
    schedule.date = startDay;
    schedule.tend = endDay;
    schedule.typeId = typeId;
    // The dialog gives a list position; ListIndexToKind turns it into the stored code, and an
    // unknown position becomes Random.
    schedule.stype = ListIndexToKind(kindPosition);
    // Category positions are counted within the type's own list, so the type selects which list
    // the position indexes.
    schedule.catid = m_categories.CategoryIdAt(typeId, categoryPosition);
    // The single dialog amount is put into inflow or outflow, depending on the type.
    TransactionStore::SetAmountByType(schedule, typeId, amount);
    schedule.notes = notes;
    schedule.hold = hold;
}
