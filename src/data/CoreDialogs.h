#pragma once

#include <QString>

#include <optional>

class TBudgetFile;
class TCategory;
template <class T> class TUniStringList;
class TTransaction;
class TTransactionList;

// The windows the data module opens. The GUI implements it with real dialogs; tests script a fake.
// The core never includes a widget header.
class CoreDialogs {
public:
    virtual ~CoreDialogs() = default;

    // "Database is protected", naming the file the password is for: the typed password (possibly empty), or
    // nothing when cancelled. After a typed password was refused, the prompt says that the password is wrong or
    // the file is damaged.
    virtual std::optional<QString> AskDatabasePassword(const QString& file, bool refused) = 0;

    // The budget file manager; the chosen registered file or nullptr.
    virtual TBudgetFile* ShowFileManager(TBudgetFile* select) = 0;

    // The welcome dialog and the create/use/restore step; mode 1 first run, 2 add, 3 edit.
    virtual bool PrepareBudgetFile(TBudgetFile& file, int mode) = 0;

    // A plain message box with the failure's or the program's own text.
    virtual void ShowMessage(const QString& text) = 0;

    // A Yes/No question; true for Yes.
    virtual bool Confirm(const QString& text) = 0;

    // The category dialog: shows the record, refuses a name in names; on OK writes name, typeid, color and
    // backcolor back and returns true.
    virtual bool EditCategoryDialog(TCategory& category, const TUniStringList<TCategory>& names) = 0;

    // "Transaction": shows the record for editing; on "Save" writes date, type, category, amount and notes back
    // into it and returns true. Every other field stays.
    virtual bool ShowTransactionDialog(TTransaction& record) = 0;

    // "Approve Scheduled Transactions": the list holds the due occurrences, all checked; the window may
    // uncheck or change them. True for "Proceed"; the checked ones are then processed.
    virtual bool ApproveOccurrences(TTransactionList& occurrences) = 0;
};
