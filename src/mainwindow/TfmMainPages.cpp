// The page control with its four pages, their toolbars, grids and the day summary bar.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "widgets/DataGrid.h"
#include "widgets/SearchBox.h"
#include "widgets/ToolIcon.h"

#include <QChartView>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolBar* pageToolBar(const QString& objectName, QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(objectName);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    return bar;
}

// A toolbar command starts disabled; the window enables it whenever it can act.
QAction* disabledAction(QToolBar* bar, const QString& objectName, const QString& caption,
                        QStyle::StandardPixmap image) {
    QAction* action = bar->addAction(ToolIcon(*bar->style(), image), caption);
    action->setObjectName(objectName);
    action->setEnabled(false);
    return action;
}

QToolButton* disabledMenuButton(QToolBar* bar, const QString& objectName, const QString& caption,
                                QStyle::StandardPixmap image, QMenu* menu) {
    auto* button = new QToolButton(bar);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setIcon(ToolIcon(*bar->style(), image));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    button->setEnabled(false);
    bar->addWidget(button);
    return button;
}

QVBoxLayout* pageColumn(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

void TfmMain::createPages() {
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->addTab(createTransactionsPage(), QStringLiteral("&Transactions"));
    pcMain->addTab(createRecurringPage(), QStringLiteral("Rec&urring"));
    pcMain->addTab(createCategoriesPage(), QStringLiteral("Cate&gories"));
    pcMain->addTab(createOverviewPage(), QStringLiteral("&Overview"));
    // The smallest window still shows a transaction's date, category and amounts, and a usual day summary on
    // one line.
    pcMain->setMinimumWidth(360);
    // An entered page gives the focus to its list rather than to the first box of its toolbar, whose "Search..."
    // hint would go; the transactions list comes last, so that it has the focus at start.
    for (DataGrid* grid : {grSchedule, grCategories, grTransactions})
        grid->setFocus(Qt::OtherFocusReason);
}

SearchBox* TfmMain::createSearchBox(const QString& objectName, int width) {
    // The placeholder "Search..." needs a connected file.
    auto* box = new SearchBox([this] { return m_dm.IsConnected(); }, this);
    box->setObjectName(objectName);
    box->setFixedWidth(width);
    return box;
}

QWidget* TfmMain::createTransactionsPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsAllTransactions"));
    auto* layout = pageColumn(page);

    ToolBar2 = pageToolBar(QStringLiteral("ToolBar2"), page);
    sbAddNewTransaction =
        disabledAction(ToolBar2, QStringLiteral("sbAddNewTransaction"), QStringLiteral("New"), QStyle::SP_FileIcon);
    btTransactionEdit = disabledAction(ToolBar2, QStringLiteral("btTransactionEdit"), QStringLiteral("Edit"),
                                       QStyle::SP_FileDialogDetailedView);
    btTransactionDelete =
        disabledAction(ToolBar2, QStringLiteral("btTransactionDelete"), QStringLiteral("Delete"), QStyle::SP_TrashIcon);
    sbMakeRecurring =
        disabledAction(ToolBar2, QStringLiteral("sbMakeRecurring"), QStringLiteral("Recur"), QStyle::SP_BrowserReload);
    edSearchTransactions = createSearchBox(QStringLiteral("edSearchTransactions"), 117);
    ToolBar2->addWidget(edSearchTransactions);
    sbPrintTransactions = disabledAction(ToolBar2, QStringLiteral("sbPrintTransactions"), QStringLiteral("Print"),
                                         QStyle::SP_FileDialogContentsView);
    sbImportTransactions = disabledAction(ToolBar2, QStringLiteral("sbImportTransactions"), QStringLiteral("Import"),
                                          QStyle::SP_DialogOpenButton);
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

QWidget* TfmMain::createRecurringPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsSchedule"));
    auto* layout = pageColumn(page);

    ToolBar4 = pageToolBar(QStringLiteral("ToolBar4"), page);
    sbAddNewSchedule =
        disabledAction(ToolBar4, QStringLiteral("sbAddNewSchedule"), QStringLiteral("New"), QStyle::SP_FileIcon);
    ToolButton1 = disabledAction(ToolBar4, QStringLiteral("ToolButton1"), QStringLiteral("Edit"),
                                 QStyle::SP_FileDialogDetailedView);
    ToolButton4 =
        disabledAction(ToolBar4, QStringLiteral("ToolButton4"), QStringLiteral("Delete"), QStyle::SP_TrashIcon);
    edSearchSchedule = createSearchBox(QStringLiteral("edSearchSchedule"), 121);
    ToolBar4->addWidget(edSearchSchedule);
    layout->addWidget(ToolBar4);

    grSchedule = new DataGrid(page);
    grSchedule->setObjectName(QStringLiteral("grSchedule"));
    layout->addWidget(grSchedule, 1);
    return page;
}

