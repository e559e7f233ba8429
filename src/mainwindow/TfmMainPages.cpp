// The page control with its four pages; the Categories page's toolbars and grids.
#include "mainwindow/TfmMain.h"

#include "mainwindow/TfmMainPageSet.h"
#include "data/Tdm.h"
#include "mainwindow/ChartParts.h"
#include "mainwindow/OverviewPage.h"
#include "mainwindow/PageToolBar.h"
#include "mainwindow/RecurringPage.h"
#include "mainwindow/TransactionsPage.h"
#include "widgets/DataGrid.h"
#include "widgets/SearchBox.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

void TfmMain::createPages() {
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    m_pages->transactions = new TransactionsPage(m_dm, *this, m_transactionCommands, this);
    pcMain->addTab(m_pages->transactions, QStringLiteral("&Transactions"));
    m_pages->recurring = new RecurringPage(m_dm, *this, this);
    pcMain->addTab(m_pages->recurring, QStringLiteral("Rec&urring"));
    pcMain->addTab(createCategoriesPage(), QStringLiteral("Cate&gories"));
    m_pages->overview = new OverviewPage(m_dm, *this, this);
    pcMain->addTab(m_pages->overview, QStringLiteral("&Overview"));
    // The smallest window still shows a transaction's date, category and amounts, and a usual day summary on
    // one line.
    pcMain->setMinimumWidth(360);
    // An entered page gives the focus to its list rather than to the first box of its toolbar, whose "Search..."
    // hint would go; the transactions list comes last, so that it has the focus at start.
    for (DataGrid* grid : {m_pages->recurring->grid(), grCategories, m_pages->transactions->grid()})
        grid->setFocus(Qt::OtherFocusReason);
}

QWidget* TfmMain::createCategoriesPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTransactionsByCategory"));
    auto* layout = CreatePageColumn(page);

    ToolBar1 = CreatePageToolBar(QStringLiteral("ToolBar1"), page);
    auto* pmNewCategory = new QMenu(this);
    pmNewCategory->setObjectName(QStringLiteral("pmNewCategory"));
    Expense1 = pmNewCategory->addAction(QStringLiteral("Expense"));
    Expense1->setObjectName(QStringLiteral("Expense1"));
    Income1 = pmNewCategory->addAction(QStringLiteral("Income"));
    Income1->setObjectName(QStringLiteral("Income1"));
    sbNewCategory = AddDisabledMenuButton(ToolBar1, QStringLiteral("sbNewCategory"), QStringLiteral("New"),
                                          QStyle::SP_FileIcon, pmNewCategory);
    btCategoryEdit = AddDisabledCommand(ToolBar1, QStringLiteral("btCategoryEdit"), QStringLiteral("Edit"),
                                        QStyle::SP_FileDialogDetailedView);
    btCategoryDelete = AddDisabledCommand(ToolBar1, QStringLiteral("btCategoryDelete"), QStringLiteral("Delete"),
                                          QStyle::SP_TrashIcon);
    edSearchCategories = CreateSearchBox(QStringLiteral("edSearchCategories"), 121, m_dm, this);
    ToolBar1->addWidget(edSearchCategories);
    sbPrintCategories = AddDisabledCommand(ToolBar1, QStringLiteral("sbPrintCategories"), QStringLiteral("Print"),
                                           QStyle::SP_FileDialogContentsView);
    layout->addWidget(ToolBar1);

    splCategories = new QSplitter(Qt::Vertical, page);
    splCategories->setObjectName(QStringLiteral("splCategories"));
    splCategories->setChildrenCollapsible(false);
    grCategories = new DataGrid(splCategories);
    grCategories->setObjectName(QStringLiteral("grCategories"));

    paCategoriesBottom = new QWidget(splCategories);
    paCategoriesBottom->setObjectName(QStringLiteral("paCategoriesBottom"));
    auto* bottom = new QHBoxLayout(paCategoriesBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    splCategoriesBottom = new QSplitter(Qt::Horizontal, paCategoriesBottom);
    splCategoriesBottom->setObjectName(QStringLiteral("splCategoriesBottom"));
    splCategoriesBottom->setChildrenCollapsible(false);
    bottom->addWidget(splCategoriesBottom);

    auto* transactions = new QWidget(splCategoriesBottom);
    auto* transactionsColumn = CreatePageColumn(transactions);
    ToolBar3 = CreatePageToolBar(QStringLiteral("ToolBar3"), transactions);
    ToolButton2 = AddDisabledCommand(ToolBar3, QStringLiteral("ToolButton2"), QStringLiteral("Edit"),
                                     QStyle::SP_FileDialogDetailedView);
    pmCategory = new QMenu(this);
    pmCategory->setObjectName(QStringLiteral("pmCategory"));
    // A placeholder until the menu first opens; pmCategoryPopup fills it each time.
    pmCategory->addAction(QStringLiteral("dummy"));
    ToolButton3 = AddDisabledMenuButton(ToolBar3, QStringLiteral("ToolButton3"), QStringLiteral("Set Category"),
                                        QStyle::SP_FileDialogListView, pmCategory);
    ToolButton5 =
        AddDisabledCommand(ToolBar3, QStringLiteral("ToolButton5"), QStringLiteral("Delete"), QStyle::SP_TrashIcon);
    transactionsColumn->addWidget(ToolBar3);
    grTransCat = new DataGrid(transactions);
    grTransCat->setObjectName(QStringLiteral("grTransCat"));
    transactionsColumn->addWidget(grTransCat, 1);

    Chart1 = CreateChartView(QStringLiteral("Chart1"), splCategoriesBottom, false);
    Chart1->setMinimumWidth(50);
    splCategoriesBottom->addWidget(transactions);
    splCategoriesBottom->addWidget(Chart1);
    // The chart and the lower panel keep their size when the window grows; the grids take the rest.
    splCategoriesBottom->setStretchFactor(0, 1);
    splCategoriesBottom->setStretchFactor(1, 0);
    splCategories->addWidget(grCategories);
    splCategories->addWidget(paCategoriesBottom);
    splCategories->setStretchFactor(0, 1);
    splCategories->setStretchFactor(1, 0);
    applySplitterSizes();
    layout->addWidget(splCategories, 1);
    return page;
}

