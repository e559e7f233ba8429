/*
 * Carries out edit, delete and recategorise on rows of a dataset shown in a DataGrid, writing
 * through the data module and then calling the owner's callback with the kind of change. Delete
 * and recategorise collect the rows' tid values and read a neighbouring row's key before changing
 * anything. After the callback has refreshed the list, they locate that neighbour again.
 */
#include "dialogs/TransactionCommands.h"

#include "data/Tdm.h"
#include "dataset/Dataset.h"
#include "model/Records.h"
#include "support/MessageBox.h"
#include "widgets/DataGrid.h"

#include <utility>

namespace {

const QString TidField = QStringLiteral("tid");

} // namespace

TransactionCommands::TransactionCommands(Tdm& dm, ChangedCallback changed)
    : m_dm(dm)
    , m_changed(std::move(changed)) {}

// Selected rows are taken as they are, but the current row counts only when its key is above 0. A
// key that toInt cannot read becomes 0 and is therefore dropped.
QVector<int> TransactionCommands::SelectedOrCurrentIds(const DataGrid& grid, const QString& keyField) {
    const Dataset* dataset = grid.dataset();
    QVector<int> ids;
    if (!dataset)
        return ids;
    for (int row : grid.selectedRows())
        ids.append(dataset->value(row, keyField).toInt());
    if (ids.isEmpty() && dataset->currentRow() >= 0) {
        const int current = dataset->value(dataset->currentRow(), keyField).toInt();
        if (current > 0)
            ids.append(current);
    }
    return ids;
}

bool TransactionCommands::DeleteSelected(DataGrid* grid) {
    Dataset* dataset = grid ? grid->dataset() : nullptr;
    if (!dataset)
        return false;
    const QVector<int> tids = SelectedOrCurrentIds(*grid, TidField);
    if (tids.isEmpty())
        return false;
    if (ShowMessageBox(QStringLiteral("Delete selected transaction(s)?"), QStringLiteral("Tallyvine"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return false;

    // The list resumes also when the refresh after a failed deletion fails in turn.
    const DatasetSuspender suspended(*dataset);
    // The neighbour is read while the doomed rows still exist. A result of 0 or below means there
    // is none, and nothing is located afterwards.
    const int neighbour = m_dm.NeighbourKey(*dataset, TidField);
    int deleted = 0;
    // The list is refreshed and the neighbour selected whatever happened to the deletion.
    const auto finish = [&] {
        m_changed(Change::Deleted);
        if (neighbour > 0)
            dataset->locate(TidField, neighbour);
    };
    // If the deletion throws, finish still refreshes the list and relocates before the error is
    // rethrown.
    try {
        deleted = m_dm.DeleteTransactions(tids);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // A confirmed deletion that removed no rows still refreshes but returns false.
    return deleted > 0;
}

bool TransactionCommands::EditCurrent(Dataset& dataset) {
    // Without a current row there is nothing to edit.
    if (dataset.currentRow() < 0)
        return false;
    TTransaction record;
    m_dm.ReadTransaction(record, &dataset);
    if (!m_dm.ShowTransactionDialog(record))
        return false;
    m_dm.UpdateTransaction(record, dataset);
    m_changed(Change::Edited);
    return true;
}

void TransactionCommands::SetCategoryOfSelected(DataGrid* grid, int catid) {
    Dataset* dataset = grid ? grid->dataset() : nullptr;
    if (!dataset || catid <= 0)
        return;
    const QVector<int> tids = SelectedOrCurrentIds(*grid, TidField);
    if (tids.isEmpty())
        return;

    const DatasetSuspender suspended(*dataset);
    const int neighbour = m_dm.NeighbourKey(*dataset, TidField);
    m_dm.SetTransactionsCategory(tids, catid);
    // The selection is cleared before the refresh so the moved rows are not left selected. The
    // neighbour is located only after the callback has rebuilt the list.
    grid->clearSelection();
    m_changed(Change::Recategorised);
    if (neighbour > 0)
        dataset->locate(TidField, neighbour);
}
