#pragma once

#include "data/CategoryStore.h"
#include "data/ChartTotals.h"
#include "data/DataContext.h"
#include "data/FileMaintenance.h"
#include "data/ImportStore.h"
#include "data/MonthTotals.h"
#include "data/ScheduleEngine.h"
#include "data/TransactionStore.h"
#include "model/Records.h"
#include "settings/BudgetFileRegistry.h"

#include <QString>
#include <QVector>

#include <functional>

#include <memory>

class CoreDialogs;
class SettingsStore;

// The data module: the context of the open budget file (its connection, registry, period and search texts)
// and the stores that work on it. Windows reach the database only through its operations. The settings store
// and the dialogs are not owned and must outlive it. The context and the stores are its base classes, so the
// windows call every operation on the module itself; each store lives in its own files and receives the
// context and the sibling stores it uses.
class Tdm : public DataContext,
            public CategoryStore,
            public TransactionStore,
            public MonthTotals,
            public ChartTotals,
            public ScheduleEngine,
            public FileMaintenance,
            public ImportStore {
public:
    // Creates the module with empty lists and no connection; Start chooses and opens the budget file.
    Tdm(SettingsStore& settings, CoreDialogs& dialogs);
    // Closes the connection; a change since the last backup is backed up first.
    ~Tdm() override;

    // Chooses the budget file (requestedFile when it names a file, else the default file, the file manager or
    // the first run) and opens it. When opening fails, or the user gives up after a refused password, the
    // failure is shown and the file manager offers another file. False when no file was chosen: the program then
    // ends.
    bool Start(const QString& requestedFile = QString());

    TBudgetFile* ChooseStartupFile();
    // Connects to CurrentFile and reloads the lists that depend on the open file.
    void OpenCurrentFile();
    // Closes and reopens CurrentFile with FilePassword, asking for the password while the engine refuses
    // it. A missing file or a cancelled prompt leaves it unconnected silently; other failures are shown.
    void Connect();
    // Brings the open file's tables up to the layout, mark and version this program expects, safely (UpgradeBudget);
    // throws NewerBudget or FailedUpgrade when it cannot.
    void CheckSchema();
    // Called once the open file was found damaged and reopened for reading only, with its path and the damage.
    void SetDamageListener(std::function<void(const QString& path, const QString& damage)> listener) {
        m_damageListener = std::move(listener);
    }
    // Leaves the open file (backing it up when it changed) and opens file with an empty password first.
    bool SwitchToFile(TBudgetFile* file);
    // Closes the connection; a change since the last backup is backed up.
    void CloseDatabase();
    // Copies the open file to path and continues there: the registration names the copy and it becomes the
    // default file; the old file stays where it was, unregistered. A file at path goes to the trash, and a
    // registration of it is removed. The file is reopened in every case. The open file's own path is refused;
    // every failure is shown.
    bool SaveDatabaseAs(const QString& path, const ProgressCallback& progress = {});
    // The last attempt to connect was refused because the password was wrong or missing.
    bool IsPasswordFailure() const { return m_passwordFailure; }
    // The last attempt to connect ended with the user cancelling the prompt after a typed password was refused.
    bool IsPasswordRefused() const { return m_passwordRefused; }

    QString ReadDefaultFile() const { return m_registry.ReadDefaultFile(); }
    void WriteDefaultFile(const TBudgetFile* file) { m_registry.WriteDefaultFile(file); }
    bool IsDefaultFile(const TBudgetFile& file) const { return m_registry.IsDefaultFile(file); }
    // Reloads the registry; CurrentFile then points at the reloaded entry of the same file name, if any.
    void LoadBudgetFiles();
    void SaveBudgetFiles() { m_registry.SaveBudgetFiles(); }
    // Registers the file last and saves the registry; returns the registered entry.
    TBudgetFile* AddBudgetFile(std::unique_ptr<TBudgetFile> file);
    // The registered entry of the file at path; a file not registered yet is registered under its base name
    // (numbered when that alias is taken) and the registry saved.
    TBudgetFile* RegisteredFile(const QString& path);
    // Forgets the registered file at the position and saves the registry; the file itself stays on disk. The
    // open file is closed first (and backed up when it changed); a default file stops being the default.
    void RemoveBudgetFile(int position);
    TBudgetFile* FindFileByAlias(const QString& alias, const TBudgetFile* excluded = nullptr) const {
        return m_registry.FindFileByAlias(alias, excluded);
    }
    TBudgetFile* FindFileByName(const QString& path, const TBudgetFile* excluded = nullptr) const {
        return m_registry.FindFileByName(path, excluded);
    }
    // Aliases differing only in letter case are one alias to the user, who tells the budgets apart by them.
    bool AliasInUse(const QString& alias, const TBudgetFile* excluded = nullptr) const {
        return m_registry.FindFileByAlias(alias, excluded, Qt::CaseInsensitive) != nullptr;
    }
    bool FileNameInUse(const QString& path, const TBudgetFile* excluded = nullptr) const {
        return FindFileByName(path, excluded) != nullptr;
    }
    QString DefaultAlias() const { return m_registry.DefaultAlias(); }

    // Takes back the newest change of the open file, or makes again the change last taken back, and reloads the
    // lists the module keeps (the window reloads its own). A failure leaves the file and the history as they were.
    void Undo();
    void Redo();

    // Normalizes the text as the list's search text and filters the list with it.
    void SetSearchFilter(SearchList list, const QString& text);

private:
    // Opens CurrentFile at start-up; false when the program should offer another file.
    bool OpenStartupFile();
    // After Save As wrote the copy at path: the current registration names it, it is the default file and no
    // other registration names it.
    void continueOnCopy(const QString& path);
    // Without a connection the lists are empty and the totals zero: nothing of the file left behind shows.
    void ForgetFileData();
    // Starts the undo history of the newly opened file; without it the file still opens, with nothing to undo.
    void StartHistory();
    // After the history changed the file: the categories, the learned patterns and the schedules are read again.
    void ReloadAfterHistory();
    // The open file was found damaged: it is opened again for reading only, so that nothing more is written to it.
    void ReopenForReading(const QString& damage);

    BudgetFileRegistry m_registry;
    std::function<void(const QString& path, const QString& damage)> m_damageListener;
    bool m_passwordFailure = false;
    bool m_passwordRefused = false;
};
