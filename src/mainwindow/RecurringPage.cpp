/*
 * Builds the Recurring page: a toolbar with New, Edit and Delete, a search box, and a grid over
 * the data module's schedule list quSchedule. The actions, the double click and the Delete key go
 * through GuardedSlot into handlers that check the connection. The handlers then edit through the
 * schedule dialog or delete the chosen rows, and afterwards ask the host to refresh sections or
 * the expected totals. grScheduleGetCellParams colours the grid's cells, marking held schedules,
 * ended ones and amounts due in the shown month.
 */
#include "mainwindow/RecurringPage.h"

#include "data/ScheduleKinds.h"
#include "data/Tdm.h"
#include "dataset/Dataset.h"
#include "dialogs/TfmSchedule.h"
#include "dialogs/TransactionCommands.h"
#include "history/ChangeHistory.h"
#include "mainwindow/PageHost.h"
#include "mainwindow/PageToolBar.h"
#include "model/Clock.h"
#include "model/Records.h"
#include "support/Guarded.h"
#include "support/HelpTopics.h"
#include "support/MessageBox.h"
#include "widgets/DataGrid.h"
#include "widgets/SearchBox.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QColor kHeldColor(255, 0, 255);
const QColor kExpenseDueColor(255, 255, 0);
const QColor kIncomeDueColor(0, 255, 0);

} // namespace

