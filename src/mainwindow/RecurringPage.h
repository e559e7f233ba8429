#pragma once

#include <QWidget>

class DataGrid;
class Dataset;
struct PageHost;
class QAction;
class QModelIndex;
class QString;
class QToolBar;
class SearchBox;
class Tdm;
class TBaseTransaction;
struct GridCellParams;

// The Recurring page "tsSchedule": the list of schedules with its toolbar (new, edit, delete, search) and the
// colours of its cells: held schedules waiting for confirmation, ended ones and the amounts due in the shown month.
class RecurringPage : public QWidget {
    Q_OBJECT

public:
    RecurringPage(Tdm& dm, const PageHost& host, QWidget* parent);

    DataGrid* grid() const { return grSchedule; }
    SearchBox* searchBox() const { return edSearchSchedule; }

    // The schedule dialog on the dataset's current schedule, or on a new one (made from source when given); what
    // the dialog answers is stored, and "Save & Process" makes the schedule's due transactions.
    void EditOrCreateSchedule(Dataset& dataset, bool isNew, const TBaseTransaction* source);
    // Asks "Delete selected item(s)?" and deletes the grid's selected schedules (its current one when none is
    // selected) together, then selects the neighbouring row. Transactions made from them stay.
    void DeleteSelectedSchedules(DataGrid* grid);
    // "New" on the toolbar, also the add panel's "Add Recurring".
    void sbAddNewScheduleClick();

private:
    void setUpGrid();
    void connectCommands();
    void UpdateScheduleCommands();
    void ToolButton1Click();
    void grScheduleDblClick(const QModelIndex& index);
    void ToolButton4Click();
    void grScheduleGetCellParams(const DataGrid& grid, int row, const QString& field, bool selected,
                                 GridCellParams& params) const;

    Tdm& m_dm;
    const PageHost& m_host;
    QToolBar* ToolBar4 = nullptr;
    QAction* sbAddNewSchedule = nullptr;
    QAction* ToolButton1 = nullptr;
    QAction* ToolButton4 = nullptr;
    SearchBox* edSearchSchedule = nullptr;
    DataGrid* grSchedule = nullptr;
};
