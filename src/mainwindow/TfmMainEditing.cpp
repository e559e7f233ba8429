// The shared transaction commands (TransactionCommands) and the window's refresh after each of them.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"

// These three forward to the shared m_transactionCommands, the same object that
// ShowTransactionsView hands to each transaction view.
bool TfmMain::DeleteSelectedTransactions(DataGrid* grid) {
    return m_transactionCommands.DeleteSelected(grid);
}

bool TfmMain::EditCurrentTransaction(Dataset& dataset) {
    return m_transactionCommands.EditCurrent(dataset);
}

void TfmMain::SetCategoryOfSelected(DataGrid* grid, int catid) {
    m_transactionCommands.SetCategoryOfSelected(grid, catid);
}

// An edit marks every list but the schedules and redraws the visible page at once. Any other
// change marks all lists, schedules included, and calls no RefreshVisible here.
void TfmMain::TransactionsChanged(TransactionCommands::Change change) {
    if (change == TransactionCommands::Change::Edited) {
        MarkForRefresh(RefreshAll & ~RefreshSchedules, true, false);
        RefreshVisible(false);
    } else {
        MarkForRefresh(RefreshAll, true, false);
    }
}
