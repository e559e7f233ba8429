// The Recurring page's commands, its cell colours, "Recur" on the transactions toolbar and the side bar's
// "Add Schedule" sheet.
#include "mainwindow/TfmMain.h"

#include "data/ScheduleKinds.h"
#include "data/Tdm.h"
#include "dataset/Dataset.h"
#include "model/Clock.h"
#include "model/Records.h"
#include "support/Guarded.h"
#include "support/HelpTopics.h"
#include "support/MessageBox.h"
#include "widgets/DataGrid.h"
#include "dialogs/TfmSchedule.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QColor kHeldColor(255, 0, 255);
const QColor kExpenseDueColor(255, 255, 0);
const QColor kIncomeDueColor(0, 255, 0);

} // namespace

QWidget* TfmMain::createAddScheduleSheet() {
    auto* sheet = new QWidget(pcAdd);
    sheet->setObjectName(QStringLiteral("tsAddSchedule"));
    SetHelpTopic(sheet, QStringLiteral("recurring.html#adding"));
    auto* memo = new QPlainTextEdit(sheet);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::Text, palette.color(QPalette::ButtonText));
    memo->setPalette(palette);
    memo->setPlainText(QStringLiteral("If you have a transaction that occurs on regular basis (i.e. weekly, monthly or "
                                      "even randomly), use recurring transactions.\n\nRecurring transactions become "
                                      "actual transactions when their scheduled date comes or they are confirmed."));
    btAddSchedule = new QPushButton(QStringLiteral("&Add Recurring"), sheet);
    btAddSchedule->setObjectName(QStringLiteral("btAddSchedule"));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(memo, 1);
    layout->addWidget(btAddSchedule, 0, Qt::AlignRight);
    return sheet;
}

void TfmMain::connectScheduleCommands() {
    connect(sbAddNewSchedule, &QAction::triggered, this, GuardedSlot(this, &TfmMain::sbAddNewScheduleClick));
    connect(btAddSchedule, &QPushButton::clicked, this, GuardedSlot(this, &TfmMain::sbAddNewScheduleClick));
    connect(ToolButton1, &QAction::triggered, this, GuardedSlot(this, &TfmMain::ToolButton1Click));
    connect(ToolButton4, &QAction::triggered, this, GuardedSlot(this, &TfmMain::ToolButton4Click));
    connect(sbMakeRecurring, &QAction::triggered, this, GuardedSlot(this, &TfmMain::sbMakeRecurringClick));
    connect(grSchedule, &DataGrid::doubleClicked, this, GuardedSlot(this, &TfmMain::grScheduleDblClick));
    connect(grSchedule, &DataGrid::deleteKeyReleased, this, GuardedSlot(this, &TfmMain::ToolButton4Click));
    const auto commands = GuardedSlot(this, &TfmMain::UpdateScheduleCommands);
    connect(&m_dm.quSchedule, &Dataset::currentRowChanged, this, commands);
    connect(&m_dm.quSchedule, &Dataset::dataReset, this, commands);
    grSchedule->setCellParamsHandler(
        [this](const DataGrid& grid, int row, const QString& field, bool selected, GridCellParams& params) {
            grScheduleGetCellParams(grid, row, field, selected, params);
        });
}

void TfmMain::UpdateScheduleCommands() {
    const bool hasRow = m_dm.IsConnected() && m_dm.quSchedule.isOpen() && m_dm.quSchedule.currentRow() >= 0;
    sbAddNewSchedule->setEnabled(true);
    ToolButton1->setEnabled(hasRow);
    ToolButton4->setEnabled(hasRow);
}

void TfmMain::sbAddNewScheduleClick() {
    EnsureConnected();
    if (m_dm.IsConnected())
        EditOrCreateSchedule(m_dm.quSchedule, true, nullptr);
}

void TfmMain::ToolButton1Click() {
    if (m_dm.IsConnected())
        EditOrCreateSchedule(m_dm.quSchedule, false, nullptr);
}

void TfmMain::grScheduleDblClick(const QModelIndex& index) {
    if (m_dm.IsConnected() && index.isValid())
        ToolButton1Click();
}

void TfmMain::ToolButton4Click() {
    if (m_dm.IsConnected())
        DeleteSelectedSchedules(grSchedule);
}

