#pragma once

#include <QString>
#include <QStringList>

class DataContext;

// Where automatic and requested backups go, and how many older ones are kept.
struct TBackupSettings {
    QString Location;  // folder with a trailing separator
    QString Suffix;    // between the file name and the time stamp
    int Histories = 0; // older backups kept besides the newest one
};

// Whole-file operations of the data module: backups with their history, compacted copies and new files.
// Works on the open file of the context (current file, password, Modified, the registered files) and its
// connection, and keeps the backup settings.
class FileMaintenance {
public:
    explicit FileMaintenance(DataContext& context);
    virtual ~FileMaintenance() = default;
    FileMaintenance(const FileMaintenance&) = delete;
    FileMaintenance& operator=(const FileMaintenance&) = delete;

    TBackupSettings BackupSettings;
    // The user has confirmed backup settings (a stored non-empty location, or settings saved).
    bool BackupConfigured = false;

    // Reads the backup settings once per run unless forced; an unset location defaults to the folder of the
    // file that is current at that moment.
    void LoadBackupSettings(bool force);
    void SaveBackupSettings();

    // Backs the current file up when forced or when it changed since the last connection or backup. Trims
    // the file's history to Histories entries first, closes the connection, copies, and records the new
    // backup last in the history. True when a backup was written.
    bool MakeBackup(bool force);

    // A compacted copy of source at target (which must not exist), keyed with the file password so the copy
    // keeps it. Engine failures are shown and give false.
    bool CompactCopy(const QString& source, const QString& target);

    // A new budget file without tables or password. Failures are shown and give false.
    bool CreateDatabase(const QString& path);

    // <Location><name of source without folder and extension><Suffix>_yyyyMMdd_HHmmss.tvdb, with "_1", "_2",
    // ... before the extension while that name is taken.
    QString BackupFileName(const QString& source) const;

    static QString HistoryPath(const QString& alias);

private:
    // The path names the file being backed up, the current file or a registered budget.
    bool isBudgetInUse(const QString& path, const QString& source) const;

    DataContext& m_ctx;
    bool m_settingsLoaded = false;
};
