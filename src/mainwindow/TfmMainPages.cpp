// The page control: the Transactions page with its toolbar, grid and day summary bar, and the pages that are widgets
// of their own, with the callbacks they reach the window through.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "mainwindow/AddTransactionSheet.h"
#include "mainwindow/CategoriesPage.h"
#include "mainwindow/OverviewPage.h"
#include "mainwindow/PageToolBar.h"
#include "mainwindow/RecurringPage.h"
#include "mainwindow/SideBar.h"
#include "mainwindow/TfmMainPageSet.h"
#include "support/HelpTopics.h"
#include "widgets/DataGrid.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

PageHost TfmMain::makePageHost() {
    PageHost host;
    host.markForRefresh = [this](int sections, bool refreshNow, bool forced) {
        MarkForRefresh(sections, refreshNow, forced);
    };
    host.ensureConnected = [this] { EnsureConnected(); };
    host.refillCategoryBox = [this](CategoryBox* box, int catid) { RefillCategoryBox(box, catid); };
    host.preselectEntryCategory = [this](int type, int catid) {
        m_pages->sideBar->addTransactionSheet()->PreselectCategory(type, catid);
    };
    host.updateExpectedTotals = [this] { UpdateExpectedTotals(); };
    host.shownPage = [this] { return pcMain->currentIndex(); };
    host.calendarDate = [this] { return CalendarDate(); };
    host.isInShownMonth = [this](const QDate& day) { return day >= ShownMonthFirstDay && day <= ShownMonthLastDay; };
    host.searchBoxText = [](const QLineEdit* box) { return SearchText(box); };
    host.showTransactionsView = [this](int selector, const QDate& from, const QDate& to) {
        ShowTransactionsView(selector, from, to);
    };
    return host;
}

void TfmMain::createPages() {
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->addTab(createTransactionsPage(), QStringLiteral("&Transactions"));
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
    for (DataGrid* grid : {m_pages->recurring->grid(), m_pages->categories->totalsGrid(), grTransactions})
        grid->setFocus(Qt::OtherFocusReason);
}

QWidget* TfmMain::createTransactionsPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsAllTransactions"));
    SetHelpTopic(page, QStringLiteral("transactions.html"));
    auto* layout = CreatePageColumn(page);

    ToolBar2 = CreatePageToolBar(QStringLiteral("ToolBar2"), page);
    sbAddNewTransaction =
        AddDisabledCommand(ToolBar2, QStringLiteral("sbAddNewTransaction"), QStringLiteral("New"), QStyle::SP_FileIcon);
    btTransactionEdit = AddDisabledCommand(ToolBar2, QStringLiteral("btTransactionEdit"), QStringLiteral("Edit"),
                                           QStyle::SP_FileDialogDetailedView);
    btTransactionDelete = AddDisabledCommand(ToolBar2, QStringLiteral("btTransactionDelete"), QStringLiteral("Delete"),
                                             QStyle::SP_TrashIcon);
    sbMakeRecurring = AddDisabledCommand(ToolBar2, QStringLiteral("sbMakeRecurring"), QStringLiteral("Recur"),
                                         QStyle::SP_BrowserReload);
    edSearchTransactions = CreateSearchBox(QStringLiteral("edSearchTransactions"), 117, this);
    ToolBar2->addWidget(edSearchTransactions);
    sbPrintTransactions = AddDisabledCommand(ToolBar2, QStringLiteral("sbPrintTransactions"), QStringLiteral("Print"),
                                             QStyle::SP_FileDialogContentsView);
    sbImportTransactions = AddDisabledCommand(ToolBar2, QStringLiteral("sbImportTransactions"),
                                              QStringLiteral("Import"), QStyle::SP_DialogOpenButton);
    layout->addWidget(ToolBar2);

    grTransactions = new DataGrid(page);
    grTransactions->setObjectName(QStringLiteral("grTransactions"));
    layout->addWidget(grTransactions, 1);

    paDaySummary = new QFrame(page);
    paDaySummary->setObjectName(QStringLiteral("paDaySummary"));
    paDaySummary->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // One line of 24 pixels; in a narrow window the totals wrap onto a second line rather than being cut.
    paDaySummary->setMinimumHeight(24);
    paDaySummary->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* summary = new QHBoxLayout(paDaySummary);
    summary->setContentsMargins(2, 0, 2, 0);
    summary->setSpacing(0);
    laDailyTotalLabel = new QLabel(QStringLiteral(" Today: "), paDaySummary);
    laDailyTotalLabel->setObjectName(QStringLiteral("laDailyTotalLabel"));
    QFont bold = laDailyTotalLabel->font();
    bold.setBold(true);
    laDailyTotalLabel->setFont(bold);
    laDailyTotal = new QLabel(QStringLiteral("0.00"), paDaySummary);
    laDailyTotal->setObjectName(QStringLiteral("laDailyTotal"));
    laDailyTotal->setWordWrap(true);
    summary->addWidget(laDailyTotalLabel);
    summary->addWidget(laDailyTotal, 1);
    layout->addWidget(paDaySummary);
    return page;
}

void TfmMain::setUpGrids() {
    const auto category = [this](int catid) -> const TCategory* { return m_dm.CategoryById(0, catid); };

    grTransactions->setDataset(&m_dm.tmTransactions);
    grTransactions->setColumns({
        MakeGridColumn(QStringLiteral("tdate"), QStringLiteral("Date"), 71),
        MakeGridColumn(QStringLiteral("name"), QStringLiteral("Category"), 168),
        MakeGridColumn(QStringLiteral("inflow"), QStringLiteral("In"), 55),
        MakeGridColumn(QStringLiteral("outflow"), QStringLiteral("Out"), 56),
        MakeGridColumn(QStringLiteral("notes"), QStringLiteral("Notes"), 109),
    });
    grTransactions->setCategoryLookup(category);
    grTransactions->setTransactionCellParams(true);
    // The period copy keeps its order across reloads, so the data module sorts it.
    grTransactions->setSortHandler(
        [this](const QString& field, bool descending) { m_dm.SortTransactions(field, descending); });
}
