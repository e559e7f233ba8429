#pragma once

#include "settings/BudgetFileRegistry.h"
#include "data/CategoryStore.h"
#include "db/Connection.h"
#include "data/FileMaintenance.h"
#include "data/MonthTotals.h"
#include "data/ScheduleEngine.h"
#include "data/TransactionStore.h"
#include "model/Records.h"
#include "model/UniStringList.h"

#include <QString>

class CoreDialogs;
class SettingsStore;

// The data module: owns the one connection to the open budget file, the registry of budget files and the
// state around them. Windows reach the database only through its operations. The settings store and the
// dialogs are not owned and must outlive it. Its stores are its base classes, so the windows call every
// operation on the module itself; each store lives in its own files.
class Tdm : public TransactionStore, public CategoryStore, public MonthTotals, public ScheduleEngine {
public:
    // Creates the module with empty lists and no connection; Start chooses and opens the budget file.
    Tdm(SettingsStore& settings, CoreDialogs& dialogs);
    // Closes the connection; a change since the last backup is backed up first.
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    // Chooses the budget file (default file, file manager or first run) and opens it. False when no file was
    // chosen: the program then ends.
    bool Start();

    // The open budget file; always an entry of BudgetFiles, or nullptr.
    TBudgetFile* CurrentFile = nullptr;
    // The password that opened CurrentFile; emptied at every switch.
    QString FilePassword;
    // The open database changed since connecting or since the last backup.
    bool Modified = false;
    // Registered budget files keyed by alias, in the order of the settings file.
    TUniStringList<TBudgetFile> BudgetFiles;
    TBackupSettings BackupSettings;
    // The user has confirmed backup settings (a stored non-empty location, or settings saved).
    bool BackupConfigured = false;

    // For the stores: a change was posted.
    void SetModified() { Modified = true; }

    TBudgetFile* ChooseStartupFile();
    // Connects to CurrentFile and reloads the lists that depend on the open file.
    void OpenCurrentFile();
    // Closes and reopens CurrentFile with FilePassword, asking for the password while the engine refuses
    // it. A missing file or a cancelled prompt leaves it unconnected silently; other failures are shown.
    void Connect();
    // Brings the open file's tables up to the layout this program expects.
    void CheckSchema();
    // Leaves the open file (backing it up when it changed) and opens file with an empty password first.
    bool SwitchToFile(TBudgetFile* file);
    // Closes the connection; a change since the last backup is backed up.
    void CloseDatabase();
    bool IsConnected() const { return m_connection.isOpen(); }
    // The file the connection opened last, kept after it closes: the file that a close-time backup copies,
    // even when the registration was edited to name another file in the meantime.
    QString OpenedFileName() const { return m_openedFileName; }
    QString CurrentFileName() const { return CurrentFile ? CurrentFile->FileName : QString(); }
    // The last attempt to connect was refused because the password was wrong or missing.
    bool IsPasswordFailure() const { return m_passwordFailure; }

    QString ReadDefaultFile() const { return m_registry.ReadDefaultFile(); }
    void WriteDefaultFile(const TBudgetFile* file) { m_registry.WriteDefaultFile(file); }
    bool IsDefaultFile(const TBudgetFile& file) const { return m_registry.IsDefaultFile(file); }
    // Reloads the registry; CurrentFile then points at the reloaded entry of the same file name, if any.
    void LoadBudgetFiles();
    void SaveBudgetFiles() { m_registry.SaveBudgetFiles(); }
    TBudgetFile* FindFileByAlias(const QString& alias, const TBudgetFile* excluded = nullptr) const {
        return m_registry.FindFileByAlias(alias, excluded);
    }
    TBudgetFile* FindFileByName(const QString& path, const TBudgetFile* excluded = nullptr) const {
        return m_registry.FindFileByName(path, excluded);
    }
    bool AliasInUse(const QString& alias, const TBudgetFile* excluded = nullptr) const {
        return FindFileByAlias(alias, excluded) != nullptr;
    }
    bool FileNameInUse(const QString& path, const TBudgetFile* excluded = nullptr) const {
        return FindFileByName(path, excluded) != nullptr;
    }
    QString DefaultAlias() const { return m_registry.DefaultAlias(); }

    void LoadBackupSettings(bool force) { m_maintenance.LoadBackupSettings(force); }
    void SaveBackupSettings() { m_maintenance.SaveBackupSettings(); }
    bool MakeBackup(bool force) { return m_maintenance.MakeBackup(force); }
    bool CompactCopy(const QString& source, const QString& target) { return m_maintenance.CompactCopy(source, target); }
    bool CreateDatabase(const QString& path) { return m_maintenance.CreateDatabase(path); }

    // For the other parts of the data module.
    Connection& connection() { return m_connection; }
    SettingsStore& settings() { return m_settings; }
    CoreDialogs& dialogs() { return m_dialogs; }

private:
    SettingsStore& m_settings;
    CoreDialogs& m_dialogs;
    Connection m_connection;
    BudgetFileRegistry m_registry;
    FileMaintenance m_maintenance;
    bool m_passwordFailure = false;
    QString m_openedFileName;
};
