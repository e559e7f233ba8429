#pragma once

#include <QString>
#include <QVector>

#include <functional>

class DataGrid;
class Dataset;
class Tdm;

// The commands on listed transactions that the main window's lists and the transactions view share: edit the
// current one, delete or recategorise the selected ones. After a change the owner's callback refreshes whatever
// shows the transactions.
class TransactionCommands {
public:
    // What a command changed; an edit leaves the recurring list as it was.
    enum class Change { Edited, Deleted, Recategorised };
    using ChangedCallback = std::function<void(Change)>;

    TransactionCommands(Tdm& dm, ChangedCallback changed);

    // The values of the key field in the grid's selected rows, else in its dataset's current row when that is above
    // 0; empty when the grid has neither.
    static QVector<int> SelectedOrCurrentIds(const DataGrid& grid, const QString& keyField);

    // Asks "Delete selected transaction(s)?" and deletes the grid's selected transactions (its current one when
    // none is selected), then refreshes and selects the neighbouring row. True when anything was deleted.
    bool DeleteSelected(DataGrid* grid);
    // The transaction dialog on the dataset's current row; on "Save" the row and the database are updated and the
    // change reported. False when there is no current row or the user cancelled.
    bool EditCurrent(Dataset& dataset);
    // Moves the grid's selected transactions (its current one when none is selected) to the category together.
    void SetCategoryOfSelected(DataGrid* grid, int catid);

private:
    Tdm& m_dm;
    ChangedCallback m_changed;
};
