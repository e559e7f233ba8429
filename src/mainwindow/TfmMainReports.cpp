// The two printed reports of the Transactions and Categories pages, and their CSV files.
#include "mainwindow/TfmMain.h"

#include "mainwindow/TfmMainPageSet.h"
#include "mainwindow/SideBar.h"
#include "data/Tdm.h"
#include "model/Dates.h"
#include "report/CategorySummaryReport.h"
#include "report/ReportCsv.h"
#include "report/ReportPeriod.h"
#include "report/TransactionsReport.h"
#include "support/Guarded.h"
#include "widgets/CsvSave.h"
#include "widgets/ReportPreview.h"
#include "widgets/SearchBox.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>

namespace {

// "Transactions 2008-02.csv", or the day in day mode.
QString csvName(const QString& report, bool dayMode, const QDate& day, const QDate& month) {
    const QString period = dayMode ? Dates::toIso(day) : month.toString(QStringLiteral("yyyy-MM"));
    return report + QLatin1Char(' ') + period + QStringLiteral(".csv");
}

} // namespace

void TfmMain::connectReportCommands() {
    sbPrintCategories->setEnabled(true);
    connect(sbPrintCategories, &QAction::triggered, this, GuardedSlot(this, &TfmMain::sbPrintCategoriesClick));
    connect(mnSaveTransactionsCsv, &QAction::triggered, this, GuardedSlot(this, &TfmMain::SaveTransactionsCsvClick));
    connect(mnSaveCategoriesCsv, &QAction::triggered, this, GuardedSlot(this, &TfmMain::SaveCategoriesCsvClick));
}

// The category totals cover the whole month in day mode too, and only the Categories page's search filters them.
QString TfmMain::SummaryPeriodText() const {
    return ::ReportPeriodText(false, SelectedDay, CalendarDate(), edSearchCategories->searchText());
}

void TfmMain::sbPrintCategoriesClick() {
    if (!m_dm.IsConnected())
        return;
    CategorySummaryReport report(CategorySummaryRows(m_dm.quCategories));
    report.PeriodText = SummaryPeriodText();
    ShowReportPreview(report, this);
}

void TfmMain::SaveTransactionsCsvClick() {
    if (!m_dm.IsConnected())
        return;
    // From another page the list may wait for its refresh; the file gets what the page would show.
    if (IsMarkedForRefresh(RefreshTransactions))
        MarkForRefresh(RefreshTransactions, true, true);
    const QString text = TransactionsReportCsv(TransactionsReportRows(m_dm.tmTransactions));
    SaveCsvFile(this, QStringLiteral("Save Transactions Report as CSV"),
                csvName(QStringLiteral("Transactions"), DayMode, SelectedDay, CalendarDate()), text);
}

void TfmMain::SaveCategoriesCsvClick() {
    if (!m_dm.IsConnected())
        return;
    if (IsMarkedForRefresh(RefreshCategories))
        MarkForRefresh(RefreshCategories, true, true);
    const QString text = CategorySummaryCsv(CategorySummaryRows(m_dm.quCategories));
    SaveCsvFile(this, QStringLiteral("Save Monthly Summary by Categories as CSV"),
                csvName(QStringLiteral("Summary"), false, SelectedDay, CalendarDate()), text);
}
