/*
 * Builds the Transactions page: a toolbar, a grid bound to the data module's tmTransactions
 * dataset, and a panel below the grid with one day's totals. Changes to the dataset (a new current
 * row, a reset, edited data) all go to dsTransactionsDataChange, which redraws the day summary and
 * re-enables the commands. Each command handler first checks the connection. It then works through
 * the data module or the shared TransactionCommands, and asks the PageHost to mark window sections
 * for refresh. The constructor has to build the controls before it sets up the grid or connects
 * signals, because both of those steps use the widgets.
 */
#include "mainwindow/TransactionsPage.h"

#include "data/Tdm.h"
#include "dataset/Dataset.h"
#include "dialogs/ImportOutcome.h"
#include "dialogs/TfmImportTransactions.h"
#include "dialogs/TransactionCommands.h"
#include "mainwindow/PageHost.h"
#include "mainwindow/PageToolBar.h"
#include "model/Clock.h"
#include "model/Records.h"
#include "report/ReportPeriod.h"
#include "report/TransactionsReport.h"
#include "support/Guarded.h"
#include "support/HelpTopics.h"
#include "text/Formats.h"
#include "widgets/DataGrid.h"
#include "widgets/ReportPreview.h"
#include "widgets/SearchBox.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

using Formats::AmountFormat;

