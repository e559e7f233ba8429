#include "data/Tdm.h"

#include "data/CoreDialogs.h"
#include "data/RunningTotalCache.h"
#include "settings/SettingsStore.h"
#include "schema/ApplicationSchema.h"
#include "schema/SQLiteDBSchema.h"

#include <QFileInfo>

#include <optional>

Tdm::Tdm(SettingsStore& settings, CoreDialogs& dialogs)
    : TransactionStore(*this)
    , CategoryStore(*this)
    , MonthTotals(*this)
    , ScheduleEngine(*this)
    , m_settings(settings)
    , m_dialogs(dialogs)
    , m_registry(settings, BudgetFiles)
    , m_maintenance(*this) {
    m_connection.setChangeListener([this](int rows) {
        if (rows > 0)
            Modified = true;
    });
}

Tdm::~Tdm() {
    // The last backup of the run; a failure to record it must not end the program in a destructor.
    try {
        CloseDatabase();
        MakeBackup(false);
    } catch (const DbError& error) {
        m_dialogs.ShowMessage(error.message());
    }
}

bool Tdm::Start() {
    CurrentFile = ChooseStartupFile();
    if (!CurrentFile)
        return false;
    OpenCurrentFile();
    return true;
}

TBudgetFile* Tdm::ChooseStartupFile() {
    const QString defaultPath = ReadDefaultFile();
    LoadBudgetFiles();

    if (!defaultPath.isEmpty() && QFileInfo(defaultPath).isFile()) {
        TBudgetFile* file = FindFileByName(defaultPath);
        if (!file) {
            file = m_registry.Append(defaultPath, DefaultAlias());
            SaveBudgetFiles();
        }
        return file;
    }

    if (BudgetFiles.Count() > 0)
        return m_dialogs.ShowFileManager(nullptr);

    TBudgetFile prepared;
    if (!m_dialogs.PrepareBudgetFile(prepared, 1))
        return nullptr;
    TBudgetFile* file = m_registry.Append(prepared.FileName, prepared.Alias);
    SaveBudgetFiles();
    WriteDefaultFile(file);
    return file;
}

void Tdm::OpenCurrentFile() {
    Connect();
    // The schedule-kind names and the category lists are reloaded here, whether or not the file opened.
    LoadScheduleKindNames();
    RebuildCategoryLists();
}

void Tdm::Connect() {
    if (!CurrentFile)
        return;
    CloseDatabase();
    m_openedFileName.clear();
    m_passwordFailure = false;
    if (!QFileInfo(CurrentFile->FileName).isFile())
        return;

    for (;;) {
        try {
            m_connection.open(CurrentFile->FileName, FilePassword);
            m_openedFileName = CurrentFile->FileName;
            m_passwordFailure = false;
            Modified = false;
            break;
        } catch (const PasswordFailure&) {
            m_passwordFailure = true;
            const std::optional<QString> password = m_dialogs.AskDatabasePassword();
            if (!password)
                break;
            FilePassword = *password;
        } catch (const DbError& error) {
            m_passwordFailure = false;
            m_dialogs.ShowMessage(error.message());
            break;
        }
    }
    CheckSchema();
    if (!IsConnected())
        return;
    try {
        RunningTotalCache::Install(m_connection);
    } catch (const DbError&) {
        // The cache only speeds up the running total, which reads the table itself without it; a file whose
        // tables could not be brought up to date must still get its lists loaded.
    }
}

void Tdm::CheckSchema() {
    if (!IsConnected())
        return;
    const TApplicationSchema expected;
    TSQLiteDBSchema(m_connection).Upgrade(expected);
}

bool Tdm::SwitchToFile(TBudgetFile* file) {
    // The file being left is closed (and backed up) before CurrentFile names the new one.
    CloseDatabase();
    CurrentFile = file;
    SaveBudgetFiles();
    FilePassword.clear();
    OpenCurrentFile();
    return IsConnected();
}

void Tdm::CloseDatabase() {
    if (!m_connection.isOpen())
        return;
    m_connection.close();
    MakeBackup(false);
}

void Tdm::LoadBudgetFiles() {
    const QString current = CurrentFileName();
    const bool hadCurrent = CurrentFile != nullptr;
    CurrentFile = nullptr;
    m_registry.LoadBudgetFiles();
    if (hadCurrent)
        CurrentFile = FindFileByName(current);
}
