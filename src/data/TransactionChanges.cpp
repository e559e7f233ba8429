// Inserting, editing, recategorising and deleting transactions.
#include "data/TransactionStore.h"

#include "data/CategoryStore.h"
#include "data/CoreDialogs.h"
#include "data/DataContext.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/ExecForEachKey.h"
#include "history/ChangeHistory.h"
#include "model/Money.h"
#include "model/Records.h"

namespace {

// The columns a transaction record owns; tid is the database's, account the statement import's.
void bindTransaction(Statement& statement, const TTransaction& record) {
    // InsertTransactionRow binds through this; UpdateTransactionRow binds its own narrower list
    // without atid and reference, so an edit leaves those two as stored.
    statement.bindDate(QStringLiteral(":tdate"), record.date);
    statement.bindMoney(QStringLiteral(":inflow"), record.inflow);
    statement.bindMoney(QStringLiteral(":outflow"), record.outflow);
    statement.bindInt(QStringLiteral(":catid"), record.catid);
    statement.bindText(QStringLiteral(":notes"), record.notes);
    statement.bindInt(QStringLiteral(":typeid"), record.typeId);
    statement.bindInt(QStringLiteral(":atid"), record.atid);
    statement.bindText(QStringLiteral(":reference"), record.reference);
}

} // namespace

void TransactionStore::FillTransaction(TTransaction& record, int type, const QString& notes, double amount,
                                       int categoryPosition, const QDate& date) {
    record.date = date;
    record.typeId = type;
    // categoryPosition is a position among the categories of the given type; CategoryIdAt turns it
    // into the stored catid.
    record.catid = m_categories.CategoryIdAt(type, categoryPosition);
    SetAmountByType(record, type, amount);
    record.notes = notes;
}

void TransactionStore::SetAmountByType(TBaseTransaction& record, int type, double amount) {
    // Both sides are cleared first, so a record that changes type keeps no amount on its old side.
    record.inflow = Money();
    record.outflow = Money();
    // Types 2 and 3 (income and refund in the export) fill inflow; every other type, 0 and 1
    // included, fills outflow. For example, type 3 with 12.5 gives inflow 12.50 and a zero
    // outflow.
    if (type == 2 || type == 3)
        record.inflow = Money::fromDouble(amount);
    else
        record.outflow = Money::fromDouble(amount);
}

// The key (id) and the TTransaction-only fields are not copied, so the target keeps its own row
// and links.
void TransactionStore::CopyTemplate(const TBaseTransaction& source, TBaseTransaction& target) {
    target.date = source.date;
    target.typeId = source.typeId;
    target.inflow = source.inflow;
    target.outflow = source.outflow;
    target.catid = source.catid;
    target.notes = source.notes;
}

bool TransactionStore::AddTransaction(TTransaction& record) {
    if (!m_ctx.IsConnected())
        return false;
    // The step object lives until the method returns, so the insert and the list append both
    // happen while it exists.
    const HistoryStep step(m_ctx.history(), QStringLiteral("Add Transaction"));
    // The caller's record receives the new tid, so it can be edited or reselected at once.
    record.id = InsertTransactionRow(record);

    // The row is appended whole, so a search filter that hides it cannot make the write land on another row.
    // Its tid is set at once, so editing it before the next reload still reaches the database row.
    QVariantMap values;
    values.insert(QStringLiteral("tid"), record.id);
    values.insert(QStringLiteral("tdate"), record.date);
    const QString name = m_categories.CategoryName(0, record.catid);
    // An empty name is stored as a null value, matching what the list's left join gives a row with
    // no category.
    values.insert(QStringLiteral("name"), name.isEmpty() ? QVariant() : QVariant(name));
    values.insert(QStringLiteral("notes"), record.notes);
    values.insert(QStringLiteral("inflow"), QVariant::fromValue(record.inflow));
    values.insert(QStringLiteral("outflow"), QVariant::fromValue(record.outflow));
    values.insert(QStringLiteral("atid"), record.atid);
    values.insert(QStringLiteral("catid"), record.catid);
    values.insert(QStringLiteral("typeid"), record.typeId);
    values.insert(QStringLiteral("reference"), record.reference);
    tmTransactions.appendRow(values);

    // The new row and its category become the ones to reselect after the next reload.
    RememberChange(record.id, record.catid);
    return true;
}

int TransactionStore::InsertTransactionRow(const TTransaction& record) {
    Connection& connection = m_ctx.connection();
    Statement insert(connection,
                     QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, notes, typeid, atid, "
                                    "reference) VALUES (:tdate, :inflow, :outflow, :catid, :notes, :typeid, :atid, "
                                    ":reference)"));
    bindTransaction(insert, record);
    insert.exec();
    // lastInsertId is the tid the database gave the new row, narrowed to int.
    return int(connection.lastInsertId());
}

