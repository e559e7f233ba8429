/*
 * Reads a bank statement into a checkable list, proposes a category for each entry, lets the user
 * change them, and stores the checked entries. A file comes from the browse dialog (opened once
 * the window first shows), from the Load button, or from Enter in the name box; LoadStatement runs
 * readStatement, which maps CSV columns and settles the day/month order, then readEntries, which
 * sorts the entries and marks those imported before. Each row keeps its entry's position in
 * m_entries, and entryOf maps a row back to its entry. Proceed passes the checked entries to
 * ImportChecked, and RunImportWindow returns the outcome inside one history step.
 */
#include "dialogs/TfmImportTransactions.h"

#include "data/Tdm.h"
#include "dialogs/CsvMappingStep.h"
#include "dialogs/DayMonthQuestion.h"
#include "history/ChangeHistory.h"
#include "import/StatementFile.h"
#include "model/Records.h"
#include "model/UserCancel.h"
#include "settings/SettingsStore.h"
#include "support/Guarded.h"
#include "support/HelpTopics.h"
#include "support/MessageBox.h"
#include "support/UserFolders.h"
#include "support/WaitCursor.h"
#include "text/Formats.h"
#include "widgets/CategoryMarker.h"
#include "widgets/DataGridDelegate.h"
#include "widgets/ListGridDelegate.h"

#include <QCheckBox>
#include <QCollator>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The order matches the header labels given to CreateCheckList; AccountColumn also carries each
// row's check box and its position in m_entries.
enum Column { AccountColumn, DateColumn, CategoryColumn, InColumn, OutColumn, NotesColumn, ColumnCount };

constexpr int kClientWidth = 720;
constexpr int kClientHeight = 474;
// Prefixes every stored setting of the window, as in "fmImportTransactions\Placement".
const QString kStoragePath = QStringLiteral("fmImportTransactions\\");
// Also the second entry of kStatementFilters, so it can be chosen on its own in the file dialog.
const QString kFileFilter = QStringLiteral("Quicken, MSMoney (QFX,OFX,DBO) (*.QFX *.QBO *.OFX *.qfx *.qbo *.ofx)");
// Every kind the program reads first, then each kind on its own; the kind of a chosen file is told by its content.
const QString kStatementFilters =
    QStringLiteral("Bank statements (OFX, QFX, QBO, QIF, CAMT.053 XML, CSV) (*.ofx *.qfx *.qbo *.qif *.xml *.csv *.OFX "
                   "*.QFX *.QBO *.QIF *.XML *.CSV);;") +
    kFileFilter +
    QStringLiteral(";;Quicken Interchange Format (QIF) (*.qif *.QIF);;ISO 20022 bank statements (CAMT.053) (*.xml "
                   "*.XML);;Comma-separated values (CSV) (*.csv *.txt *.CSV *.TXT);;All files (*)");
// Rows are made in slices of this many; between slices the progress is shown and Cancel is heard.
constexpr int kSlice = 500;

// The colour of the reason an entry cannot be read.
const QColor kUnreadableColor(0xC0, 0x00, 0x00);

// The reason as its row shows it: "Unreadable date ...", "No amount".
QString unreadableText(const QString& reason) {
    // Upper-cases only the first letter: "no amount" becomes "No amount"; an empty reason stays
    // empty.
    return reason.left(1).toUpper() + reason.mid(1);
}

} // namespace

// One listed entry and what its row says about it.
struct TfmImportTransactions::Entry {
    // The entry owns its transaction; the list row below only shows it.
    std::unique_ptr<TTransaction> transaction;
    int earlierTid = 0; // the transaction an earlier import stored, 0 for a new entry
    QDate earlierDay;   // its day
    QString proposedBy; // the learned pattern that proposed the category
    // The row belongs to lvImport and is deleted by lvImport->clear(); this pointer only finds it
    // again.
    QTreeWidgetItem* item = nullptr;
};

