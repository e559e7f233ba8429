#pragma once

#include "dialogs/ImportOutcome.h"
#include "import/StatementFile.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class Tdm;
class TTransaction;
struct StatementReadOptions;

// "Import Transactions": the entries of a bank or credit-card statement, each with a check box. Entries an
// earlier import stored are grey and unchecked, a card bill's payment starts unchecked, an entry whose date or
// amount cannot be read shows why in red and can be neither checked nor chosen, and learned patterns propose
// categories; the user checks, recategorises (right click, double click) and learns, and "Proceed"
// stores the checked entries together. Each flagged row says why in its tip.
class TfmImportTransactions : public QDialog {
    Q_OBJECT

public:
    // categoriesChanged runs after the window created a category, so that other category boxes refill.
    TfmImportTransactions(Tdm& dm, std::function<void()> categoriesChanged, QWidget* parent = nullptr);
    ~TfmImportTransactions() override;

    // Reads the statement into the list (emptied first) with progress that can be cancelled, every entry
    // including those that cannot be read; a file the reader refuses is said in a message and leaves the list empty. A
    // file that does not exist only empties it. A CSV file is read after the mapping step (ChooseCsvMapping);
    // cancelling that step leaves the list empty.
    void LoadStatement(const QString& fileName);
    // The row's texts: account, date, category, in, out and notes.
    void ShowEntry(QTreeWidgetItem* item, const TTransaction& entry) const;
    // Gives every entry without a category the one a learned pattern proposes.
    void ProposeCategories();
    // The selected row gets the category: checked, learned from (with "Learn" on) and proposed to the others.
    void SetEntryCategory(int catid);
    void LearnFromEntry(const TTransaction& entry);
    void ClearEntries();
    // Stores every checked entry in one SQL transaction and says what it did. "Proceed" does this and closes.
    ImportOutcome ImportChecked();
    int importedCount() const { return m_outcome.added; }
    const ImportOutcome& outcome() const { return m_outcome; }

    // The folder the file dialog opens in: the named file's, else the one a statement was last chosen from, else
    // the downloads, else the home folder; the first of them that exists, so that none is proposed that is not.
    static QString StatementFolder(const QString& fileName, const QString& lastFolder);
    // The tip of a row whose entry an earlier import stored, for the transaction tid of that day.
    static QString AlreadyImportedTip(int tid, const QDate& day);
    // The tip of a row whose entry the statement splits into parts.
    static QString SplitTip(int parts);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    struct Entry;

    void browseForFile();
    void btReadFileClick();
    void ckSelectAllClick(bool checked);
    // "Select All" shows whether every new entry is checked, none is, or some are (the mixed state).
    void UpdateSelectAll();
    void lvImportDblClick(QTreeWidgetItem* item);
    void BuildCategoryMenu();
    void addNewCategory();
    Entry* entryOf(const QTreeWidgetItem* item) const;
    // The entries of the statement file, sorted by account, each with its earlier import. Throws StatementError.
    std::vector<std::unique_ptr<Entry>> readEntries(const QString& fileName, const StatementReadOptions& options) const;
    // readEntries after the mapping step of a CSV file (ChooseCsvMapping), asking how the dates read where the file
    // leaves it open; false when the user cancels or the file is refused, which a message says.
    bool readStatement(const QString& fileName, std::vector<std::unique_ptr<Entry>>& read);
    // The line under the list that says how many entries the statement splits, shown only when there are any.
    void ShowSplitNote();
    void paintRow(QTreeWidgetItem* item, int row) const;
    void restoreState();
    void saveState() const;

    Tdm& m_dm;
    std::function<void()> m_categoriesChanged;
    std::vector<std::unique_ptr<Entry>> m_entries; // in list order
    bool m_firstActivation = true;
    ImportOutcome m_outcome;
    QString m_folder;
    QString m_filter;

    QLineEdit* edFileName = nullptr;
    QToolButton* btBrowse = nullptr;
    QPushButton* btReadFile = nullptr;
    QLabel* laTip = nullptr;
    QTreeWidget* lvImport = nullptr;
    QLabel* laSplit = nullptr;
    QMenu* pmCategory = nullptr;
    QCheckBox* ckSelectAll = nullptr;
    QCheckBox* ckLearn = nullptr;
    QPushButton* btProceed = nullptr;
    QPushButton* btCancel = nullptr;
};

// Shows the import window modally; on "Proceed" stores the checked entries. Returns what "Proceed" did.
ImportOutcome RunImportWindow(Tdm& dm, std::function<void()> categoriesChanged, QWidget* parent = nullptr);