// The page only holds references to dm, host and commands, so all three must outlive it.
TransactionsPage::TransactionsPage(Tdm& dm, const PageHost& host, TransactionCommands& commands, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_host(host)
    , m_commands(commands) {
    setObjectName(QStringLiteral("tsAllTransactions"));
    SetHelpTopic(this, QStringLiteral("transactions.html"));
    createControls();
    setUpGrid();
    connectCommands();
}

// Most commands start disabled and are switched on by UpdateTransactionCommands on the first
// dataset change; Print is the exception and is enabled in connectCommands.
void TransactionsPage::createControls() {
    auto* layout = CreatePageColumn(this);

    ToolBar2 = CreatePageToolBar(QStringLiteral("ToolBar2"), this);
    sbAddNewTransaction =
        AddDisabledCommand(ToolBar2, QStringLiteral("sbAddNewTransaction"), QStringLiteral("New"), QStyle::SP_FileIcon);
    btTransactionEdit = AddDisabledCommand(ToolBar2, QStringLiteral("btTransactionEdit"), QStringLiteral("Edit"),
                                           QStyle::SP_FileDialogDetailedView);
    btTransactionDelete = AddDisabledCommand(ToolBar2, QStringLiteral("btTransactionDelete"), QStringLiteral("Delete"),
                                             QStyle::SP_TrashIcon);
    sbMakeRecurring = AddDisabledCommand(ToolBar2, QStringLiteral("sbMakeRecurring"), QStringLiteral("Recur"),
                                         QStyle::SP_BrowserReload);
    edSearchTransactions = CreateSearchBox(QStringLiteral("edSearchTransactions"), 117, m_dm, this);
    ToolBar2->addWidget(edSearchTransactions);
    sbPrintTransactions = AddDisabledCommand(ToolBar2, QStringLiteral("sbPrintTransactions"), QStringLiteral("Print"),
                                             QStyle::SP_FileDialogContentsView);
    sbImportTransactions = AddDisabledCommand(ToolBar2, QStringLiteral("sbImportTransactions"),
                                              QStringLiteral("Import"), QStyle::SP_DialogOpenButton);
    sbImportTransactions->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    sbImportTransactions->setToolTip(QStringLiteral("Import a bank statement (Ctrl+I)"));
    layout->addWidget(ToolBar2);

    grTransactions = new DataGrid(this);
    grTransactions->setObjectName(QStringLiteral("grTransactions"));
    // The stretch factor of 1 gives all spare height to the grid, while the toolbar and the
    // summary keep their natural heights.
    layout->addWidget(grTransactions, 1);

    paDaySummary = new QFrame(this);
    paDaySummary->setObjectName(QStringLiteral("paDaySummary"));
    paDaySummary->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // One line of 24 pixels; in a narrow window the totals wrap onto a second line rather than being cut.
    paDaySummary->setMinimumHeight(24);
    // A Minimum vertical policy lets the panel grow taller than 24 pixels when laDailyTotal wraps.
    paDaySummary->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* summary = new QHBoxLayout(paDaySummary);
    summary->setContentsMargins(2, 0, 2, 0);
    summary->setSpacing(0);
    laDailyTotalLabel = new QLabel(QStringLiteral(" Today: "), paDaySummary);
    laDailyTotalLabel->setObjectName(QStringLiteral("laDailyTotalLabel"));
    QFont bold = laDailyTotalLabel->font();
    bold.setBold(true);
    laDailyTotalLabel->setFont(bold);
    // This placeholder only shows until UpdateDaySummary first writes the three totals.
    laDailyTotal = new QLabel(QStringLiteral("0.00"), paDaySummary);
    laDailyTotal->setObjectName(QStringLiteral("laDailyTotal"));
    laDailyTotal->setWordWrap(true);
    summary->addWidget(laDailyTotalLabel);
    summary->addWidget(laDailyTotal, 1);
    layout->addWidget(paDaySummary);
}

void TransactionsPage::setUpGrid() {
    grTransactions->setDataset(&m_dm.tmTransactions);
    grTransactions->setColumns({
        MakeGridColumn(QStringLiteral("tdate"), QStringLiteral("Date"), 71),
        MakeGridColumn(QStringLiteral("name"), QStringLiteral("Category"), 168),
        MakeGridColumn(QStringLiteral("inflow"), QStringLiteral("In"), 55),
        MakeGridColumn(QStringLiteral("outflow"), QStringLiteral("Out"), 56),
        MakeGridColumn(QStringLiteral("notes"), QStringLiteral("Notes"), 109),
    });
    // Cells get category records through the data module, so the grid needs no category list of
    // its own.
    grTransactions->setCategoryLookup([this](int catid) -> const TCategory* { return m_dm.CategoryById(0, catid); });
    grTransactions->setTransactionCellParams(true);
    // The period copy keeps its order across reloads, so the data module sorts it.
    grTransactions->setSortHandler(
        [this](const QString& field, bool descending) { m_dm.SortTransactions(field, descending); });
}

// Handlers that reach the data module run inside Guarded.
void TransactionsPage::connectCommands() {
    connect(edSearchTransactions, &SearchBox::searchChanged, this,
            GuardedSlot(this, &TransactionsPage::edSearchTransactionsChange));
    const auto dataChange = GuardedSlot(this, &TransactionsPage::dsTransactionsDataChange);
    // Three different dataset signals go to the same guarded slot, so any change to the list
    // refreshes both the summary and the enabled state of the commands.
    connect(&m_dm.tmTransactions, &Dataset::currentRowChanged, this, dataChange);
    connect(&m_dm.tmTransactions, &Dataset::dataReset, this, dataChange);
    connect(&m_dm.tmTransactions, &QAbstractItemModel::dataChanged, this, dataChange);
    connect(sbAddNewTransaction, &QAction::triggered, this,
            GuardedSlot(this, &TransactionsPage::sbAddNewTransactionClick));
    connect(btTransactionEdit, &QAction::triggered, this, GuardedSlot(this, &TransactionsPage::btTransactionEditClick));
    connect(btTransactionDelete, &QAction::triggered, this,
            GuardedSlot(this, &TransactionsPage::btTransactionDeleteClick));
    connect(sbImportTransactions, &QAction::triggered, this,
            GuardedSlot(this, &TransactionsPage::sbImportTransactionsClick));
    connect(grTransactions, &QAbstractItemView::doubleClicked, this,
            GuardedSlot(this, &TransactionsPage::grTransactionsDblClick));
    connect(grTransactions, &DataGrid::deleteKeyReleased, this,
            GuardedSlot(this, &TransactionsPage::grTransactionsKeyUp));
    // Print is enabled without regard to the connection; sbPrintTransactionsClick does that check
    // itself when clicked.
    sbPrintTransactions->setEnabled(true);
    connect(sbPrintTransactions, &QAction::triggered, this,
            GuardedSlot(this, &TransactionsPage::sbPrintTransactionsClick));
}

void TransactionsPage::dsTransactionsDataChange() {
    UpdateDaySummary();
    UpdateTransactionCommands();
}

// Edit, Delete and Recur need a connected, open dataset with a current row (currentRow() >= 0).
// New stays enabled because its handler asks the host to connect first. Import only needs a
// connection.
void TransactionsPage::UpdateTransactionCommands() {
    const bool connected = m_dm.IsConnected();
    const bool hasRow = connected && m_dm.tmTransactions.isOpen() && m_dm.tmTransactions.currentRow() >= 0;
    sbAddNewTransaction->setEnabled(true);
    btTransactionEdit->setEnabled(hasRow);
    btTransactionDelete->setEnabled(hasRow);
    sbMakeRecurring->setEnabled(hasRow);
    sbImportTransactions->setEnabled(connected);
}

// Picks the day in this order: the host's single day when it shows one day, else the current row's
// tdate, else the calendar date. For example, in month mode with no current row, the calendar date
// is used.
void TransactionsPage::UpdateDaySummary() {
    QDate day;
    if (m_host.showsSingleDay()) {
        day = m_host.singleDay();
    } else {
        const Dataset& list = m_dm.tmTransactions;
        if (list.isOpen() && list.currentRow() >= 0)
            day = list.value(QStringLiteral("tdate")).toDate();
        if (!day.isValid())
            day = m_host.calendarDate();
    }

    Money income;
    Money expenses;
    Money refunds;
    // Totals are looked up by day of the month alone, so 2024-03-05 searches for item 5. When the
    // day is invalid or has no item, all three sums stay zero.
    if (const TDailyTotal* totals = day.isValid() ? m_dm.DailyTotals.Find(day.day()) : nullptr) {
        income = totals->income;
        expenses = totals->expenses;
        refunds = totals->refunds;
    }

    // A day equal to Clock::today() is labelled "Today", the day before it "Yesterday", and any
    // other day shows its formatted date.
    const QDate today = Clock::today();
    QString label;
    if (day == today)
        label = QStringLiteral("Today");
    else if (day == today.addDays(-1))
        label = QStringLiteral("Yesterday");
    else
        label = Formats::formatDate(day);
    laDailyTotalLabel->setText(QStringLiteral(" ") + label + QStringLiteral(": "));
    laDailyTotal->setText(QStringLiteral("Income: ") + Formats::formatAmount(income, AmountFormat::DaySummary) +
                          QStringLiteral(", Expenses: ") + Formats::formatAmount(expenses, AmountFormat::DaySummary) +
                          QStringLiteral(", Refunds: ") + Formats::formatAmount(refunds, AmountFormat::DaySummary));
}

void TransactionsPage::edSearchTransactionsChange() {
    m_dm.SetSearchFilter(SearchList::Transactions, edSearchTransactions->text());
}

void TransactionsPage::sbAddNewTransactionClick() {
    // ensureConnected may leave the window unconnected, so the connection is checked again before
    // the dialog opens.
    m_host.ensureConnected();
    if (!m_dm.IsConnected())
        return;
    TTransaction record;
    if (!m_dm.ShowTransactionDialog(record))
        return;
    m_dm.AddTransaction(record);
    // Every section except the schedules is marked for refresh after a single transaction is
    // added.
    m_host.markForRefresh(MainWindowSections::RefreshAll & ~MainWindowSections::RefreshSchedules, true, false);
    m_host.refreshVisible(false);
}

void TransactionsPage::btTransactionEditClick() {
    if (m_dm.IsConnected())
        m_commands.EditCurrent(m_dm.tmTransactions);
}

void TransactionsPage::btTransactionDeleteClick() {
    if (m_dm.IsConnected())
        m_commands.DeleteSelected(grTransactions);
}

void TransactionsPage::grTransactionsDblClick() {
    // Going through the Edit action means a double click does exactly what the button does, and
    // does nothing while the button is disabled.
    if (m_dm.IsConnected() && btTransactionEdit->isEnabled())
        btTransactionEdit->trigger();
}

void TransactionsPage::grTransactionsKeyUp() {
    // Releasing Delete in the grid deletes the selection just as the Delete button does, but it
    // only checks the connection, not whether the button is enabled.
    if (m_dm.IsConnected())
        m_commands.DeleteSelected(grTransactions);
}

void TransactionsPage::sbImportTransactionsClick() {
    if (!m_dm.IsConnected())
        return;
    // The import window receives a callback that refills the host's category box.
    const ImportOutcome outcome = RunImportWindow(
        m_dm, [this] { m_host.refillCategoryBox(nullptr, 0); }, window());
    // Sections are marked only when at least one transaction was added. Switching to the imported
    // month is offered whenever the import went ahead, even if nothing was added.
    if (outcome.added > 0)
        m_host.markForRefresh(MainWindowSections::RefreshAll, true, false);
    if (outcome.proceeded && AskToShowImportedMonth(outcome, m_host.shownMonthStart()))
        m_host.clickCalendarDay(outcome.newest);
}

QString TransactionsPage::ReportPeriodText() const {
    // Both dates and the day mode are passed on, so the free ReportPeriodText function decides
    // which period the subtitle names.
    return ::ReportPeriodText(m_host.showsSingleDay(), m_host.singleDay(), m_host.calendarDate(),
                              edSearchTransactions->searchText());
}

void TransactionsPage::sbPrintTransactionsClick() {
    if (!m_dm.IsConnected())
        return;
    // The report takes the list's rows as they stand, in their order and filter.
    TransactionsReport report(TransactionsReportRows(m_dm.tmTransactions));
    report.PeriodText = ReportPeriodText();
    ShowReportPreview(report, window());
}