// Builds the controls and layout, wires their signals, and restores the saved state;
// categoriesChanged may be empty, since it is tested before each call.
TfmImportTransactions::TfmImportTransactions(Tdm& dm, std::function<void()> categoriesChanged, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_categoriesChanged(std::move(categoriesChanged)) {
    SetHelpTopic(this, QStringLiteral("import.html"));
    setObjectName(QStringLiteral("fmImportTransactions"));
    setWindowTitle(QStringLiteral("Import Transactions"));

    edFileName = new QLineEdit(this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    btBrowse = new QToolButton(this);
    btBrowse->setObjectName(QStringLiteral("btBrowse"));
    btBrowse->setText(QStringLiteral("..."));
    btBrowse->setToolTip(QStringLiteral("Select a file to import"));
    btReadFile = new QPushButton(QStringLiteral("Load"), this);
    btReadFile->setObjectName(QStringLiteral("btReadFile"));
    // Proceed is the default button; Enter in the name box is taken by eventFilter and loads the
    // file.
    btReadFile->setAutoDefault(false);
    laTip = new QLabel(QStringLiteral("Tip: Select Category for unknown transaction by right click or double click. "
                                      "Uncheck unwanted transactions."),
                       this);
    laTip->setObjectName(QStringLiteral("laTip"));
    laTip->setWordWrap(true);
    // The tip is drawn in red.
    QPalette red = laTip->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    laTip->setPalette(red);

    lvImport = CreateCheckList(QStringLiteral("lvImport"),
                               {QStringLiteral("Account"), QStringLiteral("Date"), QStringLiteral("Category"),
                                QStringLiteral("In"), QStringLiteral("Out"), QStringLiteral("Notes")},
                               {InColumn, OutColumn}, this);
    // Indexed by Column.
    const int widths[ColumnCount] = {100, 100, 119, 119, 119, 119};
    for (int column = 0; column < ColumnCount; ++column)
        lvImport->setColumnWidth(column, widths[column]);
    lvImport->setToolTip(QStringLiteral("Use right click to select category"));
    // Hidden until ShowSplitNote finds split entries.
    laSplit = new QLabel(this);
    laSplit->setObjectName(QStringLiteral("laSplit"));
    laSplit->setWordWrap(true);
    laSplit->setContentsMargins(8, 4, 8, 0);
    laSplit->hide();
    // Right click raises customContextMenuRequested, which builds the category menu below.
    lvImport->setContextMenuPolicy(Qt::CustomContextMenu);
    pmCategory = new QMenu(this);
    pmCategory->setObjectName(QStringLiteral("pmCategory"));

    ckSelectAll = new QCheckBox(QStringLiteral("Select All"), this);
    ckSelectAll->setObjectName(QStringLiteral("ckSelectAll"));
    // A starting state only; UpdateSelectAll sets it from the new entries once a file is loaded.
    ckSelectAll->setChecked(true);
    ckLearn = new QCheckBox(QStringLiteral("Learn"), this);
    ckLearn->setObjectName(QStringLiteral("ckLearn"));
    // restoreState replaces this with the saved choice.
    ckLearn->setChecked(true);
    ckLearn->setToolTip(QStringLiteral("Remember the category chosen for an entry's text and propose it next time"));
    btProceed = new QPushButton(QStringLiteral("Proceed"), this);
    btProceed->setObjectName(QStringLiteral("btProceed"));
    btProceed->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);

    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(2);
    fileRow->addWidget(edFileName, 1);
    fileRow->addWidget(btBrowse);
    fileRow->addSpacing(6);
    fileRow->addWidget(btReadFile);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(8, 6, 8, 4);
    top->addLayout(fileRow);
    top->addWidget(laTip);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 6, 8, 6);
    bottom->addWidget(ckSelectAll);
    bottom->addWidget(ckLearn);
    bottom->addStretch(1);
    bottom->addWidget(btProceed);
    bottom->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(lvImport, 1);
    layout->addWidget(laSplit);
    layout->addLayout(bottom);
    resize(kClientWidth, kClientHeight);

    connect(btBrowse, &QToolButton::clicked, this, GuardedSlot(this, &TfmImportTransactions::browseForFile));
    connect(btReadFile, &QPushButton::clicked, this, GuardedSlot(this, &TfmImportTransactions::btReadFileClick));
    connect(ckSelectAll, &QCheckBox::clicked, this, &TfmImportTransactions::ckSelectAllClick);
    // The check box sits in AccountColumn, so only changes there recount Select All; text set in
    // other columns does not.
    connect(lvImport, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == AccountColumn)
            UpdateSelectAll();
    });
    connect(lvImport, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { Guarded([&] { lvImportDblClick(item); }); });
    connect(lvImport, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        Guarded([&] {
            // The row under the pointer becomes current, so a category chosen from the menu goes
            // to it.
            if (QTreeWidgetItem* item = lvImport->itemAt(position))
                lvImport->setCurrentItem(item);
            BuildCategoryMenu();
            pmCategory->popup(lvImport->viewport()->mapToGlobal(position));
        });
    });
    // The checked entries are stored before the window closes: a failure stores none, says so, and leaves the
    // list as it was for another try.
    connect(btProceed, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            m_outcome = ImportChecked();
            accept();
        });
    });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The wheel anywhere over the window scrolls the list one line per notch.
    qApp->installEventFilter(this);
    // Runs after the controls exist, since it sets ckLearn.
    restoreState();
}

