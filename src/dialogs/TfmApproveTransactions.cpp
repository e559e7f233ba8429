/*
 * Shows scheduled occurrences in a check list so the user can pick which to approve, and edits the
 * caller's list in place. The constructor sorts the occurrences by schedule kind and fills one row
 * per occurrence in that order. From then on a row's index equals its list index, which is how
 * check changes and double-click edits find their occurrence. Checks and edits go straight into
 * the list, so they are there even when the dialog is cancelled; ApproveOccurrences only reports
 * whether Proceed was pressed.
 */
#include "dialogs/TfmApproveTransactions.h"

#include "data/ScheduleKinds.h"
#include "data/Tdm.h"
#include "model/Records.h"
#include "model/TransactionList.h"
#include "support/FirstPlacement.h"
#include "support/Guarded.h"
#include "support/HelpTopics.h"
#include "text/CategoryNames.h"
#include "text/Formats.h"
#include "widgets/DataGridDelegate.h"
#include "widgets/ListGridDelegate.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

enum Column { ScheduleColumn, DateColumn, CategoryColumn, InColumn, OutColumn, NotesColumn, ColumnCount };

constexpr int kClientWidth = 562;
constexpr int kClientHeight = 294;
constexpr int kStripHeight = 38;

// An entry without a transaction sorts by an empty text.
QString sortText(const TTransactionListItem& item) {
    return item.transaction ? ScheduleKindText(item.transaction->stype) : QString();
}

} // namespace