bool TransactionStore::UpdateTransaction(TTransaction& record, Dataset& dataset) {
    if (!m_ctx.IsConnected())
        return false;
    // The database row first: the lists only mirror it.
    UpdateTransactionRow(record);
    // Only the main list gets its name column rewritten; any other dataset gets the plain fields
    // only.
    const bool periodCopy = &dataset == &tmTransactions;
    WriteTransaction(record, &dataset, periodCopy);
    RememberChange(record.id, record.catid);
    return true;
}

void TransactionStore::UpdateTransactionRow(const TTransaction& record) {
    // A record with no tid yet (0 or negative) has no row to update; UpdateTransaction still
    // writes the list and reports success.
    if (record.id <= 0)
        return;
    const HistoryStep step(m_ctx.history(), QStringLiteral("Edit Transaction"));
    // Only what the user edits: the schedule link, the statement's reference and account stay as stored, also
    // when the list the record was read from does not load them.
    Statement update(m_ctx.connection(),
                     QStringLiteral("UPDATE transactions SET tdate=:tdate, inflow=:inflow, outflow=:outflow, "
                                    "catid=:catid, notes=:notes, typeid=:typeid WHERE tid=:tid"));
    update.bindDate(QStringLiteral(":tdate"), record.date);
    update.bindMoney(QStringLiteral(":inflow"), record.inflow);
    update.bindMoney(QStringLiteral(":outflow"), record.outflow);
    update.bindInt(QStringLiteral(":catid"), record.catid);
    update.bindText(QStringLiteral(":notes"), record.notes);
    update.bindInt(QStringLiteral(":typeid"), record.typeId);
    update.bindInt(QStringLiteral(":tid"), record.id);
    update.exec();
}

// Only the database row changes: no list is written and nothing is remembered for reselecting, so
// the caller must reload.
void TransactionStore::SetTransactionCategory(int tid, int catid) {
    if (!m_ctx.IsConnected())
        return;
    const HistoryStep step(m_ctx.history(), QStringLiteral("Set Category"));
    Statement update(m_ctx.connection(), QStringLiteral("UPDATE transactions SET catid=:catid where tid=:tid"));
    update.bindInt(QStringLiteral(":catid"), catid);
    update.bindInt(QStringLiteral(":tid"), tid);
    update.exec();
}

int TransactionStore::SetTransactionsCategory(const QVector<int>& tids, int catid) {
    // A catid of 0 or below is refused, and 0 rows are reported changed.
    if (!m_ctx.IsConnected() || catid <= 0)
        return 0;
    const HistoryStep step(m_ctx.history(), QStringLiteral("Set Category"));
    Statement update(m_ctx.connection(), QStringLiteral("UPDATE transactions SET catid=:catid where tid=:tid"));
    // catid is bound once; ExecForEachKey binds each tid in turn to :tid on the same statement,
    // and its result is passed back as the count.
    update.bindInt(QStringLiteral(":catid"), catid);
    return ExecForEachKey(m_ctx.connection(), update, QStringLiteral(":tid"), tids);
}

bool TransactionStore::ShowTransactionDialog(TTransaction& record) {
    return m_ctx.dialogs().ShowTransactionDialog(record);
}

void TransactionStore::DeleteTransaction(int tid) {
    const HistoryStep step(m_ctx.history(), QStringLiteral("Delete Transaction"));
    Statement remove(m_ctx.connection(), QStringLiteral("DELETE FROM transactions where tid=:tid"));
    remove.bindInt(QStringLiteral(":tid"), tid);
    remove.exec();
    // A deleted row cannot be reselected: tid 0 and catid -1 mark that there is nothing to return
    // to.
    RememberChange(0, -1);
}

int TransactionStore::DeleteTransactions(const QVector<int>& tids) {
    // The history name counts the ids: one id gives "Delete Transaction", three give "Delete 3
    // Transactions".
    const HistoryStep step(m_ctx.history(), tids.size() == 1
                                                ? QStringLiteral("Delete Transaction")
                                                : QStringLiteral("Delete %1 Transactions").arg(tids.size()));
    Statement remove(m_ctx.connection(), QStringLiteral("DELETE FROM transactions where tid=:tid"));
    const int deleted = ExecForEachKey(m_ctx.connection(), remove, QStringLiteral(":tid"), tids);
    RememberChange(0, -1);
    return deleted;
}

void TransactionStore::RememberChange(int tid, int catid) {
    ReselectTid = tid;
    ReselectCatid = catid;
}

// Returns the key of the row after the current one, else the row before, else the current row
// itself, and leaves the cursor there. With rows A, B, C and C current, next fails, prior reaches
// B, and B's key is returned; at end of file the result is 0.
int TransactionStore::NeighbourKey(Dataset& dataset, const QString& keyColumn) {
    if (dataset.eof())
        return 0;
    if (!dataset.next()) {
        // At the end: the row before, or the row itself when it is the only one.
        if (!dataset.prior())
            dataset.setCurrentRow(dataset.currentRow());
    }
    return dataset.value(keyColumn).toInt();
}
