#include "data/Tdm.h"

#include "data/CoreDialogs.h"
#include "filecheck/SafeUpgrade.h"
#include "model/Failure.h"
#include "schema/ApplicationSchema.h"
#include "settings/SettingsStore.h"
#include "text/SearchRules.h"

#include <QFileInfo>

#include <optional>

Tdm::Tdm(SettingsStore& settings, CoreDialogs& dialogs)
    // While the bases are built the object is no Tdm yet: each store gets the parts built before it by
    // conversion, never through a member call.
    : DataContext(settings, dialogs)
    , CategoryStore(static_cast<DataContext&>(*this))
    , TransactionStore(static_cast<DataContext&>(*this), static_cast<CategoryStore&>(*this))
    , MonthTotals(static_cast<DataContext&>(*this), static_cast<CategoryStore&>(*this))
    , ChartTotals(static_cast<DataContext&>(*this))
    , ScheduleEngine(static_cast<DataContext&>(*this), static_cast<CategoryStore&>(*this),
                     static_cast<TransactionStore&>(*this))
    , FileMaintenance(static_cast<DataContext&>(*this))
    , ImportStore(static_cast<DataContext&>(*this), static_cast<CategoryStore&>(*this))
    , m_registry(settings, BudgetFiles) {
    SetDamageHandler([this](const QString& damage) { ReopenForReading(damage); });
}

Tdm::~Tdm() {
    // The last backup of the run; a failure to record it must not end the program in a destructor.
    try {
        CloseDatabase();
        MakeBackup(false);
    } catch (const DbError& error) {
        dialogs().ShowMessage(error.message());
    }
}

bool Tdm::Start(const QString& requestedFile) {
    if (!requestedFile.isEmpty() && QFileInfo(requestedFile).isFile()) {
        LoadBudgetFiles();
        CurrentFile = RegisteredFile(requestedFile);
    } else {
        CurrentFile = ChooseStartupFile();
    }
    while (CurrentFile) {
        if (OpenStartupFile())
            return true;
        // The chosen file stays the default, so ending here would end every later start the same way: the
        // user picks, repairs or restores another file instead.
        TBudgetFile* chosen = dialogs().ShowFileManager(CurrentFile);
        CurrentFile = chosen;
        FilePassword.clear();
    }
    return false;
}

bool Tdm::OpenStartupFile() {
    try {
        OpenCurrentFile();
    } catch (const std::exception& error) {
        const auto* failure = dynamic_cast<const Failure*>(&error);
        dialogs().ShowMessage(failure ? failure->message() : QString::fromUtf8(error.what()));
        // Nothing of the failed opening is worth a backup.
        ClearModified();
        CloseDatabase();
        return false;
    }
    return IsConnected() || !m_passwordRefused;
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
        return dialogs().ShowFileManager(nullptr);

    TBudgetFile prepared;
    if (!dialogs().PrepareBudgetFile(prepared, 1))
        return nullptr;
    TBudgetFile* file = m_registry.Append(prepared.FileName, prepared.Alias);
    SaveBudgetFiles();
    WriteDefaultFile(file);
    return file;
}

void Tdm::OpenCurrentFile() {
    Connect();
    // The schedule-kind names, the category lists and the learned import patterns are reloaded here, whether or
    // not the file opened.
    LoadScheduleKindNames();
    RebuildCategoryLists();
    LoadImportPatterns();
}

void Tdm::Connect() {
    if (!CurrentFile)
        return;
    CloseDatabase();
    SetOpenedFileName(QString());
    ForgetSoundness();
    m_passwordFailure = false;
    if (!QFileInfo(CurrentFile->FileName).isFile())
        return;

    // A file just restored from a protected backup opens with the password already typed for that backup.
    if (FilePassword.isEmpty())
        FilePassword = TakeRestoredKey(CurrentFile->FileName);
    const FileOwner owner = BudgetFileOwner();
    bool adoptUnmarked = false;
    bool passwordTyped = false;
    m_passwordRefused = false;
    for (;;) {
        try {
            connection().open(CurrentFile->FileName, FilePassword, owner, adoptUnmarked);
            SetOpenedFileName(CurrentFile->FileName);
            m_passwordFailure = false;
            ClearModified();
            break;
        } catch (const PasswordFailure&) {
            m_passwordFailure = true;
            // A damaged encrypted file refuses every password too, so a second prompt says so.
            const std::optional<QString> password = dialogs().AskDatabasePassword(CurrentFile->FileName, passwordTyped);
            if (!password) {
                m_passwordRefused = passwordTyped;
                break;
            }
            FilePassword = *password;
            passwordTyped = true;
        } catch (const UnmarkedFile& error) {
            m_passwordFailure = false;
            if (!dialogs().Confirm(error.message() + QStringLiteral("; add the budget tables to it?")))
                break;
            adoptUnmarked = true;
        } catch (const DbError& error) {
            m_passwordFailure = false;
            dialogs().ShowMessage(error.message());
            break;
        }
    }
    try {
        CheckSchema();
    } catch (const DbError& error) {
        if (!dynamic_cast<const NewerBudget*>(&error) && !dynamic_cast<const FailedUpgrade*>(&error))
            throw;
        // Nothing of the refused opening is worth a backup.
        ClearModified();
        connection().close();
        dialogs().ShowMessage(error.message());
    }
    if (!IsConnected()) {
        ForgetFileData();
        return;
    }
    ForgetMonthSums();
    StartHistory();
}

