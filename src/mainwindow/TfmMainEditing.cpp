// The transactions toolbar's commands: new, edit, delete, recategorise and import.
#include "mainwindow/TfmMain.h"

#include "mainwindow/TfmMainPageSet.h"
#include "mainwindow/SideBar.h"
#include "data/Tdm.h"
#include "dataset/Dataset.h"
#include "model/Records.h"
#include "widgets/DataGrid.h"
#include "dialogs/TfmImportTransactions.h"

#include <QCalendarWidget>

void TfmMain::grTransactionsKeyUp(DataGrid* grid) {
    if (m_dm.IsConnected())
        DeleteSelectedTransactions(grid);
}

bool TfmMain::DeleteSelectedTransactions(DataGrid* grid) {
    return m_transactionCommands.DeleteSelected(grid);
}

bool TfmMain::EditCurrentTransaction(Dataset& dataset) {
    return m_transactionCommands.EditCurrent(dataset);
}

void TfmMain::SetCategoryOfSelected(DataGrid* grid, int catid) {
    m_transactionCommands.SetCategoryOfSelected(grid, catid);
}

void TfmMain::TransactionsChanged(TransactionCommands::Change change) {
    if (change == TransactionCommands::Change::Edited) {
        MarkForRefresh(RefreshAll & ~RefreshSchedules, true, false);
        RefreshVisible(false);
    } else {
        MarkForRefresh(RefreshAll, true, false);
    }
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
