#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// The per-user settings file tallyvine.ini. A setting is addressed by a path whose parts are separated by "\":
// the last part is the key, the parts before it name the section ("BudgetFile\0\FileName" is the key FileName
// of the section "BudgetFile\0"); a path without a section goes to the section "DM". Leading separators are
// ignored. Values are UTF-8 text; booleans are "TRUE"/"FALSE", integers decimal. Every value, section and key
// is one line of the file: line breaks in a value are stored as blanks, and a write to a section or key whose
// name holds one is refused with DbError.
//
// The whole file is held in memory and rewritten atomically after every change, or once at the end of a Batch,
// keeping every section and key the program does not know of. A failed write throws DbError with the system's
// message and leaves the previous file whole.
class SettingsStore {
public:
    // The writes of one operation, saved together: while a batch is open, writes change the settings in memory
    // only, and committing the outermost batch saves them all at once (throwing DbError when that fails).
    // Batches nest. A batch left without commit, by a failure on the way, saves nothing: the file keeps its
    // previous contents, and the writes made so far go with the next save.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void commit();

    private:
        SettingsStore& m_store;
    };

    explicit SettingsStore(const QString& filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // tallyvine.ini in the application's configuration folder (on Linux ~/.config/tallyvine/ when the
    // application name is "tallyvine" and no organisation is set).
    static QString defaultPath();

    QString filePath() const { return m_filePath; }

    // A file that could not be read whole (a NUL byte, a line that is no setting) is kept unchanged beside it as
    // tallyvine.ini.unreadable-DATE before anything is written; the settings that could be read are used. The
    // copy's path, empty when the file was read whole; and what the user is told about it, empty when nothing.
    QString keptAside() const { return m_keptAside; }
    QString UnreadableNote() const;

    // The text as a value holding it reads back: each line break (CR LF, CR or LF) becomes a blank.
    static QString OneLine(const QString& text);

    bool ValueExists(const QString& path) const;
    void DeleteValue(const QString& path);

    QString ReadString(const QString& path, const QString& defaultValue = QString()) const;
    void WriteString(const QString& path, const QString& value);

    // A stored empty value reads as 0; a value that is not a decimal integer reads as the default.
    int ReadInteger(const QString& path, int defaultValue = 0) const;
    void WriteInteger(const QString& path, int value);

    // "TRUE", "YES", "Y" read as true and "FALSE", "NO", "N" as false, in any letter case; anything else
    // reads as the default.
    bool ReadBool(const QString& path, bool defaultValue = false) const;
    void WriteBool(const QString& path, bool value);

    // A list lives in the section named by its whole path: Count, then Item0, Item1, ... in order. Items are
    // read up to the last one stored below Count, so a Count far beyond them costs nothing; an item missing
    // before it reads as empty.
    QStringList ReadStringList(const QString& path) const;
    // Item keys beyond the new count are deleted, so a shorter list leaves nothing stale behind.
    void WriteStringList(const QString& path, const QStringList& list);

    // The numbers n below limit, ascending, for which the section "<path>\<n>" is stored (n in decimal, as the
    // program writes it). A list kept as numbered sections is read through these, never by counting up to a
    // stored count that may be far beyond them.
    QList<int> NumberedSections(const QString& path, int limit) const;

    // The names of the sections one level below path ("A" and "B" for "path\A" and "path\B"), as stored.
    QStringList SubSections(const QString& path) const;
    // Deletes the section named by the whole path with every key in it.
    void DeleteSection(const QString& path);

private:
    class Ini;
    // Saves at once unless a batch is open.
    void changed();
    void save();

    QString m_filePath;
    QString m_keptAside;
    std::unique_ptr<Ini> m_ini;
    int m_openBatches = 0;
    bool m_unsaved = false;
};