QWidget* TfmMain::createCategoriesPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTransactionsByCategory"));
    auto* layout = pageColumn(page);

    ToolBar1 = pageToolBar(QStringLiteral("ToolBar1"), page);
    auto* pmNewCategory = new QMenu(this);
    pmNewCategory->setObjectName(QStringLiteral("pmNewCategory"));
    Expense1 = pmNewCategory->addAction(QStringLiteral("Expense"));
    Expense1->setObjectName(QStringLiteral("Expense1"));
    Income1 = pmNewCategory->addAction(QStringLiteral("Income"));
    Income1->setObjectName(QStringLiteral("Income1"));
    sbNewCategory = disabledMenuButton(ToolBar1, QStringLiteral("sbNewCategory"), QStringLiteral("New"),
                                       QStyle::SP_FileIcon, pmNewCategory);
    btCategoryEdit = disabledAction(ToolBar1, QStringLiteral("btCategoryEdit"), QStringLiteral("Edit"),
                                    QStyle::SP_FileDialogDetailedView);
    btCategoryDelete =
        disabledAction(ToolBar1, QStringLiteral("btCategoryDelete"), QStringLiteral("Delete"), QStyle::SP_TrashIcon);
    edSearchCategories = createSearchBox(QStringLiteral("edSearchCategories"), 121);
    ToolBar1->addWidget(edSearchCategories);
    sbPrintCategories = disabledAction(ToolBar1, QStringLiteral("sbPrintCategories"), QStringLiteral("Print"),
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
    auto* transactionsColumn = pageColumn(transactions);
    ToolBar3 = pageToolBar(QStringLiteral("ToolBar3"), transactions);
    ToolButton2 = disabledAction(ToolBar3, QStringLiteral("ToolButton2"), QStringLiteral("Edit"),
                                 QStyle::SP_FileDialogDetailedView);
    pmCategory = new QMenu(this);
    pmCategory->setObjectName(QStringLiteral("pmCategory"));
    // A placeholder until the menu first opens; pmCategoryPopup fills it each time.
    pmCategory->addAction(QStringLiteral("dummy"));
    ToolButton3 = disabledMenuButton(ToolBar3, QStringLiteral("ToolButton3"), QStringLiteral("Set Category"),
                                     QStyle::SP_FileDialogListView, pmCategory);
    ToolButton5 =
        disabledAction(ToolBar3, QStringLiteral("ToolButton5"), QStringLiteral("Delete"), QStyle::SP_TrashIcon);
    transactionsColumn->addWidget(ToolBar3);
    grTransCat = new DataGrid(transactions);
    grTransCat->setObjectName(QStringLiteral("grTransCat"));
    transactionsColumn->addWidget(grTransCat, 1);

    Chart1 = createChartView(QStringLiteral("Chart1"), splCategoriesBottom, false);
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

QWidget* TfmMain::createOverviewPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTotal"));
    auto* layout = pageColumn(page);
    Chart2 = createChartView(QStringLiteral("Chart2"), page, true);
    layout->addWidget(Chart2, 1);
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

    GridColumn hold = MakeGridColumn(QStringLiteral("hold"), QStringLiteral("Hold"), 33);
    hold.symbolFont = true;
    hold.alignment = Qt::AlignCenter;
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
    grSchedule->setCategoryLookup(category);
    grSchedule->setMultiColumnSort(true);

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
