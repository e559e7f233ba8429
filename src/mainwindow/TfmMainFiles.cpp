// The views around database file operations and the File menu's commands that open files.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "files/TfmBudgetFileManager.h"
#include "mainwindow/TransactionsPage.h"
#include "mainwindow/AddTransactionSheet.h"
#include "mainwindow/CategoriesPage.h"
#include "mainwindow/RecurringPage.h"
#include "mainwindow/SideBar.h"
#include "mainwindow/TfmMainPageSet.h"
#include "support/BudgetFileArgument.h"
#include "support/MessageBox.h"
#include "support/WaitCursor.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFileInfo>

#include <exception>

void TfmMain::SuspendViews() {
    if (m_viewsSuspended)
        return;
    m_viewsSuspended = true;
    for (DataGrid* grid : {m_pages->transactions->grid(), m_pages->categories->totalsGrid(),
                           m_pages->categories->transactionsGrid(), m_pages->recurring->grid()})
        grid->setUpdatesEnabled(false);
    for (Dataset* dataset : {&m_dm.tmTransactions, &m_dm.quCategories, &m_dm.quTransCat, &m_dm.quSchedule})
        dataset->suspend();
}

void TfmMain::ReopenViews() {
    reloadViews(true);
}

void TfmMain::reloadViews(bool reconnect) {
    std::exception_ptr failure;
    try {
        if (reconnect)
            m_dm.OpenCurrentFile();
        if (m_dm.IsConnected()) {
            m_dm.SetMonthPeriod(CalendarDate());
            // The period copy is read for the new period at once; the other lists are opened when closed and
            // brought up to date by the refresh below.
            m_dm.ReloadTransactions(0);
            if (!m_dm.quCategories.isOpen())
                m_dm.RefreshCategoryTotals(-1);
            if (!m_dm.quSchedule.isOpen())
                m_dm.RefreshScheduleList(0);
        }
        // The category lists are the new file's: the add panel starts over at "Unknown".
        m_pages->sideBar->addTransactionSheet()->ChooseEntryType(EntryType());
    } catch (...) {
        failure = std::current_exception();
    }

    try {
        if (m_viewsSuspended) {
            m_viewsSuspended = false;
            for (Dataset* dataset : {&m_dm.tmTransactions, &m_dm.quCategories, &m_dm.quTransCat, &m_dm.quSchedule})
                dataset->resume();
            for (DataGrid* grid : {m_pages->transactions->grid(), m_pages->categories->totalsGrid(),
                                   m_pages->categories->transactionsGrid(), m_pages->recurring->grid()})
                grid->setUpdatesEnabled(true);
        }
        UpdateTitle();
        MarkForRefresh(RefreshAll, true, false);
    } catch (...) {
        // The first failure is the one the user needs to see.
        if (!failure)
            throw;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TfmMain::mnOpenManagerClick() {
    TBudgetFile* file = ShowFileManager(m_dm, m_dm.CurrentFile, this);
    if (file)
        switchToBudgetFile(file);
}

void TfmMain::AnotherStartClick(const QStringList& arguments) {
    BringToFront();
    const QString path = BudgetFileArgument(arguments, QDir::currentPath());
    // A dialog in front has the open file in hand; switching under it is not offered.
    if (path.isEmpty() || QApplication::activeModalWidget())
        return;
    if (m_dm.CurrentFile && m_dm.CurrentFile->FileName == path && m_dm.IsConnected())
        return;
    if (!QFileInfo(path).isFile()) {
        ShowMessageBox(QStringLiteral("The budget file \"%1\" does not exist.").arg(QDir::toNativeSeparators(path)),
                       windowTitle(), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    const QString question =
        QStringLiteral("Close the open budget and switch to \"%1\"?").arg(QDir::toNativeSeparators(path));
    if (ShowMessageBox(question, windowTitle(), QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) !=
        QMessageBox::Yes)
        return;
    switchToBudgetFile(m_dm.RegisteredFile(path));
}

void TfmMain::switchToBudgetFile(TBudgetFile* file) {
    WaitCursor waiting;
    SuspendViews();
    std::exception_ptr failure;
    try {
        m_dm.SwitchToFile(file);
    } catch (...) {
        failure = std::current_exception();
    }
    // SwitchToFile has just connected (or asked for the password and been cancelled): not again.
    reloadViews(false);
    if (failure)
        std::rethrow_exception(failure);
}

void TfmMain::Connect1Click() {
    WaitCursor waiting;
    ReopenViews();
}