void TfmMain::sbMakeRecurringClick() {
    if (!m_dm.IsConnected() || m_dm.tmTransactions.currentRow() < 0)
        return;
    TTransaction source;
    m_dm.ReadTransaction(source, &m_dm.tmTransactions);
    EditOrCreateSchedule(m_dm.quSchedule, true, &source);
}

void TfmMain::EditOrCreateSchedule(Dataset& dataset, bool isNew, const TBaseTransaction* source) {
    TSchedule schedule;
    if (!isNew) {
        // Without a current row there is nothing to edit.
        if (!m_dm.ReadSchedule(schedule, &dataset))
            return;
    } else if (source) {
        ScheduleEngine::ScheduleFromTemplate(*source, schedule);
    }
    if (schedule.stype == RandomScheduleKind)
        schedule.date = Clock::today();

    TfmSchedule dialog(
        m_dm, [this] { RefillCategoryBox(nullptr, 0); }, this);
    const TfmSchedule::Result result = dialog.EditSchedule(schedule);
    if (result == TfmSchedule::Cancelled)
        return;

    // Whatever a failure left in the lists, they show the stored state again before it is reported.
    try {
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
        MarkForRefresh(RefreshAll, true, true);
        throw;
    }
    MarkForRefresh(result == TfmSchedule::SavedAndProcess ? RefreshAll : RefreshSchedules, true, false);
}

void TfmMain::DeleteSelectedSchedules(DataGrid* grid) {
    Dataset* dataset = grid ? grid->dataset() : nullptr;
    if (!dataset)
        return;
    const QString key = QStringLiteral("atid");
    QVector<int> atids;
    for (int row : grid->selectedRows())
        atids.append(dataset->value(row, key).toInt());
    const int current = dataset->currentRow() >= 0 ? dataset->value(dataset->currentRow(), key).toInt() : 0;
    if (atids.isEmpty() && current <= 0)
        return;
    if (ShowMessageBox(QStringLiteral("Delete selected item(s)?"), QStringLiteral("Tallyvine"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return;
    if (atids.isEmpty())
        atids.append(current);

    const DatasetSuspender suspended(*dataset);
    const int neighbour = m_dm.NeighbourKey(*dataset, key);
    // The list is read again and the neighbour chosen whatever happened to the deletion.
    const auto finish = [&] {
        m_dm.RefreshScheduleList(-1);
        grid->clearSelection();
        if (neighbour > 0)
            dataset->locate(key, neighbour);
        UpdateExpectedTotals();
    };
    try {
        m_dm.DeleteSchedules(atids);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TfmMain::grScheduleGetCellParams(const DataGrid& grid, int row, const QString& field, bool selected,
                                      GridCellParams& params) const {
    const Dataset* schedules = grid.dataset();
    if (!schedules)
        return;
    const QDate next = schedules->value(row, QStringLiteral("tnext")).toDate();
    const QVariant endValue = schedules->value(row, QStringLiteral("tend"));
    const QDate end = endValue.isNull() ? QDate() : endValue.toDate();
    const bool random = schedules->value(row, QStringLiteral("stype")).toInt() == RandomScheduleKind;
    const bool ended = end.isValid() && next.isValid() && end < next;
    const QColor windowText = palette().color(QPalette::Text);

    // Held and waiting for confirmation: due since midnight of its next day, not ended.
    const bool held = schedules->value(row, QStringLiteral("hold")).toInt() > 0 && next.isValid() &&
                      Clock::now() > next.startOfDay() && !ended && !random;
    if (held && (!selected || field == QLatin1String("hold"))) {
        params.background = kHeldColor;
        params.foreground = windowText;
    }
    if (ended && !random && !selected)
        params.foreground = palette().color(QPalette::Disabled, QPalette::Text);
    // Amounts due in the shown month.
    if ((field == QLatin1String("inflow") || field == QLatin1String("outflow")) && !random && !ended &&
        next >= ShownMonthFirstDay && next <= ShownMonthLastDay &&
        schedules->value(row, field).value<Money>() != Money()) {
        params.background =
            schedules->value(row, QStringLiteral("typeid")).toInt() == 1 ? kExpenseDueColor : kIncomeDueColor;
        params.foreground = windowText;
    }
}
