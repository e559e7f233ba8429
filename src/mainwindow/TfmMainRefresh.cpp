// The refresh marks, the day summary, the forecast and the title.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "forecast/ForecastSettings.h"
#include "forecast/ForecastSource.h"
#include "mainwindow/CategoriesPage.h"
#include "mainwindow/ForecastPanel.h"
#include "mainwindow/OverviewPage.h"
#include "mainwindow/SideBar.h"
#include "mainwindow/TransactionsPage.h"
#include "mainwindow/TfmMainPageSet.h"
#include "model/Clock.h"
#include "text/Formats.h"
#include "widgets/DataGrid.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QTabWidget>

using Formats::AmountFormat;

void TfmMain::MarkForRefresh(int sections, bool refreshNow, bool forced) {
    m_refreshMarks |= sections & RefreshAll;
    if (refreshNow)
        RefreshVisible(forced);
}

void TfmMain::RefreshVisible(bool forced) {
    const int page = pcMain->currentIndex();
    const auto recomputed = [this](int section, bool clearMark) {
        if (clearMark)
            m_refreshMarks &= ~section;
        Q_EMIT sectionRecomputed(section);
    };

    // The two totals marks stay set, so both panels follow every refresh.
    if (IsMarkedForRefresh(RefreshActualTotals)) {
        UpdateActualTotals();
        recomputed(RefreshActualTotals, false);
    }
    if (IsMarkedForRefresh(RefreshTransactions) && (page == PageTransactions || forced)) {
        m_dm.ReloadTransactions(m_dm.ReselectTid);
        recomputed(RefreshTransactions, true);
    }
    if (IsMarkedForRefresh(RefreshSchedules)) {
        m_dm.RefreshScheduleList(0);
        recomputed(RefreshSchedules, true);
    }
    if (IsMarkedForRefresh(RefreshExpectedTotals)) {
        UpdateExpectedTotals();
        recomputed(RefreshExpectedTotals, false);
    }
    if (IsMarkedForRefresh(RefreshCategories) && (page == PageCategories || forced)) {
        m_pages->categories->RefreshTotals();
        recomputed(RefreshCategories, true);
    }
    // Forcing does not draw the overview chart: it is drawn when its page shows.
    if (IsMarkedForRefresh(RefreshOverview) && page == PageOverview) {
        m_pages->overview->DrawOverviewChart();
        recomputed(RefreshOverview, true);
    }
}

void TfmMain::UpdateActualTotals() {
    // Until the window has painted once, a running total that needs a pass over the whole history waits.
    m_pages->sideBar->UpdateActualTotals(!m_painted);
}

void TfmMain::UpdateRunningTotal() {
    m_pages->sideBar->UpdateRunningTotal();
}

void TfmMain::CompleteRunningTotal() {
    const bool forecastWaits = m_dm.RunningTotalPending;
    m_pages->sideBar->CompleteRunningTotal();
    if (forecastWaits)
        UpdateForecast();
}

void TfmMain::UpdateExpectedTotals() {
    m_pages->sideBar->UpdateExpectedTotals();
    UpdateForecast();
}

void TfmMain::UpdateForecast() {
    // Before the running total's pass over the history, today's total would need a pass of its own.
    if (!m_dm.IsConnected() || m_dm.RunningTotalPending)
        return;
    const BalanceForecast forecast =
        ReadBalanceForecast(m_dm.connection(), m_dm, Clock::today(), ReadForecastMonths(m_dm.settings()));
    const Money warning = ReadWarningBalance(m_dm.settings());
    m_pages->sideBar->UpdateLowestAhead(forecast, warning);
    m_pages->overview->forecast()->ShowForecast(forecast, warning);
}

void TfmMain::UpdateExpectedNet() {
    m_pages->sideBar->UpdateExpectedNet();
}

void TfmMain::UpdateDaySummary() {
    m_pages->transactions->UpdateDaySummary();
}

void TfmMain::UpdateTitle() {
    QString caption = QStringLiteral("Tallyvine");
    if (m_dm.CurrentFile)
        caption += QStringLiteral(" - ") + m_dm.CurrentFile->Alias;
    setWindowTitle(caption);
}