TfmImportTransactions::~TfmImportTransactions() {
    // The filter was installed on the whole application; removing it stops events reaching this
    // window while it is destroyed.
    qApp->removeEventFilter(this);
    // Drops the rows and entries while lvImport still exists.
    ClearEntries();
}

// With a valid day: "This transaction was already imported: it is the transaction of <date>
// (number 42)."; without one only the first sentence and a full stop.
QString TfmImportTransactions::AlreadyImportedTip(int tid, const QDate& day) {
    QString tip = QStringLiteral("This transaction was already imported");
    if (day.isValid())
        tip += QStringLiteral(": it is the transaction of %1 (number %2)").arg(Formats::formatDate(day)).arg(tid);
    return tip + QLatin1Char('.');
}

TfmImportTransactions::Entry* TfmImportTransactions::entryOf(const QTreeWidgetItem* item) const {
    // Each row keeps its entry's position in the list.
    bool ok = false;
    // A null row, a row without a number, or a number outside m_entries gives null.
    const int index = item ? item->data(AccountColumn, Qt::UserRole).toInt(&ok) : -1;
    return ok && index >= 0 && index < int(m_entries.size()) ? m_entries[size_t(index)].get() : nullptr;
}

// Signals are blocked so removing rows cannot call UpdateSelectAll over entries being dropped;
// rows go before the entries that point at them.
void TfmImportTransactions::ClearEntries() {
    const QSignalBlocker blocker(lvImport);
    lvImport->setUpdatesEnabled(false);
    lvImport->clear();
    m_entries.clear();
    laSplit->hide();
    lvImport->setUpdatesEnabled(true);
}

// Only one tip reason is chosen, in this order: unreadable, imported before, learned pattern,
// named by the statement; a split note is added to any of them. A row not yet numbered (entryOf
// null) gets text but no tips.
void TfmImportTransactions::ShowEntry(QTreeWidgetItem* item, const TTransaction& entry) const {
    using Formats::AmountFormat;
    item->setText(AccountColumn, entry.account);
    item->setText(DateColumn, Formats::formatDate(entry.date));
    // An entry that cannot be read shows why where its category would be.
    item->setText(CategoryColumn,
                  entry.unreadable.isEmpty() ? m_dm.CategoryName(0, entry.catid) : unreadableText(entry.unreadable));
    item->setText(InColumn, Formats::formatAmount(entry.inflow, AmountFormat::Grid));
    item->setText(OutColumn, Formats::formatAmount(entry.outflow, AmountFormat::Grid));
    item->setText(NotesColumn, entry.notes);
    if (const Entry* listed = entryOf(item)) {
        QStringList tips;
        if (!entry.unreadable.isEmpty())
            tips << QStringLiteral("This entry cannot be imported: %1 (line %2 of the statement).")
                        .arg(entry.unreadable)
                        .arg(entry.statementLine);
        else if (entry.importState == 1)
            tips << AlreadyImportedTip(listed->earlierTid, listed->earlierDay);
        else if (!listed->proposedBy.isEmpty() && entry.catid > 0)
            tips << QStringLiteral("Category proposed because the text contains \"%1\", learned before.")
                        .arg(listed->proposedBy);
        else if (entry.catid > 0 && m_dm.NamedCategory(entry) == entry.catid)
            tips << QStringLiteral("Category proposed because the statement names it.");
        if (entry.splitParts > 0)
            tips << SplitTip(entry.splitParts);
        // Each column gets the same tip, so it shows wherever the pointer rests; an empty list
        // clears an earlier tip.
        for (int column = 0; column < ColumnCount; ++column)
            item->setToolTip(column, tips.join(u'\n'));
    }
}