void TfmMain::applySplitterSizes() {
    // The grids' panes get whatever is left once the fixed panes have their stored size.
    constexpr int Rest = 10000;
    splCategoriesBottom->setSizes({Rest, m_chart1Width});
    splCategories->setSizes({Rest, m_categoriesBottomHeight});
}

void TfmMain::setUpGrids() {
    const auto category = [this](int catid) -> const TCategory* { return m_dm.CategoryById(0, catid); };

    const auto yearToDate = [](const QString& field, const QString& title, int width) {
        GridColumn shaded = MakeGridColumn(field, title, width);
        shaded.buttonFaceBackground = true;
        return shaded;
    };
    // The type is a number shown as a word; it reads like text.
    GridColumn typeColumn = MakeGridColumn(QStringLiteral("ctypeid"), QStringLiteral("Type"), 76);
    typeColumn.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    grCategories->setDataset(&m_dm.quCategories);
    grCategories->setColumns({
        typeColumn,
        MakeGridColumn(QStringLiteral("name"), QStringLiteral("Category"), 164),
        MakeGridColumn(QStringLiteral("tcount"), QStringLiteral("Qty"), 44),
        MakeGridColumn(QStringLiteral("inflow"), QStringLiteral("In"), 57),
        MakeGridColumn(QStringLiteral("outflow"), QStringLiteral("Out"), 53),
        yearToDate(QStringLiteral("inflowYTD"), QStringLiteral("YTD In"), 50),
        yearToDate(QStringLiteral("outflowYTD"), QStringLiteral("YTD Out"), 54),
        yearToDate(QStringLiteral("YTDNet"), QStringLiteral("YTD Net"), 64),
    });
    grCategories->setCategoryLookup(category);

    grTransCat->setDataset(&m_dm.quTransCat);
    grTransCat->setColumns({
        MakeGridColumn(QStringLiteral("tdate"), QStringLiteral("Date"), 54),
        MakeGridColumn(QStringLiteral("inflow"), QStringLiteral("In"), 54),
        MakeGridColumn(QStringLiteral("outflow"), QStringLiteral("Out"), 56),
        MakeGridColumn(QStringLiteral("notes"), QStringLiteral("Notes"), 115),
    });
    grTransCat->setMultiSelect(true);
    grTransCat->setMultiColumnSort(true);
}
