// The page control with its four pages, and the callbacks the pages reach the window through.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "mainwindow/AddTransactionSheet.h"
#include "mainwindow/CategoriesPage.h"
#include "mainwindow/OverviewPage.h"
#include "mainwindow/RecurringPage.h"
#include "mainwindow/SideBar.h"
#include "mainwindow/TfmMainPageSet.h"
#include "mainwindow/TransactionsPage.h"
#include "widgets/DataGrid.h"

#include <QTabWidget>

PageHost TfmMain::makePageHost() {
    PageHost host;
    host.markForRefresh = [this](int sections, bool refreshNow, bool forced) {
        MarkForRefresh(sections, refreshNow, forced);
    };
    host.refreshVisible = [this](bool forced) { RefreshVisible(forced); };
    host.ensureConnected = [this] { EnsureConnected(); };
    host.refillCategoryBox = [this](CategoryBox* box, int catid) { RefillCategoryBox(box, catid); };
    host.preselectEntryCategory = [this](int type, int catid) {
        m_pages->sideBar->addTransactionSheet()->PreselectCategory(type, catid);
    };
    host.updateExpectedTotals = [this] { UpdateExpectedTotals(); };
    host.updateForecast = [this] { UpdateForecast(); };
    host.editSchedule = [this](int atid) { EditSchedule(atid); };
    host.shownPage = [this] { return pcMain->currentIndex(); };
    host.calendarDate = [this] { return CalendarDate(); };
    host.isInShownMonth = [this](const QDate& day) { return day >= ShownMonthFirstDay && day <= ShownMonthLastDay; };
    host.shownMonthStart = [this] { return ShownMonthFirstDay; };
    host.showsSingleDay = [this] { return DayMode; };
    host.singleDay = [this] { return SelectedDay; };
    host.clickCalendarDay = [this](const QDate& day) { ClickCalendarDay(day); };
    host.showTransactionsView = [this](int selector, const QDate& from, const QDate& to) {
        ShowTransactionsView(selector, from, to);
    };
    return host;
}

void TfmMain::createPages() {
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    m_pages->transactions = new TransactionsPage(m_dm, m_pageHost, m_transactionCommands, this);
    pcMain->addTab(m_pages->transactions, QStringLiteral("&Transactions"));
    m_pages->recurring = new RecurringPage(m_dm, m_pageHost, this);
    pcMain->addTab(m_pages->recurring, QStringLiteral("Rec&urring"));
    m_pages->categories = new CategoriesPage(m_dm, m_pageHost, m_transactionCommands, this);
    pcMain->addTab(m_pages->categories, QStringLiteral("Cate&gories"));
    m_pages->overview = new OverviewPage(m_dm, m_pageHost, this);
    pcMain->addTab(m_pages->overview, QStringLiteral("&Overview"));
    // The smallest window still shows a transaction's date, category and amounts, and a usual day summary on
    // one line.
    pcMain->setMinimumWidth(360);
    // An entered page gives the focus to its list rather than to the first box of its toolbar, whose "Search..."
    // hint would go; the transactions list comes last, so that it has the focus at start.
    for (DataGrid* grid :
         {m_pages->recurring->grid(), m_pages->categories->totalsGrid(), m_pages->transactions->grid()})
        grid->setFocus(Qt::OtherFocusReason);
}