void Tdm::ReopenForReading(const QString& damage) {
    if (!IsConnected())
        return;
    const QString path = connection().path();
    history().Clear();
    connection().close();
    try {
        connection().openReadOnly(path, FilePassword, BudgetFileOwner());
    } catch (const DbError&) {
        // Too damaged to be read again: the budget stays closed.
        ForgetFileData();
    }
    ForgetMonthSums();
    if (m_damageListener)
        m_damageListener(path, damage);
}

void Tdm::StartHistory() {
    try {
        history().Install(BudgetFileOwner().tables);
    } catch (const DbError&) {
        history().Clear();
    }
}

void Tdm::Undo() {
    history().Undo();
    ReloadAfterHistory();
}

void Tdm::Redo() {
    history().Redo();
    ReloadAfterHistory();
}

void Tdm::ReloadAfterHistory() {
    RebuildCategoryLists();
    LoadImportPatterns();
    RefreshScheduleList(0);
    RememberChange(0, -1);
}

void Tdm::ForgetFileData() {
    for (Dataset* list : {&quTransactions, &quCategories, &quTransCat, &quSchedule, &quNetIncome, &quRunTotalReport,
                          &quCategoriesReport})
        list->close();
    tmTransactions.close();
    MonthIncome = Money();
    MonthExpenses = Money();
    MonthNet = Money();
    RunningTotal = Money();
    RunningTotalPending = false;
    DailyTotals.Clear();
    ExpectedIncome = Money();
    ExpectedExpense = Money();
}

void Tdm::CheckSchema() {
    if (!IsConnected())
        return;
    // Older budgets carry no mark or version yet; from now on other programs' files and newer budgets can be told
    // apart from ours. The backup before an upgrade goes where the other backups go.
    LoadBackupSettings(false);
    UpgradeBudget(connection(), FilePassword, [this](const QString& path, int version) {
        return UpgradeBackupName(BackupSettings.Location, path, BackupSettings.Suffix, version);
    });
}

TBudgetFile* Tdm::RegisteredFile(const QString& path) {
    if (TBudgetFile* known = FindFileByName(path))
        return known;
    const QString base = QFileInfo(path).completeBaseName();
    QString alias = base;
    for (int number = 2; AliasInUse(alias); ++number)
        alias = base + QLatin1Char(' ') + QString::number(number);
    TBudgetFile* file = m_registry.Append(path, alias);
    SaveBudgetFiles();
    return file;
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
    if (!IsConnected())
        return;
    history().Clear();
    connection().close();
    MakeBackup(false);
}

bool Tdm::SaveDatabaseAs(const QString& path, const ProgressCallback& progress) {
    if (!IsConnected())
        return false;
    // The copy has the file's key, so the password stays known and the reopening asks for nothing.
    const bool copied = CopyDatabaseTo(path, progress);
    if (copied)
        continueOnCopy(path);
    OpenCurrentFile();
    return copied && IsConnected();
}

void Tdm::continueOnCopy(const QString& path) {
    SettingsStore::Batch batch(settings());
    // A registration of the file that the copy replaced would name the copy too: the replaced budget is in the
    // trash, and its registration goes with it.
    const QString copy = QFileInfo(path).canonicalFilePath();
    for (int position = BudgetFiles.Count() - 1; position >= 0; --position) {
        const TBudgetFile* file = BudgetFiles.Objects(position);
        if (file != CurrentFile && QFileInfo(file->FileName).canonicalFilePath() == copy)
            RemoveBudgetFile(position);
    }
    // As the user's own Save As: the next start opens the copy.
    CurrentFile->FileName = path;
    SaveBudgetFiles();
    WriteDefaultFile(CurrentFile);
    batch.commit();
}

void Tdm::LoadBudgetFiles() {
    const QString current = CurrentFileName();
    const bool hadCurrent = CurrentFile != nullptr;
    CurrentFile = nullptr;
    m_registry.LoadBudgetFiles();
    if (hadCurrent)
        CurrentFile = FindFileByName(current);
}

TBudgetFile* Tdm::AddBudgetFile(std::unique_ptr<TBudgetFile> file) {
    TBudgetFile* added = file.get();
    BudgetFiles.AddObject(added->Alias, file.release());
    SaveBudgetFiles();
    return added;
}

void Tdm::RemoveBudgetFile(int position) {
    if (position < 0 || position >= BudgetFiles.Count())
        return;
    TBudgetFile* file = BudgetFiles.Objects(position);
    SettingsStore::Batch batch(settings());
    if (IsDefaultFile(*file))
        WriteDefaultFile(nullptr);
    // The open file's registration goes away with its entry: close it rather than keep a released entry current.
    if (file == CurrentFile) {
        CloseDatabase();
        CurrentFile = nullptr;
    }
    BudgetFiles.Delete(position);
    SaveBudgetFiles();
    batch.commit();
}

void Tdm::SetSearchFilter(SearchList list, const QString& text) {
    QString& search = SearchTexts[size_t(list)];
    search = NormalizeSearchText(text);
    Dataset* const lists[] = {&tmTransactions, &quCategories, &quTransCat, &quSchedule};
    ApplySearchFilter(*lists[size_t(list)], search);
}