TfmApproveTransactions::TfmApproveTransactions(const Tdm& dm, TTransactionList& occurrences, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_occurrences(occurrences) {
    SetHelpTopic(this, QStringLiteral("recurring.html#approving"));
    setWindowTitle(QStringLiteral("Approve Scheduled Transactions"));

    // The rows are placed in sorted order and never re-sorted by the view: their order is the processing order.
    lvApprove = CreateCheckList(QStringLiteral("lvApprove"),
                                {QStringLiteral("Schedule"), QStringLiteral("Date"), QStringLiteral("Category"),
                                 QStringLiteral("In"), QStringLiteral("Out"), QStringLiteral("Notes")},
                                {InColumn, OutColumn}, this);
    // Header clicks are off, so the view can never reorder rows away from the list's order.
    lvApprove->header()->setSectionsClickable(false);

    ckSelectAll = new QCheckBox(QStringLiteral("Select All"), this);
    ckSelectAll->setObjectName(QStringLiteral("ckSelectAll"));
    btProceed = new QPushButton(QStringLiteral("Proceed"), this);
    btProceed->setObjectName(QStringLiteral("btProceed"));
    btProceed->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);

    auto* strip = new QWidget(this);
    strip->setFixedHeight(kStripHeight);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(8, 0, 8, 0);
    stripLayout->addWidget(ckSelectAll);
    stripLayout->addStretch();
    stripLayout->addWidget(btProceed);
    stripLayout->addWidget(btCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(lvApprove);
    layout->addWidget(strip);
    resize(kClientWidth, kClientHeight);

    sortOccurrences();
    fillList();
    // Select All starts checked only when every occurrence is checked, and also when there are
    // none. It is set before toggled is connected, so this does not run ckSelectAllClick and
    // overwrite the flags.
    bool allChecked = true;
    for (int i = 0; i < m_occurrences.Count(); ++i)
        allChecked = allChecked && m_occurrences.Item(i).checked;
    ckSelectAll->setChecked(allChecked);
    lvApprove->setFocus();

    // Escape closes as cancelled through QDialog::reject.
    connect(ckSelectAll, &QCheckBox::toggled, this, &TfmApproveTransactions::ckSelectAllClick);
    connect(lvApprove, &QTreeWidget::itemChanged, this, &TfmApproveTransactions::lvApproveItemChanged);
    connect(lvApprove, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { Guarded([&] { lvApproveDblClick(item); }); });
    connect(btProceed, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The new occurrence starts checked. Sorting and refilling rebuild every row, and the other
// entries keep their check flags through sortOccurrences.
void TfmApproveTransactions::AddOccurrence(std::unique_ptr<TTransaction> occurrence) {
    m_occurrences.Add(std::move(occurrence)).checked = true;
    sortOccurrences();
    fillList();
}

void TfmApproveTransactions::ShowOccurrence(QTreeWidgetItem* item, const TTransaction& occurrence) const {
    using Formats::AmountFormat;
    item->setText(ScheduleColumn, ScheduleKindText(occurrence.stype));
    item->setText(DateColumn, Formats::formatDate(occurrence.date));
    // Without a category (catid 0 or a deleted category's) the add panel's "Unknown", in italics apart from a
    // category the user named so.
    const QString category = m_dm.CategoryName(0, occurrence.catid);
    item->setText(CategoryColumn, category.isEmpty() ? UnknownCategoryName() : category);
    QFont categoryFont = item->font(CategoryColumn);
    categoryFont.setItalic(category.isEmpty());
    item->setFont(CategoryColumn, categoryFont);
    item->setText(InColumn, Formats::formatAmount(occurrence.inflow, AmountFormat::Grid));
    item->setText(OutColumn, Formats::formatAmount(occurrence.outflow, AmountFormat::Grid));
    item->setText(NotesColumn, occurrence.notes);
}

// Signals are blocked while the boxes change, so lvApproveItemChanged does not also write each
// flag back one row at a time.
void TfmApproveTransactions::ckSelectAllClick(bool checked) {
    m_occurrences.SelectAll(checked);
    const QSignalBlocker blocker(lvApprove);
    for (int i = 0; i < lvApprove->topLevelItemCount(); ++i)
        lvApprove->topLevelItem(i)->setCheckState(ScheduleColumn, checked ? Qt::Checked : Qt::Unchecked);
}

void TfmApproveTransactions::lvApproveItemChanged(QTreeWidgetItem* item, int column) {
    // itemChanged also fires for text and font changes; only the Schedule column holds the check
    // box.
    if (column != ScheduleColumn)
        return;
    // The row position equals the list position because rows are filled in list order and never
    // re-sorted.
    const int index = lvApprove->indexOfTopLevelItem(item);
    if (index >= 0 && index < m_occurrences.Count())
        m_occurrences.Item(index).checked = item->checkState(ScheduleColumn) == Qt::Checked;
}

void TfmApproveTransactions::lvApproveDblClick(QTreeWidgetItem* item) {
    const int index = lvApprove->indexOfTopLevelItem(item);
    // Nothing happens without an editor, or when the clicked row is not selected.
    if (!m_editOccurrence || !item || !item->isSelected() || index < 0 || index >= m_occurrences.Count())
        return;
    TTransaction* occurrence = m_occurrences.Item(index).transaction.get();
    // A false return from the editor leaves the row as it was.
    if (!occurrence || !m_editOccurrence(*occurrence))
        return;
    // Blocked so the redraw's setText calls do not reach lvApproveItemChanged.
    const QSignalBlocker blocker(lvApprove);
    ShowOccurrence(item, *occurrence);
}

// Moves every entry out, empties the list, sorts by schedule kind text with a locale-aware
// comparison and adds the entries back. stable_sort keeps the existing order within one kind, so
// repeated calls do not reshuffle it.
void TfmApproveTransactions::sortOccurrences() {
    std::vector<std::pair<QString, TTransactionListItem>> items;
    items.reserve(size_t(m_occurrences.Count()));
    for (int i = 0; i < m_occurrences.Count(); ++i)
        items.emplace_back(sortText(m_occurrences.Item(i)), std::move(m_occurrences.Item(i)));
    m_occurrences.Clear();
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    for (auto& entry : items)
        m_occurrences.Add(std::move(entry.second.transaction)).checked = entry.second.checked;
}

void TfmApproveTransactions::fillList() {
    // Blocking keeps setCheckState on new rows from firing itemChanged; updates stay off while the
    // list is rebuilt.
    const QSignalBlocker blocker(lvApprove);
    lvApprove->setUpdatesEnabled(false);
    lvApprove->clear();
    const QColor oddRowText = DataGridDelegate::readableTextColor(kCheckListOddRowColor);
    for (int i = 0; i < m_occurrences.Count(); ++i) {
        const TTransactionListItem& entry = m_occurrences.Item(i);
        auto* item = new QTreeWidgetItem(lvApprove);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
        if (entry.transaction)
            ShowOccurrence(item, *entry.transaction);
        item->setCheckState(ScheduleColumn, entry.checked ? Qt::Checked : Qt::Unchecked);
        item->setTextAlignment(InColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(OutColumn, Qt::AlignRight | Qt::AlignVCenter);
        // Odd rows are light green whatever the theme, so their text is picked against that green; even rows
        // keep the list's own colours.
        if (i % 2 == 1) {
            for (int column = 0; column < ColumnCount; ++column) {
                item->setBackground(column, kCheckListOddRowColor);
                item->setForeground(column, oddRowText);
            }
        }
    }
    // Measured without the last column's stretch to the list's width: the columns' own widths.
    QHeaderView* header = lvApprove->header();
    header->setStretchLastSection(false);
    for (int column = 0; column < ColumnCount; ++column)
        lvApprove->resizeColumnToContents(column);
    // The width the list needs: all columns, both frame edges and a vertical scroll bar's width,
    // whether or not one shows. showEvent reads it.
    m_fittedListWidth = header->length() + 2 * lvApprove->frameWidth() +
                        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lvApprove->verticalScrollBar());
    // The stretch is restored so the last column fills any width left over.
    header->setStretchLastSection(true);
    lvApprove->setUpdatesEnabled(true);
}

void TfmApproveTransactions::showEvent(QShowEvent* event) {
    // Sized only on the first show, so later shows keep the current size; the width is never below
    // kClientWidth.
    if (!m_sized) {
        m_sized = true;
        // The dialog then centres itself on its parent.
        resize(FirstWindowSize(*this, QSize(std::max(kClientWidth, m_fittedListWidth), kClientHeight)));
    }
    QDialog::showEvent(event);
}

bool ApproveOccurrences(const Tdm& dm, TTransactionList& occurrences, QWidget* parent,
                        TfmApproveTransactions::OccurrenceEditor editor) {
    // True only for Proceed. Either way, occurrences is left in the sorted order with the user's
    // checks and any edits.
    TfmApproveTransactions window(dm, occurrences, parent);
    window.setOccurrenceEditor(std::move(editor));
    return window.exec() == QDialog::Accepted;
}
