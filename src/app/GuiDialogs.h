#pragma once

#include "data/CoreDialogs.h"

#include <functional>

class QWidget;
class Tdm;

// The windows the data module opens, shown for real. The data module is created after its dialogs, so it is
// attached with SetDataModule before Start; the file dialogs need it.
class GuiDialogs : public CoreDialogs {
public:
    GuiDialogs() = default;

    void SetDataModule(Tdm* dm) { m_dm = dm; }

    std::optional<QString> AskDatabasePassword(const QString& file, bool refused) override;
    TBudgetFile* ShowFileManager(TBudgetFile* select) override;
    bool PrepareBudgetFile(TBudgetFile& file, int mode) override;
    void ShowMessage(const QString& text) override;
    bool Confirm(const QString& text) override;

    bool EditCategoryDialog(TCategory& category, const TUniStringList<TCategory>& names) override;
    bool ApproveOccurrences(TTransactionList& occurrences) override;
    bool ShowTransactionDialog(TTransaction& record) override;

    // Runs after the transaction dialog created a category, so that the main window's boxes refill.
    void SetCategoriesChangedHandler(std::function<void()> handler) { m_categoriesChanged = std::move(handler); }

private:
    static QWidget* parentWindow();
    Tdm& dataModule() const;

    Tdm* m_dm = nullptr;
    std::function<void()> m_categoriesChanged;
};
