/*
 * Builds the Categories page: a totals grid over the data module's quCategories and, below it in a
 * horizontal splitter, a grid over quTransCat beside a chart of the current category. The
 * constructor creates the toolbars and panels, binds the grids to their datasets, and then enables
 * and connects the commands, wrapping most slots in Guarded or GuardedSlot. Any change of the
 * totals' current row, a reset or an edit of their data redraws the chart and, while the
 * Categories page is shown, preselects that category for new entries through the host. Category
 * commands work through Tdm and then ask the host to refill the category box and mark sections for
 * refresh; commands on transactions go through the shared TransactionCommands. Two fields hold the
 * splitter sizes, updated when the user drags and applied again by setSplitterSizes.
 */
#include "mainwindow/CategoriesPage.h"

#include "data/Tdm.h"
#include "dialogs/TfmCategory.h"
#include "dialogs/TransactionCommands.h"
#include "mainwindow/CategoryChart.h"
#include "mainwindow/ChartParts.h"
#include "mainwindow/PageHost.h"
#include "mainwindow/PageToolBar.h"
#include "model/Dates.h"
#include "model/Records.h"
#include "report/CategorySummaryReport.h"
#include "report/ReportPeriod.h"
#include "report/ReportRows.h"
#include "support/Guarded.h"
#include "support/HelpTopics.h"
#include "support/MessageBox.h"
#include "widgets/CategoryMarker.h"
#include "widgets/DataGrid.h"
#include "widgets/ReportPreview.h"
#include "widgets/SearchBox.h"

#include <QAction>
#include <QChartView>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Every message box on this page, including the delete question, uses this title.
const QString MessageCaption = QStringLiteral("Tallyvine");

void showInformation(const QString& text) {
    ShowMessageBox(text, MessageCaption, QMessageBox::Ok, QMessageBox::Information);
}

} // namespace

