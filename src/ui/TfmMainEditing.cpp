// Deleting transactions from the transactions grids.
#include "ui/TfmMain.h"

#include "data/Tdm.h"
#include "dataset/Dataset.h"
#include "support/MessageBox.h"
#include "ui/DataGrid.h"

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
