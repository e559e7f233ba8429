#pragma once

#include "data/CoreDialogs.h"

// The data module's windows for a program without any: every question is answered "no" or "cancel", and
// messages are printed to standard error, where they show in the benchmark's output.
class BenchDialogs : public CoreDialogs {
public:
    std::optional<QString> AskDatabasePassword(const QString& file, bool refused) override;
    TBudgetFile* ShowFileManager(TBudgetFile* select) override;
    bool PrepareBudgetFile(TBudgetFile& file, int mode) override;
    void ShowMessage(const QString& text) override;
    bool Confirm(const QString& text) override;
    bool EditCategoryDialog(TCategory& category, const TUniStringList<TCategory>& names) override;
    bool ApproveOccurrences(TTransactionList& occurrences) override;
    bool ShowTransactionDialog(TTransaction& record) override;
};