CategoriesPage::CategoriesPage(Tdm& dm, const PageHost& host, TransactionCommands& commands, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_host(host)
    , m_commands(commands) {
    setObjectName(QStringLiteral("tsTransactionsByCategory"));
    SetHelpTopic(this, QStringLiteral("categories.html"));
    auto* layout = CreatePageColumn(this);
    // ToolBar1 stays null until createTotalsToolBar assigns it, so the call must come before
    // addWidget.
    createTotalsToolBar();
    layout->addWidget(ToolBar1);

    splCategories = new QSplitter(Qt::Vertical, this);
    splCategories->setObjectName(QStringLiteral("splCategories"));
    splCategories->setChildrenCollapsible(false);
    grCategories = new DataGrid(splCategories);
    grCategories->setObjectName(QStringLiteral("grCategories"));
    // The lower panel is parented to splCategories, so the splitter has to exist before
    // createLowerPanel runs.
    createLowerPanel();
    splCategories->addWidget(grCategories);
    splCategories->addWidget(paCategoriesBottom);
    // When the window is resized, the totals grid gains or loses height and the lower panel keeps
    // its own.
    splCategories->setStretchFactor(0, 1);
    splCategories->setStretchFactor(1, 0);
    // Both splitters exist only from this point, so the stored sizes cannot be applied any
    // earlier.
    applySplitterSizes();
    layout->addWidget(splCategories, 1);

    // Grids and commands are wired last because every pointer they use is null until the steps
    // above have run.
    setUpGrids();
    connectCommands();
}

void CategoriesPage::createTotalsToolBar() {
    ToolBar1 = CreatePageToolBar(QStringLiteral("ToolBar1"), this);
    auto* pmNewCategory = new QMenu(this);
    pmNewCategory->setObjectName(QStringLiteral("pmNewCategory"));
    Expense1 = pmNewCategory->addAction(QStringLiteral("Expense"));
    Expense1->setObjectName(QStringLiteral("Expense1"));
    Income1 = pmNewCategory->addAction(QStringLiteral("Income"));
    Income1->setObjectName(QStringLiteral("Income1"));
    // The New button opens a menu of Expense and Income, which connectCommands maps to
    // Income1Click(1) and Income1Click(2).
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
}

void CategoriesPage::createLowerPanel() {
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
    // The menu is parented to the page rather than the toolbar; pmCategoryPopup rebuilds its
    // items.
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
}

void CategoriesPage::setSplitterSizes(int chartWidth, int lowerPanelHeight) {
    m_chart1Width = chartWidth;
    m_categoriesBottomHeight = lowerPanelHeight;
    applySplitterSizes();
}

void CategoriesPage::applySplitterSizes() {
    // The grids' panes get whatever is left once the fixed panes have their stored size.
    constexpr int Rest = 10000;
    // Each list follows the order of addWidget: the grid pane first, then the pane whose size is
    // stored.
    splCategoriesBottom->setSizes({Rest, m_chart1Width});
    splCategories->setSizes({Rest, m_categoriesBottomHeight});
}

void CategoriesPage::setUpGrids() {
    // The three year-to-date columns differ from the others only in their shaded button-face
    // background.
    const auto yearToDate = [](const QString& field, const QString& title, int width) {
        GridColumn shaded = MakeGridColumn(field, title, width);
        shaded.buttonFaceBackground = true;
        return shaded;
    };
    // The type is a number shown as a word; it reads like text.
    GridColumn typeColumn = MakeGridColumn(QStringLiteral("ctypeid"), QStringLiteral("Type"), 76);
    typeColumn.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Columns name fields of the dataset, and grCategoriesDblClick maps a clicked column back to
    // its field through fieldOfColumn.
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
    // The grid turns a catid into its TCategory with the same call and kind 0 that the edit
    // command uses.
    grCategories->setCategoryLookup([this](int catid) { return m_dm.CategoryById(0, catid); });

    grTransCat->setDataset(&m_dm.quTransCat);
    grTransCat->setColumns({
        MakeGridColumn(QStringLiteral("tdate"), QStringLiteral("Date"), 54),
        MakeGridColumn(QStringLiteral("inflow"), QStringLiteral("In"), 54),
        MakeGridColumn(QStringLiteral("outflow"), QStringLiteral("Out"), 56),
        MakeGridColumn(QStringLiteral("notes"), QStringLiteral("Notes"), 115),
    });
    // Multi-select lets DeleteSelected and SetCategoryOfSelected act on several of the category's
    // transactions at once.
    grTransCat->setMultiSelect(true);
    grTransCat->setMultiColumnSort(true);
}

void CategoriesPage::connectCommands() {
    // AddDisabledCommand and AddDisabledMenuButton create these commands disabled; they are
    // enabled together here.
    for (QAction* command : {Expense1, Income1, btCategoryEdit, btCategoryDelete, ToolButton2, ToolButton5})
        command->setEnabled(true);
    sbNewCategory->setEnabled(true);
    ToolButton3->setEnabled(true);
    sbPrintCategories->setEnabled(true);
    // Expense and Income share one handler: 1 is the expense type and 2 the income type, the same
    // ctypeid values pmCategoryPopup accepts.
    connect(Expense1, &QAction::triggered, this, [this] { Guarded([this] { Income1Click(1); }); });
    connect(Income1, &QAction::triggered, this, [this] { Guarded([this] { Income1Click(2); }); });
    connect(btCategoryEdit, &QAction::triggered, this, GuardedSlot(this, &CategoriesPage::btCategoryEditClick));
    connect(btCategoryDelete, &QAction::triggered, this, GuardedSlot(this, &CategoriesPage::btCategoryDeleteClick));
    connect(grCategories, &DataGrid::doubleClicked, this, GuardedSlot(this, &CategoriesPage::grCategoriesDblClick));
    connect(ToolButton2, &QAction::triggered, this, GuardedSlot(this, &CategoriesPage::ToolButton2Click));
    connect(grTransCat, &DataGrid::doubleClicked, this, GuardedSlot(this, &CategoriesPage::grTransCatDblClick));
    connect(grTransCat, &DataGrid::deleteKeyReleased, this, GuardedSlot(this, &CategoriesPage::grTransCatKeyUp));
    connect(ToolButton5, &QAction::triggered, this, GuardedSlot(this, &CategoriesPage::ToolButton5Click));
    // One slot serves three signals, so the chart follows moves of the current row, full reloads
    // and edits of the totals.
    const auto totalsChange = GuardedSlot(this, &CategoriesPage::dsCategoriesTotalDataChange);
    connect(&m_dm.quCategories, &Dataset::currentRowChanged, this, totalsChange);
    connect(&m_dm.quCategories, &Dataset::dataReset, this, totalsChange);
    connect(&m_dm.quCategories, &QAbstractItemModel::dataChanged, this, totalsChange);
    connect(pmCategory, &QMenu::aboutToShow, this, GuardedSlot(this, &CategoriesPage::pmCategoryPopup));
    connect(sbPrintCategories, &QAction::triggered, this, GuardedSlot(this, &CategoriesPage::sbPrintCategoriesClick));
    // After a drag the current pane size is stored, so chartWidth and lowerPanelHeight report the
    // layout the user chose and applySplitterSizes restores it.
    connect(splCategoriesBottom, &QSplitter::splitterMoved, this, [this] { m_chart1Width = Chart1->width(); });
    connect(splCategories, &QSplitter::splitterMoved, this,
            [this] { m_categoriesBottomHeight = paCategoriesBottom->height(); });
}

// The transaction grid's selection is cleared before the totals are read again.
void CategoriesPage::RefreshTotals() {
    grTransCat->clearSelection();
    // std::exchange passes the pending ReselectCatid and leaves -1 behind, so later refreshes get
    // -1 until something sets it again.
    m_dm.RefreshCategoryTotals(std::exchange(m_dm.ReselectCatid, -1));
}

void CategoriesPage::Income1Click(int type) {
    // The host is asked to connect first; the check after it stops here if there is still no
    // connection.
    m_host.ensureConnected();
    if (!m_dm.IsConnected())
        return;
    const int catid = m_dm.CreateCategory(type);
    // A catid of 0 or below means no category was created, so nothing is refreshed or located.
    if (catid <= 0)
        return;
    m_host.refillCategoryBox(nullptr, catid);
    m_host.markForRefresh(MainWindowSections::RefreshCategories, true, false);
    // The new category's row is located after the refill and refresh requests.
    m_dm.LocateCategory(catid);
}

void CategoriesPage::btCategoryEditClick() {
    const Dataset& totals = m_dm.quCategories;
    // Without a current row there is nothing to edit.
    if (!m_dm.IsConnected() || totals.currentRow() < 0)
        return;
    // The catid comes from the current totals row; when no record has it, the user gets a message
    // pointing at the transactions below instead of the dialog.
    const TCategory* category = m_dm.CategoryById(0, totals.value(QStringLiteral("catid")).toInt());
    if (!category) {
        showInformation(QStringLiteral("This category does not exist.\n\rTry to set existing category for "
                                       "transactions below"));
        return;
    }
    // The dialog edits a copy; the data module's record changes only through UpdateCategory and the rebuild.
    TCategory edited = *category;
    // A cancelled dialog leaves both the copy and the data module untouched.
    if (!EditCategoryDialog(edited, m_dm.AllCategories, window()))
        return;
    m_dm.UpdateCategory(edited);
    // Editing marks RefreshAll, wider than the RefreshCategories mark used by create and delete.
    m_host.refillCategoryBox(nullptr, 0);
    m_host.markForRefresh(MainWindowSections::RefreshAll, true, false);
}

void CategoriesPage::btCategoryDeleteClick() {
    Dataset& totals = m_dm.quCategories;
    // Deletion passes these checks in order: connected with a current row, a positive catid, no
    // transactions, no recurring transactions, and then the user's Yes.
    if (!m_dm.IsConnected() || totals.currentRow() < 0)
        return;
    const int catid = totals.value(QStringLiteral("catid")).toInt();
    if (catid <= 0)
        return;
    if (m_dm.CategoryHasTransactions(catid)) {
        showInformation(QStringLiteral("There are transactions assigned to this category. Please reassign them to "
                                       "another category or delete."));
        return;
    }
    if (m_dm.CategoryHasSchedules(catid)) {
        showInformation(QStringLiteral("There are RECURRING transactions assigned to this category. Please reassign "
                                       "them to another category or delete."));
        return;
    }
    const QString question =
        QStringLiteral("Delete \"") + totals.value(QStringLiteral("name")).toString() + QStringLiteral("\" category?");
    if (ShowMessageBox(question, MessageCaption, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) !=
        QMessageBox::Yes)
        return;

    // The guard keeps the totals suspended for the rest of the method, through the delete, the
    // refill and the relocate.
    const DatasetSuspender suspended(totals);
    // The neighbour's key is read before the delete, while the deleted row is still current in the
    // totals.
    const int neighbour = m_dm.NeighbourKey(totals, QStringLiteral("catid"));
    m_dm.DeleteCategory(catid);
    m_host.refillCategoryBox(nullptr, 0);
    m_host.markForRefresh(MainWindowSections::RefreshCategories, true, false);
    // A neighbour of 0 or below means there is no row to move to, and the totals are left where
    // they are.
    if (neighbour > 0)
        m_dm.LocateCategory(neighbour);
}

void CategoriesPage::grCategoriesDblClick(const QModelIndex& index) {
    if (!m_dm.IsConnected() || !index.isValid())
        return;
    const Dataset& totals = m_dm.quCategories;
    // fieldOfColumn gives a field name; fieldIndex returns -1 for a column with no field, and such
    // a click is ignored.
    const int field = totals.fieldIndex(grCategories->fieldOfColumn(index.column()));
    if (field < 0)
        return;
    // A row of transactions without a category (catid 0 or null) opens "Undefined Category".
    const int catid = totals.value(index.row(), QStringLiteral("catid")).toInt();
    // With a calendar date of 14 May, a year-to-date column opens 1 January to 31 May, any other
    // column except the name opens 1 to 31 May, and the name column edits the category.
    if (totals.field(field).tag == CategoryStore::YearToDateTag)
        ShowCategoryTransactions(2, catid, m_host.calendarDate());
    else if (totals.field(field).name == QStringLiteral("name"))
        btCategoryEdit->trigger();
    else
        ShowCategoryTransactions(1, catid, m_host.calendarDate());
}

void CategoriesPage::dsCategoriesTotalDataChange() {
    const Dataset& totals = m_dm.quCategories;
    // The chart is redrawn before the checks below, so it follows the totals even when the page is
    // hidden; with no current row it gets catid -1.
    DrawCategoryChart(*Chart1->chart(), m_dm, m_host.calendarDate(),
                      totals.currentRow() >= 0 ? totals.value(QStringLiteral("catid")).toInt() : -1);
    // A row change reaches the add sheet only while the Categories page is shown and a row is
    // current.
    if (!m_dm.IsConnected() || m_host.shownPage() != MainWindowSections::PageCategories || totals.currentRow() < 0)
        return;
    // Choosing a category row preselects it for the next "Add Transaction" when the panel shows its type.
    m_host.preselectEntryCategory(totals.value(QStringLiteral("ctypeid")).toInt(),
                                  totals.value(QStringLiteral("catid")).toInt());
}

void CategoriesPage::ToolButton2Click() {
    // EditCurrent returns true only when the transaction was changed; only then is every section
    // marked for refresh.
    if (m_dm.IsConnected() && m_commands.EditCurrent(m_dm.quTransCat))
        m_host.markForRefresh(MainWindowSections::RefreshAll, true, false);
}

void CategoriesPage::grTransCatDblClick(const QModelIndex& index) {
    // Double-clicking a valid row triggers the Edit button, which runs the same guarded slot.
    if (m_dm.IsConnected() && index.isValid())
        ToolButton2->trigger();
}

void CategoriesPage::grTransCatKeyUp() {
    // The Delete key and the Delete button both remove every selected row of grTransCat.
    if (m_dm.IsConnected())
        m_commands.DeleteSelected(grTransCat);
}

void CategoriesPage::ToolButton5Click() {
    m_commands.DeleteSelected(grTransCat);
}

void CategoriesPage::pmCategoryPopup() {
    // The menu is emptied and rebuilt each time just before it shows, so it lists the current
    // categories of the current row's type.
    pmCategory->clear();
    // A type other than 1 or 2, including 0 when there is no current row, falls back to the
    // expense list.
    int kind = m_dm.quCategories.currentRow() >= 0 ? m_dm.quCategories.value(QStringLiteral("ctypeid")).toInt() : 0;
    if (kind != 1 && kind != 2)
        kind = 1;
    const int shown =
        m_dm.quCategories.currentRow() >= 0 ? m_dm.quCategories.value(QStringLiteral("catid")).toInt() : 0;
    const TUniStringList<TCategory>* list = m_dm.CategoryList(kind);
    if (!list)
        return;
    // "Unknown" and "Add new..." are no categories to move to, nor is the category shown.
    for (int position = 1; position < list->Count() - 1; ++position) {
        const int catid = m_dm.CategoryIdAt(kind, position);
        if (catid == shown)
            continue;
        // A name is shown as written: "&" is no mnemonic here.
        QAction* item =
            pmCategory->addAction(QString(list->Strings(position)).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setData(catid);
        SetMenuSwatch(item, m_dm.CategoryAt(kind, position), palette());
        // Each item's handler holds its own copy of catid, so choosing it moves the selected
        // transactions to that category.
        connect(item, &QAction::triggered, this, [this, catid] { Guarded([&] { SetCategoryItemClick(catid); }); });
    }
}

void CategoriesPage::SetCategoryItemClick(int catid) {
    m_commands.SetCategoryOfSelected(grTransCat, catid);
}

void CategoriesPage::ShowCategoryTransactions(int mode, int selector, const QDate& date) {
    QDate from = date;
    QDate to = date;
    // For 14 May, mode 1 gives 1 to 31 May and mode 2 gives 1 January to 31 May; any other mode
    // keeps from and to at 14 May.
    if (mode == 1) {
        from = Dates::firstOfMonth(date);
        to = Dates::lastOfMonth(date);
    } else if (mode == 2) {
        from = QDate(date.year(), 1, 1);
        to = Dates::lastOfMonth(date);
    }
    // The selector goes to the host unchanged, so the rule of above 0, 0 and below 0 applies
    // there.
    m_host.showTransactionsView(selector, from, to);
}

// The category totals cover the whole month in day mode too, and only the Categories page's search filters them.
QString CategoriesPage::SummaryPeriodText() const {
    return ReportPeriodText(false, QDate(), m_host.calendarDate(), edSearchCategories->searchText());
}

void CategoriesPage::sbPrintCategoriesClick() {
    if (!m_dm.IsConnected())
        return;
    // The report is built from the rows quCategories holds at the moment of printing, under the
    // same search and month as the grid.
    CategorySummaryReport report(CategorySummaryRows(m_dm.quCategories));
    report.PeriodText = SummaryPeriodText();
    // The preview is parented to the page's top-level window.
    ShowReportPreview(report, window());
}
