/*
 * Builds a dialog that lists transactions from a dataset it owns. A toolbar with Edit, Delete and
 * a search box sits above a sortable grid, and a Close button sits below. Edit and Delete go
 * through the shared TransactionCommands, and after a delete the dataset is reopened so the
 * removed rows disappear. The data module applies the search text to the dataset and returns the
 * text it used, which is kept in ViewSearchText. Window geometry and grid layout are read from
 * settings on the first show and written on every close, both under one key prefix.
 */
#include "dialogs/TfmTransactionView.h"

#include "data/Tdm.h"
#include "dialogs/TransactionCommands.h"
#include "settings/SettingsStore.h"
#include "support/FirstPlacement.h"
#include "support/Guarded.h"
#include "support/HelpTopics.h"
#include "text/Formats.h"
#include "widgets/DataGrid.h"
#include "widgets/SearchBox.h"
#include "widgets/ToolIcon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Key prefix for what the window keeps. The geometry goes under "fmTransactionView\Placement", and
// the grid's restoreLayout and saveLayout get the same prefix to build their own entries.
const QString StoragePath = QStringLiteral("fmTransactionView");

} // namespace

TfmTransactionView::TfmTransactionView(TransactionCommands& commands, Tdm& dm, std::unique_ptr<Dataset> transactions,
                                       QWidget* parent)
    : QDialog(parent)
    , m_commands(commands)
    , m_dm(dm)
    , m_transactions(std::move(transactions)) {
    SetHelpTopic(this, QStringLiteral("reports.html#transactions-view"));
    setObjectName(QStringLiteral("fmTransactionView"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    resize(489, 265);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar2->setIconSize(QSize(16, 16));
    btTransactionEdit =
        ToolBar2->addAction(ToolIcon(*style(), QStyle::SP_FileDialogDetailedView), QStringLiteral("Edit"));
    btTransactionEdit->setObjectName(QStringLiteral("btTransactionEdit"));
    btTransactionDelete = ToolBar2->addAction(ToolIcon(*style(), QStyle::SP_TrashIcon), QStringLiteral("Delete"));
    btTransactionDelete->setObjectName(QStringLiteral("btTransactionDelete"));
    // The box asks the data module, which outlives the view: it can lose the focus while the view is destroyed.
    edSearchTransactions = new SearchBox([&dm] { return dm.IsConnected(); }, ToolBar2);
    edSearchTransactions->setObjectName(QStringLiteral("edSearchTransactions"));
    edSearchTransactions->setFixedWidth(117);
    ToolBar2->addWidget(edSearchTransactions);
    layout->addWidget(ToolBar2);

    grTransactionsView = new DataGrid(this);
    grTransactionsView->setObjectName(QStringLiteral("grTransactionsView"));
    // The grid keeps only a pointer to the rows; m_transactions remains their owner.
    grTransactionsView->setDataset(m_transactions.get());
    grTransactionsView->setColumns({
        MakeGridColumn(QStringLiteral("tdate"), QStringLiteral("Date"), 74),
        MakeGridColumn(QStringLiteral("name"), QStringLiteral("Category"), 176),
        MakeGridColumn(QStringLiteral("inflow"), QStringLiteral("In"), 58),
        MakeGridColumn(QStringLiteral("outflow"), QStringLiteral("Out"), 59),
        MakeGridColumn(QStringLiteral("notes"), QStringLiteral("Notes"), 113),
    });
    // Category names for the grid are looked up through the data module by id, and the lambda
    // captures this.
    grTransactionsView->setCategoryLookup([this](int catid) { return m_dm.CategoryById(0, catid); });
    grTransactionsView->setMultiColumnSort(true);
    layout->addWidget(grTransactionsView, 1);

    auto* Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(35);
    auto* strip = new QHBoxLayout(Panel1);
    strip->setContentsMargins(6, 5, 6, 5);
    strip->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Close"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    strip->addWidget(Button1);
    layout->addWidget(Panel1);

    // The search box starts showing its placeholder.
    edSearchTransactions->leave();
    // The last row is made current after the grid is bound to the dataset, so the grid opens on
    // it.
    m_transactions->last();

    // Close is wired straight to accept. QDialog::accept ends in the overridden done, so the
    // placement is saved there as well.
    connect(btTransactionEdit, &QAction::triggered, this,
            GuardedSlot(this, &TfmTransactionView::btTransactionEditClick));
    connect(btTransactionDelete, &QAction::triggered, this,
            GuardedSlot(this, &TfmTransactionView::btTransactionDeleteClick));
    connect(edSearchTransactions, &SearchBox::searchChanged, this,
            GuardedSlot(this, &TfmTransactionView::edSearchTransactionsChange));
    connect(grTransactionsView, &DataGrid::doubleClicked, this,
            GuardedSlot(this, &TfmTransactionView::grTransactionsViewDblClick));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // The filter sits on the viewport rather than the grid because a scroll area's wheel events
    // arrive at its viewport. eventFilter below handles them.
    grTransactionsView->viewport()->installEventFilter(this);
}

TfmTransactionView::~TfmTransactionView() = default;

// A selector below 0 means all transactions, above 0 a category id, and 0 no category. For
// example, selector 0 leaves base empty, and so does a selector of 5 whose category no longer
// exists; both end as "Undefined Category".
QString TfmTransactionView::ViewCaption(const Tdm& dm, int selector, const QDate& from, const QDate& to) {
    QString base;
    if (selector < 0)
        base = QStringLiteral("Transactions");
    else if (selector > 0)
        base = dm.CategoryName(0, selector);
    // The transactions of a category deleted since have no category either.
    if (selector >= 0 && base.isEmpty())
        base = QStringLiteral("Undefined Category");
    // The single blank here plus the leading blank of " from " give the two blanks between name
    // and range.
    return base + QStringLiteral(" ") + QStringLiteral(" from ") + Formats::formatDate(from) + QStringLiteral(" to ") +
           Formats::formatDate(to);
}

void TfmTransactionView::showEvent(QShowEvent* event) {
    // Only the first show restores the placement, so later show events do not undo moves or
    // resizes made since.
    if (!m_placementRestored) {
        m_placementRestored = true;
        Guarded([this] { RestorePlacement(); });
    }
    QDialog::showEvent(event);
    // Focus is set after the base class has shown the dialog, so the keyboard starts in the list.
    grTransactionsView->setFocus(Qt::OtherFocusReason);
}

// Every way of closing (Close, Escape, the window's close box) passes through done, so each one
// saves the placement.
void TfmTransactionView::done(int result) {
    // A settings file that cannot be written does not keep the window open.
    Guarded([this] { SavePlacement(); });
    QDialog::done(result);
}

void TfmTransactionView::RestorePlacement() {
    const SettingsStore& settings = m_dm.settings();
    // The geometry is stored as base64 text of saveGeometry's bytes. A missing entry decodes to an
    // empty array and falls to the first-size branch below.
    const QByteArray placement =
        QByteArray::fromBase64(settings.ReadString(StoragePath + QStringLiteral("\\Placement")).toLatin1());
    // The grid layout is restored whether or not a stored geometry exists.
    grTransactionsView->restoreLayout(settings, StoragePath);
    // Opened for the first time, it shows every column; the dialog then centres itself on the main window.
    if (placement.isEmpty() || !restoreGeometry(placement))
        resize(FirstWindowSize(*this, size()));
}

void TfmTransactionView::SavePlacement() {
    SettingsStore& settings = m_dm.settings();
    settings.WriteString(StoragePath + QStringLiteral("\\Placement"), QString::fromLatin1(saveGeometry().toBase64()));
    grTransactionsView->saveLayout(settings, StoragePath);
}

bool TfmTransactionView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grTransactionsView->viewport() && event->type() == QEvent::Wheel) {
        // Turning the wheel down moves one line more than the grid's own scrolling, which still follows.
        if (static_cast<QWheelEvent*>(event)->angleDelta().y() < 0)
            grTransactionsView->scrollOneLine(true);
    }
    return QDialog::eventFilter(watched, event);
}

