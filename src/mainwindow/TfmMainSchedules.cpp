// The side bar's "Add Recurring" and "Recur" on the transactions toolbar, both handed to the Recurring page.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "mainwindow/RecurringPage.h"
#include "mainwindow/SideBar.h"
#include "mainwindow/TransactionsPage.h"
#include "mainwindow/TfmMainPageSet.h"
#include "model/Records.h"
#include "support/Guarded.h"

#include <QAction>

// "Add Recurring" goes straight to the Recurring page, which also receives the connection, while
// "Recur" goes through the window so that it can first check the selected transaction.
void TfmMain::connectScheduleCommands() {
    connect(m_pages->sideBar, &SideBar::addScheduleClicked, m_pages->recurring,
            GuardedSlot(m_pages->recurring, &RecurringPage::sbAddNewScheduleClick));
    connect(m_pages->transactions->makeRecurringCommand(), &QAction::triggered, this,
            GuardedSlot(this, &TfmMain::sbMakeRecurringClick));
}

void TfmMain::sbMakeRecurringClick() {
    // The command needs an open file and a current transaction row; otherwise nothing opens.
    if (!m_dm.IsConnected() || m_dm.tmTransactions.currentRow() < 0)
        return;
    TTransaction source;
    // The current transaction is copied into source and handed over as the template of a new
    // schedule in quSchedule.
    m_dm.ReadTransaction(source, &m_dm.tmTransactions);
    EditOrCreateSchedule(m_dm.quSchedule, true, &source);
}

void TfmMain::EditOrCreateSchedule(Dataset& dataset, bool isNew, const TBaseTransaction* source) {
    m_pages->recurring->EditOrCreateSchedule(dataset, isNew, source);
}

void TfmMain::DeleteSelectedSchedules(DataGrid* grid) {
    m_pages->recurring->DeleteSelectedSchedules(grid);
}

void TfmMain::EditSchedule(int atid) {
    if (!m_dm.IsConnected())
        return;
    // The schedule list is refreshed for this atid, and the editor opens only if quSchedule's
    // current row then carries that atid; if it does not, for example because that schedule is
    // gone, nothing happens.
    m_dm.RefreshScheduleList(atid);
    if (m_dm.quSchedule.value(QStringLiteral("atid")).toInt() == atid)
        EditOrCreateSchedule(m_dm.quSchedule, false, nullptr);
}
