// The transactions toolbar's commands: new, edit, delete, recategorise and import.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "dataset/Dataset.h"
#include "dialogs/TfmImportTransactions.h"
#include "mainwindow/SideBar.h"
#include "mainwindow/TfmMainPageSet.h"
#include "model/Records.h"
#include "support/MessageBox.h"
#include "widgets/DataGrid.h"

#include <QCalendarWidget>
#include <QVector>

void TfmMain::grTransactionsKeyUp(DataGrid* grid) {
    if (m_dm.IsConnected())
        DeleteSelectedTransactions(grid);
}

bool TfmMain::DeleteSelectedTransactions(DataGrid* grid) {
    Dataset* dataset = grid ? grid->dataset() : nullptr;
    if (!dataset)
        return false;
    const QString tidField = QStringLiteral("tid");
    QVector<int> tids;
    for (int row : grid->selectedRows())
        tids.append(dataset->value(row, tidField).toInt());
    const int current = dataset->currentRow() >= 0 ? dataset->value(dataset->currentRow(), tidField).toInt() : 0;
    if (tids.isEmpty() && current <= 0)
        return false;
    if (ShowMessageBox(QStringLiteral("Delete selected transaction(s)?"), QStringLiteral("Tallyvine"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return false;
    if (tids.isEmpty())
        tids.append(current);

    // The list resumes also when the refresh after a failed deletion fails in turn.
    const DatasetSuspender suspended(*dataset);
    const int neighbour = m_dm.NeighbourKey(*dataset, tidField);
    int deleted = 0;
    // The list is refreshed and the neighbour selected whatever happened to the deletion.
    const auto finish = [&] {
        MarkForRefresh(RefreshAll, true, false);
        if (neighbour > 0)
            dataset->locate(tidField, neighbour);
    };
    try {
        deleted = m_dm.DeleteTransactions(tids);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return deleted > 0;
}

bool TfmMain::EditCurrentTransaction(Dataset& dataset) {
    // Without a current row there is nothing to edit.
    if (dataset.currentRow() < 0)
        return false;
    TTransaction record;
    m_dm.ReadTransaction(record, &dataset);
    if (!m_dm.ShowTransactionDialog(record))
        return false;
    m_dm.UpdateTransaction(record, dataset);
    MarkForRefresh(RefreshAll & ~RefreshSchedules, true, false);
    RefreshVisible(false);
    return true;
}

void TfmMain::SetCategoryOfSelected(DataGrid* grid, int catid) {
    Dataset* dataset = grid ? grid->dataset() : nullptr;
    if (!dataset || catid <= 0)
        return;
    const QString tidField = QStringLiteral("tid");
    QVector<int> tids;
    for (int row : grid->selectedRows())
        tids.append(dataset->value(row, tidField).toInt());
    const int current = dataset->currentRow() >= 0 ? dataset->value(dataset->currentRow(), tidField).toInt() : 0;
    if (tids.isEmpty() && current <= 0)
        return;
    if (tids.isEmpty())
        tids.append(current);

    const DatasetSuspender suspended(*dataset);
    const int neighbour = m_dm.NeighbourKey(*dataset, tidField);
    m_dm.SetTransactionsCategory(tids, catid);
    grid->clearSelection();
    MarkForRefresh(RefreshAll, true, false);
    if (neighbour > 0)
        dataset->locate(tidField, neighbour);
}

void TfmMain::sbAddNewTransactionClick() {
    EnsureConnected();
    if (!m_dm.IsConnected())
        return;
    TTransaction record;
    if (!m_dm.ShowTransactionDialog(record))
        return;
    m_dm.AddTransaction(record);
    MarkForRefresh(RefreshAll & ~RefreshSchedules, true, false);
    RefreshVisible(false);
}

void TfmMain::btTransactionEditClick() {
    if (m_dm.IsConnected())
        EditCurrentTransaction(m_dm.tmTransactions);
}

void TfmMain::btTransactionDeleteClick() {
    if (m_dm.IsConnected())
        DeleteSelectedTransactions(grTransactions);
}

void TfmMain::grTransactionsDblClick() {
    if (m_dm.IsConnected() && btTransactionEdit->isEnabled())
        btTransactionEdit->trigger();
}

void TfmMain::sbImportTransactionsClick() {
    if (!m_dm.IsConnected())
        return;
    const ImportOutcome outcome = RunImportWindow(
        m_dm, [this] { RefillCategoryBox(nullptr, 0); }, this);
    if (outcome.added > 0)
        MarkForRefresh(RefreshAll, true, false);
    if (outcome.proceeded && AskToShowImportedMonth(outcome, ShownMonthFirstDay)) {
        // As a click on the newest transaction's day in the calendar.
        m_pages->sideBar->calendar()->setSelectedDate(outcome.newest);
        mcActivityCalendarClick();
    }
}

void TfmMain::UpdateTransactionCommands() {
    const bool connected = m_dm.IsConnected();
    const bool hasRow = connected && m_dm.tmTransactions.isOpen() && m_dm.tmTransactions.currentRow() >= 0;
    sbAddNewTransaction->setEnabled(true);
    btTransactionEdit->setEnabled(hasRow);
    btTransactionDelete->setEnabled(hasRow);
    sbMakeRecurring->setEnabled(hasRow);
    sbImportTransactions->setEnabled(connected);
}