QString TfmImportTransactions::SplitTip(int parts) {
    // With 3 parts: "splits this entry into 3 parts".
    return QStringLiteral("The statement splits this entry into %1 parts; it is imported as one entry with the "
                          "whole amount.")
        .arg(parts);
}

void TfmImportTransactions::ShowSplitNote() {
    // Counted over all listed entries, checked or not.
    const auto split = std::count_if(m_entries.begin(), m_entries.end(),
                                     [](const auto& listed) { return listed->transaction->splitParts > 0; });
    laSplit->setText(split == 1 ? QStringLiteral("1 entry is split into parts in the statement; it is imported as "
                                                 "one entry with the whole amount.")
                                : QStringLiteral("%1 entries are split into parts in the statement; each is imported "
                                                 "as one entry with the whole amount.")
                                      .arg(split));
    // No split entries hides the note.
    laSplit->setVisible(split > 0);
}

void TfmImportTransactions::paintRow(QTreeWidgetItem* item, int row) const {
    const Entry* listed = entryOf(item);
    const bool imported = listed && listed->transaction->importState == 1;
    // Odd rows get the check-list stripe; row is the position in the list, not in the file.
    const QColor background = row % 2 == 1 ? kCheckListOddRowColor : palette().color(QPalette::Base);
    // Entries stored before are grey; the others in the text colour that reads on their row.
    const QColor text = imported       ? palette().color(QPalette::Disabled, QPalette::Text)
                        : row % 2 == 1 ? DataGridDelegate::readableTextColor(kCheckListOddRowColor)
                                       : palette().color(QPalette::Text);
    for (int column = 0; column < ColumnCount; ++column) {
        item->setBackground(column, background);
        item->setForeground(column, text);
        if (column == InColumn || column == OutColumn)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Set after the loop so the red reason overrides the row's text colour.
    if (listed && !listed->transaction->unreadable.isEmpty())
        item->setForeground(CategoryColumn, kUnreadableColor);
}

// Returns false when the CSV mapping or the date question is cancelled, or after showing a
// StatementError; other exceptions pass to the caller. An ambiguous date makes the loop read
// again: first pass throws AmbiguousDayMonthOrder, the user picks an order, the second pass skips
// the mapping (mapped is true) and reads with that order and the same mapping.
bool TfmImportTransactions::readStatement(const QString& fileName, std::vector<std::unique_ptr<Entry>>& read) {
    StatementReadOptions options;
    bool mapped = false;
    for (;;) {
        try {
            // A CSV file's columns are mapped first, once; cancelling that step reads nothing.
            if (!mapped && !ChooseCsvMapping(fileName, m_dm.settings(), this, options))
                return false;
            mapped = true;
            read = readEntries(fileName, options);
            return true;
        } catch (const AmbiguousDayMonthOrder& ambiguous) {
            const std::optional<DayMonthOrder> order = AskDayMonthOrder(ambiguous, fileName);
            if (!order)
                return false;
            options.dayMonthOrder = *order;
        } catch (const StatementError& error) {
            ShowMessageBox(error.message(), QStringLiteral("Tallyvine"), QMessageBox::Ok, QMessageBox::Warning);
            return false;
        }
    }
}

// Collects the statement's entries, sorts them by account in the locale's order, then asks the
// data module which were stored before.
std::vector<std::unique_ptr<TfmImportTransactions::Entry>>
TfmImportTransactions::readEntries(const QString& fileName, const StatementReadOptions& options) const {
    const WaitCursor waiting;
    std::vector<std::unique_ptr<Entry>> read;
    ReadStatement(fileName, options, [&read](std::unique_ptr<TTransaction> entry) {
        auto listed = std::make_unique<Entry>();
        listed->transaction = std::move(entry);
        read.push_back(std::move(listed));
    });
    // Kept sorted by account; entries of one account stay in the statement's order.
    QCollator collator;
    // stable_sort keeps the statement's order within an account.
    std::stable_sort(read.begin(), read.end(), [&collator](const auto& a, const auto& b) {
        return collator.compare(a->transaction->account, b->transaction->account) < 0;
    });
    std::vector<TTransaction*> transactions;
    transactions.reserve(read.size());
    for (const auto& listed : read)
        transactions.push_back(listed->transaction.get());
    // Must follow the sort: earlier[i] belongs to transactions[i], which is read[i] only in sorted
    // order.
    const std::vector<int> earlier = m_dm.MarkImportStates(transactions);
    for (size_t i = 0; i < read.size(); ++i) {
        read[i]->earlierTid = earlier[i];
        // AlreadyImportedTip leaves the day out when it is not valid.
        read[i]->earlierDay = m_dm.TransactionDate(earlier[i]);
    }
    return read;
}

void TfmImportTransactions::LoadStatement(const QString& fileName) {
    // Cleared first, so an empty or missing name, a failed read or a cancel all leave an empty
    // list.
    ClearEntries();
    if (fileName.trimmed().isEmpty() || !QFileInfo(fileName).isFile())
        return;

    std::vector<std::unique_ptr<Entry>> read;
    if (!readStatement(fileName, read))
        return;

    // The bar counts entries; it appears only after 500 ms and blocks this window, not the
    // application.
    QProgressDialog progress(QStringLiteral("Loading %1...").arg(QFileInfo(fileName).fileName()),
                             QStringLiteral("Cancel"), 0, int(read.size()), this);
    progress.setWindowTitle(QStringLiteral("Import Transactions"));
    progress.setMinimumDuration(500);
    progress.setWindowModality(Qt::WindowModal);
    lvImport->setUpdatesEnabled(false);
    try {
        const QSignalBlocker blocker(lvImport);
        for (size_t i = 0; i < read.size(); ++i) {
            // With 1200 entries the bar moves and Cancel is checked at 0, 500 and 1000.
            if (i % kSlice == 0) {
                progress.setValue(int(i));
                if (progress.wasCanceled())
                    throw UserCancel();
            }
            // The reference stays valid after read[i] is moved into m_entries: only ownership of
            // the same Entry moves.
            Entry& listed = *read[i];
            listed.item = new QTreeWidgetItem(lvImport);
            // An entry that cannot be read can be neither checked nor chosen.
            listed.item->setFlags(listed.transaction->unreadable.isEmpty()
                                      ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable |
                                            Qt::ItemNeverHasChildren
                                      : Qt::ItemNeverHasChildren);
            // m_entries starts empty, so this equals i; it must be set before ShowEntry, which
            // needs entryOf to build the tips.
            listed.item->setData(AccountColumn, Qt::UserRole, int(m_entries.size()));
            m_entries.push_back(std::move(read[i]));
            ShowEntry(listed.item, *listed.transaction);
            paintRow(listed.item, int(i));
            listed.item->setCheckState(
                AccountColumn, ImportStore::IsCheckedWhenListed(*listed.transaction) ? Qt::Checked : Qt::Unchecked);
        }
    } catch (const UserCancel&) {
        // Re-enabled before ClearEntries so the emptied list repaints; entries already made are
        // dropped.
        lvImport->setUpdatesEnabled(true);
        ClearEntries();
        return;
    }
    // Reaching the maximum closes the progress window.
    progress.setValue(int(m_entries.size()));
    for (int column = 0; column < ColumnCount; ++column) {
        // The category column keeps its set width unless an unreadable reason needs more.
        if (column != CategoryColumn)
            lvImport->resizeColumnToContents(column);
    }
    // The reason an entry cannot be read is shown whole.
    const bool unreadable = std::any_of(m_entries.begin(), m_entries.end(),
                                        [](const auto& listed) { return !listed->transaction->unreadable.isEmpty(); });
    if (unreadable) {
        const int width = lvImport->columnWidth(CategoryColumn);
        lvImport->resizeColumnToContents(CategoryColumn);
        // Widened to fit the reasons, never narrowed.
        lvImport->setColumnWidth(CategoryColumn, std::max(width, lvImport->columnWidth(CategoryColumn)));
    }
    // Runs once rows exist, since it rewrites their text.
    ProposeCategories();
    UpdateSelectAll();
    ShowSplitNote();
    lvImport->setUpdatesEnabled(true);
    // The list takes the keys once it holds the file, so that the next Enter imports it.
    if (!m_entries.empty()) {
        // NoUpdate makes the first row current without selecting it.
        lvImport->setCurrentItem(lvImport->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        lvImport->setFocus();
    }
}

// Fills only entries still without a category (catid 0): a learned pattern with a category first,
// then the one the statement names; others stay blank. It runs again after each choice, so a newly
// learned pattern reaches the other blank entries.
void TfmImportTransactions::ProposeCategories() {
    const QSignalBlocker blocker(lvImport);
    for (const auto& listed : m_entries) {
        TTransaction& entry = *listed->transaction;
        if (entry.catid != 0)
            continue;
        // What the user taught comes before the category the file names.
        const TCategoryImportPattern* pattern = m_dm.MatchingPattern(entry.notes);
        if (pattern && pattern->catid > 0) {
            entry.catid = pattern->catid;
            // Kept for the tip that names the pattern.
            listed->proposedBy = pattern->pattern;
        } else if (const int named = m_dm.NamedCategory(entry); named > 0) {
            entry.catid = named;
        } else {
            continue;
        }
        // Signals are blocked above, so this text change does not recount Select All.
        ShowEntry(listed->item, entry);
    }
}

void TfmImportTransactions::LearnFromEntry(const TTransaction& entry) {
    // Nothing is learned when Learn is off or the entry has no notes.
    if (ckLearn->isChecked() && !entry.notes.isEmpty())
        m_dm.LearnPattern(entry.notes, entry.catid);
}

// Acts only on the current row and only when it is selected; choosing a category also checks the
// row, and this check change is not blocked, so Select All is recounted.
void TfmImportTransactions::SetEntryCategory(int catid) {
    QTreeWidgetItem* item = lvImport->currentItem();
    Entry* listed = entryOf(item);
    if (!listed || !item->isSelected())
        return;
    item->setCheckState(AccountColumn, Qt::Checked);
    listed->transaction->catid = catid;
    // The category is now the user's, so the tip no longer credits a pattern.
    listed->proposedBy.clear();
    ShowEntry(item, *listed->transaction);
    LearnFromEntry(*listed->transaction);
    ProposeCategories();
}

void TfmImportTransactions::BuildCategoryMenu() {
    // Rebuilt at each popup, so categories added meanwhile appear.
    pmCategory->clear();
    const TUniStringList<TCategory>& categories = m_dm.AllCategories;
    for (int i = 0; i < categories.Count(); ++i) {
        const TCategory* category = categories.Objects(i);
        // A name is shown as written: "&" is no mnemonic here.
        QAction* item =
            pmCategory->addAction(QString(categories.Strings(i)).replace(QLatin1Char('&'), QStringLiteral("&&")));
        const int catid = category->catid;
        item->setData(catid);
        SetMenuSwatch(item, category, palette());
        connect(item, &QAction::triggered, this, [this, catid] { Guarded([&] { SetEntryCategory(catid); }); });
    }
    // The separator appears only when categories precede "Add New Category".
    if (categories.Count() > 0)
        pmCategory->addSeparator();
    QAction* addNew = pmCategory->addAction(QStringLiteral("Add New Category"));
    addNew->setObjectName(QStringLiteral("AddNewCategory1"));
    connect(addNew, &QAction::triggered, this, [this] { Guarded([this] { addNewCategory(); }); });
}

void TfmImportTransactions::addNewCategory() {
    // An id of 0 or less is treated as no category made, and nothing changes.
    const int id = m_dm.CreateCategory(1);
    if (id <= 0)
        return;
    // Told before the category is used, so others can refresh their lists first.
    if (m_categoriesChanged)
        m_categoriesChanged();
    SetEntryCategory(id);
}

// Edits a copy of the entry; the copy replaces the entry only when the dialog is accepted.
void TfmImportTransactions::lvImportDblClick(QTreeWidgetItem* item) {
    Entry* listed = entryOf(item);
    if (!listed || !item->isSelected())
        return;
    // The dialog opens on the kind the entry would be stored with, so a deposit shows as one with its amount; a
    // cancelled dialog leaves the entry as it was.
    TTransaction edited = *listed->transaction;
    // Only types 1 to 3 are kept; any other value is replaced by the type the data module would
    // store.
    if (edited.typeId < 1 || edited.typeId > 3)
        edited.typeId = m_dm.ImportedType(edited);
    if (!m_dm.ShowTransactionDialog(edited))
        return;
    *listed->transaction = edited;
    listed->proposedBy.clear();
    ShowEntry(item, *listed->transaction);
    LearnFromEntry(*listed->transaction);
    ProposeCategories();
}

// Changes only entries in state 2; signals are blocked so each change does not recount, and one
// recount follows.
void TfmImportTransactions::ckSelectAllClick(bool checked) {
    {
        const QSignalBlocker blocker(lvImport);
        for (const auto& listed : m_entries) {
            if (listed->transaction->importState == 2)
                listed->item->setCheckState(AccountColumn, checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    UpdateSelectAll();
}

// Counts the checked and unchecked entries in state 2. For example 3 checked and 2 unchecked gives
// the mixed state, 5 and 0 gives checked, 0 and 5 gives unchecked.
void TfmImportTransactions::UpdateSelectAll() {
    int checked = 0;
    int unchecked = 0;
    for (const auto& listed : m_entries) {
        if (listed->transaction->importState == 2)
            ++(listed->item->checkState(AccountColumn) == Qt::Checked ? checked : unchecked);
    }
    // Without new entries the box keeps what the user made of it.
    if (checked == 0 && unchecked == 0)
        return;
    if (checked > 0 && unchecked > 0) {
        // Setting the mixed state turns the box tristate; it is turned off again below once the
        // counts agree.
        ckSelectAll->setCheckState(Qt::PartiallyChecked);
        return;
    }
    // Only the program shows the mixed state: a click on the box checks or unchecks every new entry.
    ckSelectAll->setTristate(false);
    ckSelectAll->setChecked(unchecked == 0);
}

// Unchecked entries count as left out, and those in state 1 also as left out before; newest is the
// latest date among the checked. proceeded is set even when nothing is checked.
ImportOutcome TfmImportTransactions::ImportChecked() {
    std::vector<TTransaction*> checked;
    ImportOutcome outcome;
    for (const auto& listed : m_entries) {
        if (listed->item->checkState(AccountColumn) != Qt::Checked) {
            ++outcome.leftOut;
            if (listed->transaction->importState == 1)
                ++outcome.leftOutBefore;
            continue;
        }
        checked.push_back(listed->transaction.get());
        if (!outcome.newest.isValid() || listed->transaction->date > outcome.newest)
            outcome.newest = listed->transaction->date;
    }
    outcome.proceeded = true;
    outcome.added = m_dm.StoreImportedEntries(checked);
    return outcome;
}

void TfmImportTransactions::btReadFileClick() {
    LoadStatement(edFileName->text());
}

// Returns the first existing folder among the typed file's folder, the last folder used, Downloads
// and home, or an empty string when none exists. A name typed in a removed folder falls back to
// the last folder used.
QString TfmImportTransactions::StatementFolder(const QString& fileName, const QString& lastFolder) {
    QStringList folders;
    if (!fileName.isEmpty())
        folders << QFileInfo(fileName).absolutePath();
    folders << lastFolder << SpecialFolderPath(QStandardPaths::DownloadLocation) << QDir::homePath();
    const auto existing = std::find_if(folders.cbegin(), folders.cend(),
                                       [](const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); });
    return existing != folders.cend() ? *existing : QString();
}

void TfmImportTransactions::browseForFile() {
    // First use selects the first filter, the one listing every kind read.
    QString filter = m_filter.isEmpty() ? kStatementFilters.section(QStringLiteral(";;"), 0, 0) : m_filter;
    const QString folder = StatementFolder(edFileName->text(), m_folder);
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Select a file to import"), folder,
                                                        kStatementFilters, &filter);
    // A cancelled dialog changes nothing, and the list shown stays.
    if (chosen.isEmpty())
        return;
    // Remembered for the next browse and saved when the window closes.
    m_folder = QFileInfo(chosen).absolutePath();
    m_filter = filter;
    edFileName->setText(QDir::toNativeSeparators(chosen));
    LoadStatement(chosen);
}

bool TfmImportTransactions::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && m_firstActivation) {
        m_firstActivation = false;
        // The file dialog opens once the window is on screen, as its browse button would open it.
        QTimer::singleShot(0, this, [this] { Guarded([this] { browseForFile(); }); });
    }
    return QDialog::event(event);
}

// Installed on the whole application, so it sees events for every widget, including those of other
// windows.
bool TfmImportTransactions::eventFilter(QObject* watched, QEvent* event) {
    // Enter after typing a file's name loads that file; it never imports the list shown before.
    if (event->type() == QEvent::KeyPress && watched == edFileName) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Guarded([this] { btReadFileClick(); });
            return true;
        }
    }
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Only widgets in this window: the file dialog and other windows scroll as usual.
        if (widget->window() == this) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // One notch is 120 units: a delta of 240 gives 2 steps, and the list moves 2 lines up.
            const int steps = wheel->angleDelta().y() / 120;
            if (steps != 0)
                lvImport->verticalScrollBar()->setValue(lvImport->verticalScrollBar()->value() - steps);
            // Taken even when steps is 0, as for a sideways wheel, so no widget in the window
            // scrolls on its own.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Every way of closing (Proceed, Cancel, Escape) goes through done, so the state is saved each