void TfmTransactionView::edSearchTransactionsChange() {
    // The data module filters the dataset by the typed text and returns the normalised text it
    // applied.
    ViewSearchText = m_dm.ApplyOwnSearchFilter(*m_transactions, edSearchTransactions->text());
}

void TfmTransactionView::btTransactionEditClick() {
    // The edit goes into the list's row as well; the row stays listed as edited until the window is reopened.
    if (m_dm.IsConnected())
        m_commands.EditCurrent(*m_transactions);
}

void TfmTransactionView::btTransactionDeleteClick() {
    // DeleteSelected gives false when nothing is selected or current, when the user answers No, or
    // when no row was deleted. The list is then left untouched.
    if (!m_dm.IsConnected() || !m_commands.DeleteSelected(grTransactionsView))
        return;
    // The deleted rows leave the list; its first row becomes current.
    const DatasetSuspender suspended(*m_transactions);
    m_transactions->close();
    m_transactions->open();
}

void TfmTransactionView::grTransactionsViewDblClick(const QModelIndex& index) {
    // A double-click on empty grid area gives an invalid index and is ignored. Triggering the
    // action runs the same guarded slot as the toolbar's Edit.
    if (!m_dm.IsConnected() || !index.isValid())
        return;
    btTransactionEdit->trigger();
}
