/*
 * Implements each dialog by recording the call first and then answering from the test's queue or
 * function. When nothing is scripted, the answer is a cancel or No.
 */
#include "FakeDialogs.h"

std::optional<QString> FakeDialogs::AskDatabasePassword(const QString& file, bool refused) {
    // The prompt is counted and its file noted even when it ends in cancel, so tests can check
    // prompts that found no answer.
    ++passwordPrompts;
    passwordFiles << file;
    if (refused)
        ++refusedPasswordPrompts;
    if (passwordAnswers.empty())
        return std::nullopt;
    // A queued nullopt answers cancel just as an empty queue does, which lets a test script a
    // cancel between passwords.
    std::optional<QString> answer = passwordAnswers.front();
    passwordAnswers.pop_front();
    return answer;
}

TBudgetFile* FakeDialogs::ShowFileManager(TBudgetFile* select) {
    ++fileManagerCalls;
    // The file handed in is kept even when no script answers.
    fileManagerSelection = select;
    return fileManager ? fileManager(select) : nullptr;
}

bool FakeDialogs::PrepareBudgetFile(TBudgetFile& file, int mode) {
    ++prepareCalls;
    lastPrepareMode = mode;
    return prepareBudgetFile ? prepareBudgetFile(file, mode) : false;
}

void FakeDialogs::ShowMessage(const QString& text) {
    messages << text;
}

bool FakeDialogs::Confirm(const QString& text) {
    questions << text;
    if (confirmAnswers.empty())
        return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

bool FakeDialogs::EditCategoryDialog(TCategory& category, const TUniStringList<TCategory>& names) {
    ++editCategoryCalls;
    return editCategory ? editCategory(category, names) : false;
}

bool FakeDialogs::ApproveOccurrences(TTransactionList& occurrences) {
    ++approveCalls;
    return approveOccurrences ? approveOccurrences(occurrences) : false;
}

bool FakeDialogs::ShowTransactionDialog(TTransaction& record) {
    ++transactionDialogCalls;
    return transactionDialog ? transactionDialog(record) : false;
}