// time.
void TfmImportTransactions::done(int result) {
    Guarded([this] { saveState(); });
    QDialog::done(result);
}

void TfmImportTransactions::restoreState() {
    const SettingsStore& settings = m_dm.settings();
    // Stored as Base64 text; when none is saved the size set in the constructor stays.
    const QByteArray placement =
        QByteArray::fromBase64(settings.ReadString(kStoragePath + QStringLiteral("Placement")).toLatin1());
    if (!placement.isEmpty())
        restoreGeometry(placement);
    // Learn is on unless it was saved off.
    ckLearn->setChecked(settings.ReadInteger(kStoragePath + QStringLiteral("Learn"), 1) != 0);
    m_folder = settings.ReadString(kStoragePath + QStringLiteral("Folder"));
    m_filter = settings.ReadString(kStoragePath + QStringLiteral("Filter"));
}

// Writes the same four keys restoreState reads.
void TfmImportTransactions::saveState() const {
    SettingsStore& settings = m_dm.settings();
    SettingsStore::Batch batch(settings);
    settings.WriteString(kStoragePath + QStringLiteral("Placement"), QString::fromLatin1(saveGeometry().toBase64()));
    settings.WriteInteger(kStoragePath + QStringLiteral("Learn"), ckLearn->isChecked() ? 1 : 0);
    settings.WriteString(kStoragePath + QStringLiteral("Folder"), m_folder);
    settings.WriteString(kStoragePath + QStringLiteral("Filter"), m_filter);
    batch.commit();
}

// The history step lives until the window has closed and returned. A window not accepted returns a
// default ImportOutcome, whatever it learned on the way.
ImportOutcome RunImportWindow(Tdm& dm, std::function<void()> categoriesChanged, QWidget* parent) {
    // The whole review is one step of the history: the patterns learned on the way and the entries stored at the
    // end (which names the step with their count). A review left without importing leaves only what it learned.
    const HistoryStep step(dm.history(), QStringLiteral("Learn Categories"));
    TfmImportTransactions window(dm, std::move(categoriesChanged), parent);
    return window.exec() == QDialog::Accepted ? window.outcome() : ImportOutcome();
}
