#pragma once

#include "data/CategoryStore.h"
#include "data/CoreDialogs.h"
#include "data/DataContext.h"
#include "data/ImportStore.h"
#include "settings/SettingsStore.h"

#include <QString>
#include <QTemporaryDir>

// The command line answers no question a window would ask: every dialog is declined.
class CliDialogs : public CoreDialogs {
public:
    std::optional<QString> AskDatabasePassword(const QString&, bool) override { return std::nullopt; }
    TBudgetFile* ShowFileManager(TBudgetFile*) override { return nullptr; }
    bool PrepareBudgetFile(TBudgetFile&, int) override { return false; }
    void ShowMessage(const QString&) override {}
    bool Confirm(const QString&) override { return false; }
    bool EditCategoryDialog(TCategory&, const TUniStringList<TCategory>&) override { return false; }
    bool ApproveOccurrences(TTransactionList&) override { return false; }
    bool ShowTransactionDialog(TTransaction&) override { return false; }
};

// An existing budget file opened for a command: its tables brought up to date (an older budget is backed up beside
// itself first, see UpgradeBudget), its categories and learned import patterns loaded. Unlike the program it
// registers nothing and makes no other backup; the settings it would need live in a temporary folder and stay
// unwritten.
class CliBudget {
public:
    // Throws DbError (PasswordFailure for a wrong or missing password, NewerBudget, FailedUpgrade) when the file does
    // not open.
    CliBudget(const QString& path, const QString& password);

    CategoryStore& categories() { return m_categories; }
    ImportStore& imports() { return m_imports; }

private:
    QTemporaryDir m_settingsFolder;
    SettingsStore m_settings;
    CliDialogs m_dialogs;
    DataContext m_context;
    CategoryStore m_categories;
    ImportStore m_imports;
};
