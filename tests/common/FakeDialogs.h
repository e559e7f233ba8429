#pragma once

#include "data/CoreDialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// CoreDialogs scripted by a test: answers are queued or given as functions, and every call is recorded, so no
// test ever waits on a window.
class FakeDialogs : public CoreDialogs {
public:
    // Answers of the password prompt, first in first out; an empty queue answers "cancel".
    std::deque<std::optional<QString>> passwordAnswers;
    // The file manager; without a script the user leaves it without choosing.
    std::function<TBudgetFile*(TBudgetFile* select)> fileManager;
    // The welcome / create step; without a script the user cancels.
    std::function<bool(TBudgetFile& file, int mode)> prepareBudgetFile;
    // Answers of Confirm, first in first out; an empty queue answers No.
    std::deque<bool> confirmAnswers;
    std::function<bool(TCategory& category, const TUniStringList<TCategory>& names)> editCategory;
    std::function<bool(TTransactionList& occurrences)> approveOccurrences;
    // The transaction dialog; without a script the user cancels.
    std::function<bool(TTransaction& record)> transactionDialog;

    // What the program showed and asked.
    QStringList messages;
    QStringList questions;
    int passwordPrompts = 0;
    QStringList passwordFiles;      // the file each prompt named
    int refusedPasswordPrompts = 0; // prompts that said the password is wrong or the file damaged
    int fileManagerCalls = 0;
    TBudgetFile* fileManagerSelection = nullptr;
    int prepareCalls = 0;
    int lastPrepareMode = 0;
    int editCategoryCalls = 0;
    int approveCalls = 0;
    int transactionDialogCalls = 0;

    std::optional<QString> AskDatabasePassword(const QString& file, bool refused) override;
    TBudgetFile* ShowFileManager(TBudgetFile* select) override;
    bool PrepareBudgetFile(TBudgetFile& file, int mode) override;
    void ShowMessage(const QString& text) override;
    bool Confirm(const QString& text) override;
    bool EditCategoryDialog(TCategory& category, const TUniStringList<TCategory>& names) override;
    bool ApproveOccurrences(TTransactionList& occurrences) override;
    bool ShowTransactionDialog(TTransaction& record) override;
};