RecurringPage::RecurringPage(Tdm& dm, const PageHost& host, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_host(host) {
    setObjectName(QStringLiteral("tsSchedule"));
    SetHelpTopic(this, QStringLiteral("recurring.html"));
    auto* layout = CreatePageColumn(this);

    ToolBar4 = CreatePageToolBar(QStringLiteral("ToolBar4"), this);
    sbAddNewSchedule =
        AddDisabledCommand(ToolBar4, QStringLiteral("sbAddNewSchedule"), QStringLiteral("New"), QStyle::SP_FileIcon);
    ToolButton1 = AddDisabledCommand(ToolBar4, QStringLiteral("ToolButton1"), QStringLiteral("Edit"),
                                     QStyle::SP_FileDialogDetailedView);
    ToolButton4 =
        AddDisabledCommand(ToolBar4, QStringLiteral("ToolButton4"), QStringLiteral("Delete"), QStyle::SP_TrashIcon);
    edSearchSchedule = CreateSearchBox(QStringLiteral("edSearchSchedule"), 121, m_dm, this);
    ToolBar4->addWidget(edSearchSchedule);
    layout->addWidget(ToolBar4);

    grSchedule = new DataGrid(this);
    grSchedule->setObjectName(QStringLiteral("grSchedule"));
    layout->addWidget(grSchedule, 1);

    setUpGrid();
    connectCommands();
}

void RecurringPage::setUpGrid() {
    GridColumn hold = MakeGridColumn(QStringLiteral("hold"), QStringLiteral("Hold"), 33);
    hold.symbolFont = true;
    hold.alignment = Qt::AlignCenter;
    // The grid shows the data module's own schedule list, so anything that reloads quSchedule
    // changes this grid too.
    grSchedule->setDataset(&m_dm.quSchedule);
    grSchedule->setColumns({
        hold,
        MakeGridColumn(QStringLiteral("typeid"), QStringLiteral("Type"), 55),
        MakeGridColumn(QStringLiteral("name"), QStringLiteral("Category"), 105),
        MakeGridColumn(QStringLiteral("stype"), QStringLiteral("Schedule"), 79),
        MakeGridColumn(QStringLiteral("tnext"), QStringLiteral("Next Date"), 58),
        MakeGridColumn(QStringLiteral("tend"), QStringLiteral("End Date"), 60),
        MakeGridColumn(QStringLiteral("inflow"), QStringLiteral("In"), 56),
        MakeGridColumn(QStringLiteral("outflow"), QStringLiteral("Out"), 48),
        MakeGridColumn(QStringLiteral("notes"), QStringLiteral("Notes"), 87),
    });
    grSchedule->setCategoryLookup([this](int catid) { return m_dm.CategoryById(0, catid); });
    // Sorting may use several columns at once.
    grSchedule->setMultiColumnSort(true);
}

void RecurringPage::connectCommands() {
    connect(sbAddNewSchedule, &QAction::triggered, this, GuardedSlot(this, &RecurringPage::sbAddNewScheduleClick));
    connect(ToolButton1, &QAction::triggered, this, GuardedSlot(this, &RecurringPage::ToolButton1Click));
    connect(ToolButton4, &QAction::triggered, this, GuardedSlot(this, &RecurringPage::ToolButton4Click));
    connect(grSchedule, &DataGrid::doubleClicked, this, GuardedSlot(this, &RecurringPage::grScheduleDblClick));
    // The Delete key takes the same path as the toolbar's Delete, including its confirmation.
    connect(grSchedule, &DataGrid::deleteKeyReleased, this, GuardedSlot(this, &RecurringPage::ToolButton4Click));
    const auto commands = GuardedSlot(this, &RecurringPage::UpdateScheduleCommands);
    // The commands are recomputed on a move and on a reset, so a reload that leaves no current row
    // disables Edit and Delete.
    connect(&m_dm.quSchedule, &Dataset::currentRowChanged, this, commands);
    connect(&m_dm.quSchedule, &Dataset::dataReset, this, commands);
    grSchedule->setCellParamsHandler(
        [this](const DataGrid& grid, int row, const QString& field, bool selected, GridCellParams& params) {
            grScheduleGetCellParams(grid, row, field, selected, params);
        });
}

void RecurringPage::UpdateScheduleCommands() {
    const bool hasRow = m_dm.IsConnected() && m_dm.quSchedule.isOpen() && m_dm.quSchedule.currentRow() >= 0;
    // New stays enabled without a connection, because its handler first offers a budget file
    // through ensureConnected.
    sbAddNewSchedule->setEnabled(true);
    ToolButton1->setEnabled(hasRow);
    ToolButton4->setEnabled(hasRow);
}

void RecurringPage::sbAddNewScheduleClick() {
    m_host.ensureConnected();
    if (m_dm.IsConnected())
        EditOrCreateSchedule(m_dm.quSchedule, true, nullptr);
}

void RecurringPage::ToolButton1Click() {
    if (m_dm.IsConnected())
        EditOrCreateSchedule(m_dm.quSchedule, false, nullptr);
}

void RecurringPage::grScheduleDblClick(const QModelIndex& index) {
    // A double click where there is no valid index opens nothing.
    if (m_dm.IsConnected() && index.isValid())
        ToolButton1Click();
}

void RecurringPage::ToolButton4Click() {
    if (m_dm.IsConnected())
        DeleteSelectedSchedules(grSchedule);
}

void RecurringPage::EditOrCreateSchedule(Dataset& dataset, bool isNew, const TBaseTransaction* source) {
    TSchedule schedule;
    if (!isNew) {
        // Without a current row there is nothing to edit.
        if (!m_dm.ReadSchedule(schedule, &dataset))
            return;
    } else if (source) {
        ScheduleEngine::ScheduleFromTemplate(*source, schedule);
    }
    // A schedule of the random kind is given today's date before the dialog opens.
    if (schedule.stype == RandomScheduleKind)
        schedule.date = Clock::today();

    TfmSchedule dialog(
        m_dm, [this] { m_host.refillCategoryBox(nullptr, 0); }, window());
    const TfmSchedule::Result result = dialog.EditSchedule(schedule);
    if (result == TfmSchedule::Cancelled)
        return;

    // Saving and processing is one step of the history, whatever it stores.
    const HistoryStep step(m_dm.history(), result == TfmSchedule::SavedAndProcess ? QStringLiteral("Save & Process")
                                           : isNew                                ? QStringLiteral("Add Schedule")
                                                                                  : QStringLiteral("Edit Schedule"));
    // Whatever a failure left in the lists, they show the stored state again before it is reported.
    try {
        // Processing a held or random schedule goes through ProcessScheduleNow, which is told
        // whether the schedule is new. Any other schedule is stored first and only then are its
        // due occurrences approved, by its id.
        if (result == TfmSchedule::SavedAndProcess && (schedule.hold || schedule.stype == RandomScheduleKind)) {
            m_dm.ProcessScheduleNow(schedule, isNew);
        } else {
            if (isNew)
                m_dm.InsertSchedule(schedule);
            else
                m_dm.UpdateSchedule(schedule);
            if (result == TfmSchedule::SavedAndProcess)
                m_dm.ApproveDueOccurrences(schedule.id);
        }
    } catch (...) {
        // After a failure every section is recomputed at once, and the error is rethrown to the
        // caller.
        m_host.markForRefresh(MainWindowSections::RefreshAll, true, true);
        throw;
    }
    // Processing can add transactions, so it refreshes everything; a plain save refreshes only the
    // schedules.
    m_host.markForRefresh(result == TfmSchedule::SavedAndProcess ? MainWindowSections::RefreshAll
                                                                 : MainWindowSections::RefreshSchedules,
                          true, false);
}

void RecurringPage::DeleteSelectedSchedules(DataGrid* grid) {
    // Without a grid or a dataset there is nothing to delete.
    Dataset* dataset = grid ? grid->dataset() : nullptr;
    if (!dataset)
        return;
    const QString key = QStringLiteral("atid");
    // The ids come from the selected rows, or from the current row when none is selected; no ids
    // means no question.
    const QVector<int> atids = TransactionCommands::SelectedOrCurrentIds(*grid, key);
    if (atids.isEmpty())
        return;
    if (ShowMessageBox(QStringLiteral("Delete selected item(s)?"), QStringLiteral("Tallyvine"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return;

    const DatasetSuspender suspended(*dataset);
    // The neighbour is looked up before the deletion, while the rows being deleted are still in
    // the list.
    const int neighbour = m_dm.NeighbourKey(*dataset, key);
    // The list is read again and the neighbour chosen whatever happened to the deletion.
    const auto finish = [&] {
        m_dm.RefreshScheduleList(-1);
        grid->clearSelection();
        // A neighbour of 0 or less moves nothing after the reload.
        if (neighbour > 0)
            dataset->locate(key, neighbour);
        m_host.updateExpectedTotals();
    };
    try {
        m_dm.DeleteSchedules(atids);
    } catch (...) {
        finish();
        throw;
    }
    // finish also runs before a failure is rethrown, so the list, the selection and the expected
    // totals match the stored state either way.
    finish();
}

void RecurringPage::grScheduleGetCellParams(const DataGrid& grid, int row, const QString& field, bool selected,
                                            GridCellParams& params) const {
    const Dataset* schedules = grid.dataset();
    if (!schedules)
        return;
    const QDate next = schedules->value(row, QStringLiteral("tnext")).toDate();
    const QVariant endValue = schedules->value(row, QStringLiteral("tend"));
    const QDate end = endValue.isNull() ? QDate() : endValue.toDate();
    const bool random = schedules->value(row, QStringLiteral("stype")).toInt() == RandomScheduleKind;
    // A schedule has ended when its end date lies before its next date. End Mar 31 with next Apr 1
    // counts as ended; an end equal to next does not.
    const bool ended = end.isValid() && next.isValid() && end < next;
    const QColor windowText = palette().color(QPalette::Text);

    // Held and waiting for confirmation: due since midnight of its next day, not ended.
    const bool held = schedules->value(row, QStringLiteral("hold")).toInt() > 0 && next.isValid() &&
                      Clock::now() > next.startOfDay() && !ended && !random;
    // On a selected row only the hold cell takes the held colour, so the selection still shows
    // across the other cells.
    if (held && (!selected || field == QLatin1String("hold"))) {
        params.background = kHeldColor;
        params.foreground = windowText;
    }
    // Ended schedules show greyed unless selected.
    if (ended && !random && !selected)
        params.foreground = palette().color(QPalette::Disabled, QPalette::Text);
    // Amounts due in the shown month.
    if ((field == QLatin1String("inflow") || field == QLatin1String("outflow")) && !random && !ended &&
        m_host.isInShownMonth(next) && schedules->value(row, field).value<Money>() != Money()) {
        // typeid 1 takes kExpenseDueColor and any other type kIncomeDueColor. Because this runs
        // last, it overrides the held colour on the amount cells.
        params.background =
            schedules->value(row, QStringLiteral("typeid")).toInt() == 1 ? kExpenseDueColor : kIncomeDueColor;
        params.foreground = windowText;
    }
}
