#pragma once

#include "filecheck/CheckedCopy.h"

#include <QString>
#include <QStringList>

#include <optional>

class DataContext;

// Where automatic and requested backups go, and how many older ones are kept.
struct TBackupSettings {
    QString Location;  // folder with a trailing separator
    QString Suffix;    // between the file name and the time stamp
    int Histories = 0; // older backups kept besides the newest one
};

// Whole-file operations of the data module: backups with their history, compacting, restoring, copies,
// password changes and new files. Works on the open file of the context (current file, password, Modified, the
// registered files) and its connection, and keeps the backup settings.
//
// Every operation that replaces or adds a budget file writes it complete under a working name first, checks it
// and renames it into place, so the budget's path names the old or the new complete file at every moment. Each
// one closes the connection (backing a change up first) and leaves it closed: the caller reopens the file with
// OpenCurrentFile. A failure is shown through the dialogs in a sentence that names the file and the operation,
// and gives false; a stop asked for by the progress callback gives false and shows nothing.
class FileMaintenance {
public:
    explicit FileMaintenance(DataContext& context);
    virtual ~FileMaintenance() = default;
    FileMaintenance(const FileMaintenance&) = delete;
    FileMaintenance& operator=(const FileMaintenance&) = delete;

    TBackupSettings BackupSettings;
    // The user has confirmed backup settings (a stored non-empty location, or settings saved).
    bool BackupConfigured = false;

    // Reads the backup settings once per run unless forced. An unset location is the folder of the open budget,
    // also after switching to another budget, until a location is saved or set.
    void LoadBackupSettings(bool force);
    void SaveBackupSettings();

    // "History Copies:" as typed: a decimal number, or 1 when the text is not one.
    static int HistoriesFromText(const QString& text);

    // Backs the current file up when forced or when it changed since the last connection or backup: closes
    // the connection, writes a checked copy with the file's key, records it last in the file's history and
    // only then trims the history to Histories older backups. A backup that cannot be written or fails its
    // check is reported and leaves the history and every older backup as they were. True when a backup was
    // written.
    bool MakeBackup(bool force, const ProgressCallback& progress = {});

    // A checked copy of source at target (which must not exist), byte for byte, so it keeps the file's
    // password. Failures are shown and give false.
    bool CompactCopy(const QString& source, const QString& target, const ProgressCallback& progress = {});

    // Compacts the open file in place (through the working name budget.~tvdb). False when not connected.
    bool CompactDatabase(const ProgressCallback& progress = {});

    // Puts a copy of the backup at target; the file that was there goes to the desktop's trash. The backup is only
    // copied: the copy is opened (for reading) with FilePassword first, then with the passwords the user types;
    // when the user cancels, or the copy does not pass the check, nothing changes and the open file stays open. When
    // target is the current file, FilePassword becomes the backup's password; otherwise the password is kept for the
    // first opening of target (TakeRestoredKey).
    bool RestoreDatabase(const QString& backup, const QString& target, const ProgressCallback& progress = {});
    // The password of the backup that was last restored at path when path was not the open file, so that
    // opening the restored file does not ask again; forgotten once taken. Empty for every other file.
    QString TakeRestoredKey(const QString& path);

    // A checked copy of the open file at path, with its key; a file that was at path goes to the desktop's
    // trash. Leaves the current file as it was (the data module then continues on the copy). The open file's own
    // path is refused with a message.
    bool CopyDatabaseTo(const QString& path, const ProgressCallback& progress = {});

    // Saves every row of the open, damaged budget that still reads into a new budget at target (which must not
    // exist) with the budget's key; the budget itself is only read. One line per table of what was saved and what
    // could not be read; nothing, after the failure was shown, when the new budget could not be written.
    std::optional<QStringList> RepairDatabase(const QString& target);

    // Adds, changes or removes (an empty password) the open file's password: backs the file up with its old
    // password, re-encrypts it into a checked copy and renames that over the file, then gives every backup in the
    // file's history the new password the same way, the backup made just before the change last. A backup that
    // cannot take it stays as it was, and so does the one made before the change; the user is told which. False
    // when not connected or when the file kept its password. FilePassword becomes the new password.
    bool SetDatabasePassword(const QString& password, const ProgressCallback& progress = {});

    // A new budget file without password. Without starter categories it has no tables yet (the first connection
    // makes them); with them it has its tables and the common household categories (StarterCategories).
    // Failures are shown and give false; a file left half made is removed.
    bool CreateDatabase(const QString& path, bool starterCategories = false);

    // <Location><name of source without folder and extension><Suffix>_yyyyMMdd_HHmmss.tvdb, with "_1", "_2",
    // ... before the extension while that name is taken.
    QString BackupFileName(const QString& source) const;

    // The settings path of the backup history kept for the alias, one per alias in any letter case.
    static QString HistoryPath(const QString& alias);
    // Where earlier versions kept it, in a section that aliases differing only in letter case shared; read while
    // the alias has no history of its own yet.
    static QString EarlierHistoryPath(const QString& alias);

private:
    // The file the connection opened last, or the current file before any was opened.
    QString openBudgetName() const;
    // The path names the file being backed up, the current file or a registered budget.
    bool isBudgetInUse(const QString& path, const QString& source) const;
    // Closes the connection; a change since the last backup is backed up, and when forced the file is backed up
    // even without one. False when that backup failed.
    bool closeWithBackup(bool force = false);
    // The key the open file's copies get: none for a plain file, whatever password is remembered for it.
    QString copyKey(const QString& path) const;
    // Shows the failure in a sentence that starts with what failed ("The backup of home.tvdb to /b could not be
    // written"); damage is said plainly, with the way back to a backup.
    void showFailure(const QString& what, const QString& budget, const DbError& error);
    // Moves leftovers of an earlier, broken-off operation out of the working names of path.
    void clearWorkingNames(const QString& path);
    // Moves the file that Save As replaced at path, still held under the second name replaced, to the trash;
    // when that fails the user is told where it is kept.
    void trashReplacedFile(const QString& replaced, const QString& path);
    QString currentAlias() const;
    // The backups kept for the current file, oldest first.
    QStringList readHistory() const;
    void writeHistory(const QStringList& history);
    // Re-encrypts the listed backups of budget from oldKey to newKey through checked copies: the newest (the
    // backup made just before the change) last, and only when all the others took the new key. Backups that are
    // gone or have become budgets in use are left alone; those that keep the old key are named to the user.
    void rekeyBackups(const QString& budget, const QStringList& backups, const QString& oldKey, const QString& newKey,
                      const ProgressCallback& progress);
    // Re-encrypts one backup in place; nothing to do when it already has newKey. Throws DbError.
    void rekeyBackup(const QString& backup, const QString& oldKey, const QString& newKey,
                     const ProgressCallback& progress);
    // The key that opens the copy of the backup (FilePassword first, then what the user types for the backup), once
    // the copy passes the check; nothing when cancelled. Throws DamagedCopy when the check fails.
    std::optional<QString> backupKey(const QString& copy, const QString& backup);

    DataContext& m_ctx;
    bool m_settingsLoaded = false;
    // The budget's folder that stands for a location not stored; nothing once a location is stored.
    std::optional<QString> m_defaultLocation;
    // The backup being restored, which no trimming of the history removes.
    QString m_restoredBackup;
    // A file restored beside the open one and the password of its backup, until that file is opened.
    QString m_restoredTarget;
    QString m_restoredKey;
};
