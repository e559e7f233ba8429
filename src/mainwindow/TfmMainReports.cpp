// The CSV files of the File menu.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "mainwindow/SideBar.h"
#include "mainwindow/TfmMainPageSet.h"
#include "model/Dates.h"
#include "report/ReportCsv.h"
#include "report/ReportRows.h"
#include "report/TransactionsReport.h"
#include "support/Guarded.h"
#include "widgets/CsvSave.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>

namespace {

// "Transactions 2008-02.csv", or the day in day mode.
QString csvName(const QString& report, bool dayMode, const QDate& day, const QDate& month) {
    // In day mode the period is the selected day as Dates::toIso writes it; otherwise it is the
    // month as year and month, so March 2008 gives "Transactions 2008-03.csv".
    const QString period = dayMode ? Dates::toIso(day) : month.toString(QStringLiteral("yyyy-MM"));
    return report + QLatin1Char(' ') + period + QStringLiteral(".csv");
}

} // namespace

// This connects the CSV items that createMenus created and stored, so it has to be called after
// createMenus.
void TfmMain::connectReportCommands() {
    connect(mnSaveTransactionsCsv, &QAction::triggered, this, GuardedSlot(this, &TfmMain::SaveTransactionsCsvClick));
    connect(mnSaveCategoriesCsv, &QAction::triggered, this, GuardedSlot(this, &TfmMain::SaveCategoriesCsvClick));
}

void TfmMain::SaveTransactionsCsvClick() {
    // Without an open file nothing is written, even when the item is triggered while File1Click
    // has disabled it.
    if (!m_dm.IsConnected())
        return;
    // From another page the list may wait for its refresh; the file gets what the page would show.
    if (IsMarkedForRefresh(RefreshTransactions))
        MarkForRefresh(RefreshTransactions, true, true);
    // The rows are read from tmTransactions after any pending forced reload, so the file matches
    // the current month or day selection.
    const QString text = TransactionsReportCsv(TransactionsReportRows(m_dm.tmTransactions));
    SaveCsvFile(this, QStringLiteral("Save Transactions Report as CSV"),
                csvName(QStringLiteral("Transactions"), DayMode, SelectedDay, CalendarDate()), text);
}

void TfmMain::SaveCategoriesCsvClick() {
    if (!m_dm.IsConnected())
        return;
    // A forced refresh recomputes the category totals even when the Categories page is not shown,
    // so the summary is current.
    if (IsMarkedForRefresh(RefreshCategories))
        MarkForRefresh(RefreshCategories, true, true);
    const QString text = CategorySummaryCsv(CategorySummaryRows(m_dm.quCategories));
    // Passing false names the summary after the month even in day mode, for example "Summary
    // 2008-03.csv".
    SaveCsvFile(this, QStringLiteral("Save Monthly Summary by Categories as CSV"),
                csvName(QStringLiteral("Summary"), false, SelectedDay, CalendarDate()), text);
}
