// The shown period and the period copy of the main transactions list.
#include "data/TransactionStore.h"

#include "data/DataContext.h"
#include "data/PeriodParams.h"
#include "model/Dates.h"

void TransactionStore::SetMonthPeriod(const QDate& date) {
    if (!m_ctx.IsConnected())
        return;
    // Any day of a month gives the range from the first of that month up to the first of the next;
    // PeriodTo is exclusive.
    m_ctx.PeriodFrom = Dates::firstOfMonth(date);
    m_ctx.PeriodTo = m_ctx.PeriodFrom.addMonths(1);
}

void TransactionStore::SetDaysPeriod(const QDate& from, const QDate& to) {
    if (!m_ctx.IsConnected())
        return;
    m_ctx.PeriodFrom = from;
    // A null to makes the range a single day: from up to the day after from.
    m_ctx.PeriodTo = (to.isNull() ? from : to).addDays(1);
}

void TransactionStore::ReloadTransactions(int tidToKeep) {
    if (!m_ctx.IsConnected())
        return;
    // The list's query is rebound to the current period before loading, so a period set beforehand
    // takes effect here.
    SetPeriodParams(quTransactions, m_ctx.PeriodFrom, m_ctx.PeriodTo);
    LoadTransactions(tidToKeep);
}

void TransactionStore::LoadTransactions(int tidToKeep) {
    // Both the query and the copy are suspended for the whole reload, and they resume when the
    // method returns.
    DatasetSuspender suspendedQuery(quTransactions);
    DatasetSuspender suspendedCopy(tmTransactions);

    if (quTransactions.isOpen())
        quTransactions.requery();
    else
        quTransactions.open();

    // With no row asked for, the current row of the copy is read before the copy is closed, so the
    // selection survives a reload.
    if (tidToKeep == 0 && tmTransactions.isOpen())
        tidToKeep = tmTransactions.value(QStringLiteral("tid")).toInt();

    tmTransactions.close();
    tmTransactions.open();

    // Only these nine columns reach the period copy; reference is not among them, which is why an
    // edit leaves it as stored.
    static const char* const copied[] = {"tid",     "tdate", "name",  "notes", "inflow",
                                         "outflow", "atid",  "catid", "typeid"};
    Dataset::Bookmark marked;
    const int rows = quTransactions.rowCount();
    for (int row = 0; row < rows; ++row) {
        QVariantMap values;
        for (const char* field : copied) {
            const QString name = QString::fromLatin1(field);
            values.insert(name, quTransactions.value(row, name));
        }
        const int appended = tmTransactions.appendRow(values);
        // A negative result means the append failed, and such a row is never marked, even when its
        // tid matches.
        if (tidToKeep > 0 && appended >= 0 && values.value(QStringLiteral("tid")).toInt() == tidToKeep)
            marked = tmTransactions.bookmark();
    }

    // The sort is reapplied before the bookmark is used, since closing and refilling the copy left
    // the rows in query order.
    ReapplyTransactionSort();
    if (marked.isSet())
        tmTransactions.gotoBookmark(marked);
}

void TransactionStore::SortTransactions(const QString& field, bool descending) {
    SortField = field;
    SortDescending = descending;
    QVector<Dataset::SortKey> keys;
    // An empty field passes no sort keys at all.
    if (!field.isEmpty())
        keys.append(Dataset::SortKey{field, descending});
    tmTransactions.sortBy(keys, Qt::CaseSensitive);
}

void TransactionStore::ReapplyTransactionSort() {
    if (!SortField.isEmpty())
        SortTransactions(SortField, SortDescending);
}

void TransactionStore::LocateTransactionDate(const QDate& day) {
    if (!m_ctx.IsConnected())
        return;
    DatasetSuspender suspended(tmTransactions);
    // The suspension is taken before the check, so even an invalid day returns with the copy
    // suspended and resumed.
    if (!day.isValid())
        return;
    // Searching without moving the cursor leaves the current row in place when no row has the day.
    const int row = tmTransactions.findRow(QStringLiteral("tdate"), day);
    if (row >= 0)
        tmTransactions.setCurrentRow(row);
}
