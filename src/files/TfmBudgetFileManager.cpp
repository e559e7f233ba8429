/*
 * Implements the dialog that manages the list of budget files held in m_dm.BudgetFiles. Row i of
 * the table always shows entry i of that list, and FillFileList rebuilds the whole table after
 * every add, edit or removal. selectedRow and selectedFile map the selection back to that list.
 * The checkbox reflects and sets the default file for the selected row. ShowFileManager fills the
 * list and runs the dialog. It returns the entry selected when Open was pressed, or null when the
 * dialog was closed any other way.
 */
#include "files/TfmBudgetFileManager.h"

#include "data/Tdm.h"
#include "files/TfmWelcome.h"
#include "model/Records.h"
#include "support/Guarded.h"
#include "support/HelpTopics.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kAliasWidth = 150;
constexpr int kAliasMinWidth = 100;
constexpr int kAliasMaxWidth = 150;
constexpr int kFileNameWidth = 220;

QTableWidgetItem* readOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Items can be selected but never edited, because edits go through PrepareBudgetFile.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

TfmBudgetFileManager::TfmBudgetFileManager(Tdm& dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm) {
    SetHelpTopic(this, QStringLiteral("budget-files.html"));
    setWindowTitle(QStringLiteral("Database File Manager"));

    Label1 = new QLabel(QStringLiteral("Database files:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    ListView1 = new QTableWidget(0, 2, this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHorizontalHeaderLabels({QStringLiteral("Alias"), QStringLiteral("File Name")});
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setShowGrid(true);
    ListView1->setSortingEnabled(false);
    ListView1->setWordWrap(false);
    ListView1->verticalHeader()->hide();
    // Header clicks do nothing, because sorting would break the match between row and list index.
    ListView1->horizontalHeader()->setSectionsClickable(false);
    ListView1->horizontalHeader()->setHighlightSections(false);
    ListView1->horizontalHeader()->setMinimumSectionSize(kAliasMinWidth);
    ListView1->setColumnWidth(0, kAliasWidth);
    ListView1->setColumnWidth(1, kFileNameWidth);
    // The minimum width fits both columns at their starting widths, plus the frame and a few
    // pixels.
    ListView1->setMinimumSize(kAliasWidth + kFileNameWidth + 2 * ListView1->frameWidth() + 4, 160);
    Label1->setBuddy(ListView1);

    btAdd = new QPushButton(QStringLiteral("Add"), this);
    btAdd->setObjectName(QStringLiteral("btAdd"));
    btEdit = new QPushButton(QStringLiteral("Edit"), this);
    btEdit->setObjectName(QStringLiteral("btEdit"));
    btDelete = new QPushButton(QStringLiteral("Remove"), this);
    btDelete->setObjectName(QStringLiteral("btDelete"));
    cbMarkDefault = new QCheckBox(QStringLiteral("Mark selected as default"), this);
    cbMarkDefault->setObjectName(QStringLiteral("cbMarkDefault"));
    btOpenSelected = new QPushButton(QStringLiteral("Open selected"), this);
    btOpenSelected->setObjectName(QStringLiteral("btOpenSelected"));
    btOpenSelected->setDefault(true);
    // These buttons never become the default, so Enter always triggers Open selected.
    for (QPushButton* button : {btAdd, btEdit, btDelete})
        button->setAutoDefault(false);

    auto* sideButtons = new QVBoxLayout;
    sideButtons->addWidget(btAdd);
    sideButtons->addWidget(btEdit);
    sideButtons->addWidget(btDelete);
    sideButtons->addStretch();

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(ListView1, 1);
    listRow->addLayout(sideButtons);

    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(cbMarkDefault);
    bottomRow->addStretch();
    bottomRow->addWidget(btOpenSelected);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(listRow, 1);
    layout->addLayout(bottomRow);
    // A fixed dialog border.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The handlers that reach the data module run inside Guarded.
    connect(ListView1, &QTableWidget::itemSelectionChanged, this,
            GuardedSlot(this, &TfmBudgetFileManager::ListView1Change));
    connect(ListView1, &QTableWidget::doubleClicked, this, GuardedSlot(this, &TfmBudgetFileManager::ListView1DblClick));
    // This handler only resizes the column and does not touch the data module, so it is connected
    // without Guarded.
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionResized, this,
            &TfmBudgetFileManager::keepAliasColumnWidth);
    connect(btAdd, &QPushButton::clicked, this, GuardedSlot(this, &TfmBudgetFileManager::btAddClick));
    connect(btEdit, &QPushButton::clicked, this, GuardedSlot(this, &TfmBudgetFileManager::btEditClick));
    connect(btDelete, &QPushButton::clicked, this, GuardedSlot(this, &TfmBudgetFileManager::btDeleteClick));
    connect(cbMarkDefault, &QCheckBox::clicked, this, GuardedSlot(this, &TfmBudgetFileManager::cbMarkDefaultClick));
    connect(btOpenSelected, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmBudgetFileManager::FillFileList(const TBudgetFile* file) {
    // The selection is cleared and the rows dropped first, so the rebuilt table keeps no stale row
    // or selection.
    ListView1->clearSelection();
    ListView1->setRowCount(0);
    const int count = m_dm.BudgetFiles.Count();
    ListView1->setRowCount(count);
    // The first row is selected unless file matches a later entry, and nothing is selected in an
    // empty list.
    int selected = count > 0 ? 0 : -1;
    for (int i = 0; i < count; ++i) {
        const TBudgetFile* entry = m_dm.BudgetFiles.Objects(i);
        ListView1->setItem(i, 0, readOnlyItem(entry->Alias));
        ListView1->setItem(i, 1, readOnlyItem(entry->FileName));
        // Long paths are cut short in the column; the tip shows the whole path.
        ListView1->item(i, 1)->setToolTip(entry->FileName);
        // Entries are matched by address, so file must point into m_dm.BudgetFiles.
        if (file && entry == file)
            selected = i;
    }
    if (selected >= 0) {
        ListView1->setCurrentCell(selected, 0);
        ListView1->selectRow(selected);
    }
    UpdateDefaultBox();
}

TBudgetFile* TfmBudgetFileManager::selectedFile() const {
    const int row = selectedRow();
    return row >= 0 ? m_dm.BudgetFiles.Objects(row) : nullptr;
}

int TfmBudgetFileManager::selectedRow() const {
    const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    const int row = rows.constFirst().row();
    // A selected row past the end of the list is treated as no selection.
    return row < m_dm.BudgetFiles.Count() ? row : -1;
}

void TfmBudgetFileManager::UpdateDefaultBox() {
    // The box's signals are blocked while its state is set from the data, so the update does not
    // look like a user's change.
    const QSignalBlocker blocker(cbMarkDefault);
    if (m_dm.BudgetFiles.Count() == 0) {
        cbMarkDefault->setEnabled(false);
        return;
    }
    cbMarkDefault->setEnabled(true);
    // With nothing selected, the box is enabled but left unchecked.
    cbMarkDefault->setChecked(false);
    if (const TBudgetFile* file = selectedFile())
        cbMarkDefault->setChecked(m_dm.IsDefaultFile(*file));
}

void TfmBudgetFileManager::ListView1Change() {
    UpdateDefaultBox();
}

void TfmBudgetFileManager::ListView1DblClick() {
    // Double-clicking a row opens it through the Open button's accept; a double click outside any
    // selection does nothing.
    if (selectedRow() >= 0)
        btOpenSelected->click();
}

void TfmBudgetFileManager::btAddClick() {
    auto file = std::make_unique<TBudgetFile>();
    // Mode 2 proposes a new file name. The entry is dropped when the dialog is cancelled, gives no
    // name, or names no existing file, and the unique_ptr frees it.
    if (!PrepareBudgetFile(m_dm, *file, 2, this) || file->FileName.isEmpty() || !QFileInfo(file->FileName).isFile())
        return;
    // The data module takes ownership, and the returned pointer is used to select the new row.
    TBudgetFile* added = m_dm.AddBudgetFile(std::move(file));
    FillFileList(added);
}

void TfmBudgetFileManager::btEditClick() {
    TBudgetFile* file = selectedFile();
    if (!file)
        return;
    // Mode 3 edits the selected entry in place, and it is saved only when the dialog was not
    // cancelled.
    if (!PrepareBudgetFile(m_dm, *file, 3, this))
        return;
    m_dm.SaveBudgetFiles();
    FillFileList(file);
}

void TfmBudgetFileManager::btDeleteClick() {
    const int row = selectedRow();
    if (row < 0)
        return;
    // Removal goes by row, which holds because rows match list indexes. The rebuilt table then
    // selects its first row.
    m_dm.RemoveBudgetFile(row);
    FillFileList(nullptr);
}

void TfmBudgetFileManager::cbMarkDefaultClick() {
    const TBudgetFile* file = selectedFile();
    // Unchecking the box, or checking it with no selection, passes null.
    m_dm.WriteDefaultFile(cbMarkDefault->isChecked() && file ? file : nullptr);
}

void TfmBudgetFileManager::keepAliasColumnWidth(int column, int oldWidth, int newWidth) {
    Q_UNUSED(oldWidth);
    // Only the alias column is capped, and only when it grows past kAliasMaxWidth; narrower sizes
    // are kept.
    if (column != 0 || newWidth <= kAliasMaxWidth)
        return;
    ListView1->setColumnWidth(0, kAliasMaxWidth);
}

TBudgetFile* ShowFileManager(Tdm& dm, const TBudgetFile* file, QWidget* parent) {
    TfmBudgetFileManager dialog(dm, parent);
    dialog.FillFileList(file);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // The pointer belongs to the data module and outlives the dialog. It is null when no row was
    // selected at accept.
    return dialog.selectedFile();
}
