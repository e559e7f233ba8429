#pragma once

#include "db/Connection.h"
#include "history/ChangeHistory.h"
#include "model/Records.h"
#include "model/UniStringList.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>

class CoreDialogs;
class SettingsStore;

// The lists a search box filters, in the order of their search texts.
enum class SearchList { Transactions, CategoryTotals, CategoryTransactions, Schedules };
constexpr int SearchListCount = 4;

// What every store of the data module shares: the connection to the open budget file and which file that is,
// the modified mark, the shown period, the search texts, the dialogs and the settings. The data module
// creates it first and hands it to each store; the settings store and the dialogs must outlive it.
class DataContext {
public:
    DataContext(SettingsStore& settings, CoreDialogs& dialogs);
    DataContext(const DataContext&) = delete;
    DataContext& operator=(const DataContext&) = delete;

    Connection& connection() { return m_connection; }
    const Connection& connection() const { return m_connection; }
    bool IsConnected() const { return m_connection.isOpen(); }
    // The undo and redo history of the open file; every change the user makes runs inside one of its steps.
    ChangeHistory& history() { return m_history; }
    const ChangeHistory& history() const { return m_history; }
    SettingsStore& settings() { return m_settings; }
    CoreDialogs& dialogs() { return m_dialogs; }

    // The open database changed since connecting or since the last backup. Only the connection's change
    // listener sets it; connecting, a failed opening and backing up clear it.
    bool Modified() const { return m_modified; }
    void ClearModified() { m_modified = false; }

    // Whether the open file may be changed: false for a file open for reading only. Unless it passed since the
    // connection was made, the engine's check of the file runs first; damage it finds is reported (ReportDamage).
    bool MayChange();
    // Throws ReadOnlyBudget, in words that name the damage when there is one, unless MayChange().
    void CheckBeforeChanging();
    // The check of the file at path passed; told by the check on a worker thread, for the file open then.
    void SetCheckedSound(const QString& path);
    // Records the damage the check found in the open file and hands it to the damage handler, which reopens the
    // file for reading only.
    void ReportDamage(const QString& damage);
    // The damage found in the open file; empty while none was found.
    QString Damage() const { return m_damage; }
    void SetDamageHandler(std::function<void(const QString& damage)> handler) { m_damageHandler = std::move(handler); }
    // A new connection: whether it is sound is not known yet.
    void ForgetSoundness();

    // Registered budget files keyed by alias, in the order of the settings file.
    TUniStringList<TBudgetFile> BudgetFiles;
    // The open budget file; always an entry of BudgetFiles, or nullptr.
    TBudgetFile* CurrentFile = nullptr;
    // The password that opened CurrentFile; emptied at every switch.
    QString FilePassword;
    QString CurrentFileName() const { return CurrentFile ? CurrentFile->FileName : QString(); }
    // The file the connection opened last, kept after it closes: the file that a close-time backup copies,
    // even when the registration was edited to name another file in the meantime.
    QString OpenedFileName() const { return m_openedFileName; }
    void SetOpenedFileName(const QString& path) { m_openedFileName = path; }

    // First day of the shown period (inclusive) and the day after its last day (exclusive); null until set.
    QDate PeriodFrom;
    QDate PeriodTo;

    // Normalized search texts, one per SearchList.
    std::array<QString, SearchListCount> SearchTexts;
    const QString& SearchText(SearchList list) const { return SearchTexts[size_t(list)]; }

private:
    SettingsStore& m_settings;
    CoreDialogs& m_dialogs;
    Connection m_connection;
    ChangeHistory m_history{m_connection};
    QString m_openedFileName;
    bool m_modified = false;
    bool m_checkedSound = false;
    QString m_damage;
    std::function<void(const QString& damage)> m_damageHandler;
};
