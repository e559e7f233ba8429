#pragma once

#include "dataset/Dataset.h"
#include "text/TransactionTypeText.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <memory>

class CategoryStore;
class DataContext;
class TBaseTransaction;
class TTransaction;

// The transactions half of the data module: the shown period and its in-memory copy for the main list, the
// mapping of transaction and schedule records to dataset rows, the changes to the transactions table, the
// search filters of the lists and ad-hoc queries over our own tables. Database errors are not caught here.
class TransactionStore {
public:
    TransactionStore(DataContext& context, CategoryStore& categories);
    virtual ~TransactionStore();
    TransactionStore(const TransactionStore&) = delete;
    TransactionStore& operator=(const TransactionStore&) = delete;

    // Field the period copy is sorted by (empty: load order) and its direction; kept across reloads.
    QString SortField;
    bool SortDescending = false;
    // Transaction and category the next refresh reselects; 0 and -1 for none.
    int ReselectTid = 0;
    int ReselectCatid = -1;

    // The period's transactions with their category name, read from the database (from_date, to_date).
    Dataset quTransactions;
    // The period copy the main list and the transactions report show; typeid shows as TransactionTypeText.
    Dataset tmTransactions;

    // "Expense" for 1, "Income" for 2, empty for every other type (refunds included), as the lists show it.
    static QString TransactionTypeText(int typeId) { return ::TransactionTypeText(typeId); }
    // The fields of the transaction lists: tid, tdate "Date", name "Category" (shown by ShownCategoryName), notes
    // "Notes", inflow "In", outflow "Out", atid, catid, typeid, reference. Amounts show in the grid format.
    static QVector<DatasetField> TransactionFields();

    // Record mapping. A TSchedule keeps its key in "atid" and its day in "tnext"; other records in "tid", "tdate".
    // Both amounts are cleared, then the amount goes to inflow for an income (2) or a refund (3) and to outflow
    // for any other type.
    static void SetAmountByType(TBaseTransaction& record, int type, double amount);
    // Copies what a transaction and a schedule share as a template: date, type, amounts, category and notes.
    static void CopyTemplate(const TBaseTransaction& source, TBaseTransaction& target);

    static QString KeyColumnName(const TBaseTransaction& record);
    static QString DateColumnName(const TBaseTransaction& record);
    // Fill the record from the dataset's current row; false only without a dataset. Type 1 reads the outflow,
    // types 2 and 3 the inflow; a row of any other type keeps both amounts as stored.
    bool ReadBaseTransaction(TBaseTransaction& record, const Dataset* dataset) const;
    // nullptr reads the period copy.
    bool ReadTransaction(TTransaction& record, const Dataset* dataset = nullptr) const;
    // Write the record into the dataset's current row (never the key column); false only without a dataset.
    // With name, the "name" column gets the category's name (only the period copy has that column).
    bool WriteBaseTransaction(const TBaseTransaction& record, Dataset* dataset, bool withName);
    bool WriteTransaction(const TTransaction& record, Dataset* dataset, bool withName);

    // Period. Both do nothing when no budget file is connected; the time of day is ignored.
    void SetMonthPeriod(const QDate& date);
    void SetMonthPeriod(const QDateTime& moment) { SetMonthPeriod(moment.date()); }
    // A null to date means the single day from.
    void SetDaysPeriod(const QDate& from, const QDate& to = QDate());
    // When connected: the period parameters, then LoadTransactions.
    void ReloadTransactions(int tidToKeep);
    // Rebuilds the period copy from quTransactions. Tid 0 keeps the copy's current transaction; when the
    // transaction to keep is not there, the copy stays on the row appended last.
    void LoadTransactions(int tidToKeep);
    // Text compares case-sensitively; an empty field leaves the rows in load order.
    void SortTransactions(const QString& field, bool descending);
    void ReapplyTransactionSort();
    // Moves the copy to its first row (in its order and filter) dated on the day; stays put when none is.
    void LocateTransactionDate(const QDate& day);

    // Search. Filtering off, then on again when the text is not empty; each switch moves to the first visible row.
    void ApplySearchFilter(Dataset& dataset, const QString& text);
    // A list's own search, kept apart from the main lists' search texts (the transactions view): the list's record
    // filter becomes MatchesSearch with the normalized text, and is switched on while that is not empty. Returns
    // the normalized text.
    QString ApplyOwnSearchFilter(Dataset& dataset, const QString& text);
    // The copy's record filter: MatchesSearch with the transactions' search text on the name as shown, notes,
    // inflow and outflow.
    bool tmTransactionsFilterRecord(const Dataset& dataset, int sourceRow) const;

    // Changes.
    // date, type, catid = CategoryIdAt(type, position), the amount as inflow (types 2, 3) or outflow, notes.
    void FillTransaction(TTransaction& record, int type, const QString& notes, double amount, int categoryPosition,
                         const QDate& date);
    // Inserts the row, sets the record's id and appends it to the period copy; false when not connected.
    bool AddTransaction(TTransaction& record);
    // Inserts the record into the transactions table; returns the new tid.
    int InsertTransactionRow(const TTransaction& record);
    // Stores an edited record: in the database by its id and in the dataset's current row (the period copy,
    // or another list over the transactions table such as quTransCat). False when not connected.
    bool UpdateTransaction(TTransaction& record, Dataset& dataset);
    // Rewrites what the user edits in the database row of the record's id: date, amounts, category, notes and
    // type (nothing when the id is not above 0). The schedule link, reference and account stay as stored.
    void UpdateTransactionRow(const TTransaction& record);
    void SetTransactionCategory(int tid, int catid); // when connected
    // Moves the transactions to the category together: all of them, or none when one fails. Nothing without a
    // connection or for a catid of 0 or below; ids of 0 or below are skipped. Returns how many rows changed.
    int SetTransactionsCategory(const QVector<int>& tids, int catid);
    // The transaction dialog on the record; true when the user saved it into the record.
    bool ShowTransactionDialog(TTransaction& record);
    void DeleteTransaction(int tid);
    // Deletes the transactions together: all of them, or none when one fails. Ids of 0 or below are skipped.
    // Returns how many rows went.
    int DeleteTransactions(const QVector<int>& tids);
    void RememberChange(int tid, int catid);
    // The key of the row to select once the current row is gone: the next row's, or at the end the previous
    // row's (the row itself when it is the only one); 0 when past the end. Moves the dataset's cursor.
    int NeighbourKey(Dataset& dataset, const QString& keyColumn);

    // Queries for the other parts; the caller owns the returned dataset.
    // The rows of one of our tables whose key equals id, on the first row. Only the tables' own key columns
    // (transactions.tid, schedule.atid, categories.catid, catimle.cilid) are accepted; DbError otherwise.
    std::unique_ptr<Dataset> OpenRowsByKey(const QString& table, const QString& keyColumn, int id);
    // The named column (the first when empty) of the first row of a fixed statement with bound parameters;
    // null when there is no row. The value as stored: money columns and their sums in ten-thousandths.
    QVariant QueryValue(const QString& sql, const QVariantMap& params = QVariantMap(),
                        const QString& column = QString());
    // The transactions from..to (both days included) with their category name, by date. Selector above 0:
    // that category; 0: no category (catid 0 or null); below 0: all.
    std::unique_ptr<Dataset> OpenTransactionsRange(int selector, const QDate& from, const QDate& to);

private:
    DataContext& m_ctx;
    CategoryStore& m_categories;
};
