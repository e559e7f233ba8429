#pragma once

#include "db/DbError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

// Who may own the files a connection opens: the application id they carry (PRAGMA application_id) and the
// tables, with their columns, that an unmarked file of theirs may hold.
struct FileOwner {
    qint32 applicationId = 0;
    QStringList tables;
    // The columns of each table, in the order of tables; its key column (the primary key) first.
    std::vector<QStringList> columns;
};

// One column as the engine declares it (PRAGMA table_info).
struct ColumnInfo {
    QString name;
    QString declaredType; // as written in CREATE TABLE, e.g. "TEXT(51)", "MONEY"
    bool primaryKey = false;
    bool autoIncrement = false; // INTEGER PRIMARY KEY AUTOINCREMENT
};

// One index (PRAGMA index_list / index_info). The primary key is reported as "PrimaryKey".
struct IndexInfo {
    QString name;
    QStringList columns;
};

// The one connection to a budget file, over SQLCipher. Keying follows the file format: sqlite3_key, then
// PRAGMA kdf_iter = 256000, before the first read.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing file. Throws PasswordFailure when the file is encrypted and the key is wrong or
    // missing, DamagedFile when it is a plain SQLite file the engine cannot read, DbError otherwise (also
    // for a file that does not exist, a folder, a read-only file or a file that is no database: open never
    // creates or changes one). A key given for a plain (unencrypted) file is ignored.
    void open(const QString& path, const QString& key);
    // The same, for a file that must belong to owner: a file marked with another application id throws
    // ForeignFile; an unmarked file holding a table that is not the owner's, a column the owner's table does not
    // have, or an owner's table without its key column as primary key throws UnmarkedFile unless adoptUnmarked.
    // Either refusal comes before anything is written to the file.
    void open(const QString& path, const QString& key, const FileOwner& owner, bool adoptUnmarked);
    // Opens an existing file of owner (refused as open refuses it, unmarked files included) for reading only:
    // nothing is written to it or beside it, not even a change of its journal mode; every statement that would
    // write to it fails with ReadOnlyBudget. A read-only file opens too.
    void openReadOnly(const QString& path, const QString& key, const FileOwner& owner);
    // The same, for salvaging a damaged file: a file cut short (its header counts more pages than it holds) opens
    // too, and its missing pages read as damaged.
    void openForSalvage(const QString& path, const QString& key, const FileOwner& owner);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    bool isReadOnly() const { return m_readOnly; }
    QString path() const { return m_path; }

    // Runs one or more statements without result rows; returns the rows changed by the last one.
    int execute(const QString& sql);
    qint64 lastInsertId() const;

    // Called after every statement that changed rows, with the number of rows changed.
    void setChangeListener(std::function<void(int)> listener) { m_changeListener = std::move(listener); }
    std::function<void(int)> changeListener() const { return m_changeListener; }

    // Calls proceed every steps engine instructions of a running statement; once it returns false the statement
    // stops with an interruption (IsInterruption). An empty proceed ends the calls. ProgressHandlerScope sets one
    // for a while.
    void setProgressHandler(int steps, std::function<bool()> proceed);

    // Makes the SQL function name() (no arguments) give what value gives when a statement calls it: an integer, or
    // NULL when it gives nothing. It only reads a value, so a view or trigger of the file that calls it changes
    // nothing. It lasts until the connection closes.
    void defineIntegerFunction(const QString& name, std::function<std::optional<qint64>()> value);

    void begin(); // BEGIN IMMEDIATE
    void commit();
    void rollback(); // does nothing when no transaction is active
    bool inTransaction() const;

    QStringList tableNames() const; // user tables, no sqlite_ tables
    // Table names match in any case; an unknown table has no columns and no indexes.
    std::vector<ColumnInfo> columns(const QString& table) const;
    // "PrimaryKey" first (when the table has one), then the other indexes by name; unique-constraint
    // indexes the engine made on its own are left out.
    std::vector<IndexInfo> indexes(const QString& table) const;

    // Writes a compacted copy of the open database into target (which must not exist) with the given key;
    // an empty key makes a plain copy. The copy keeps user_version and the application id. A partial target is removed
    // on failure. Not inside a transaction. The target is written without a journal and not synced: callers write
    // it under a working name, check it, sync it and only then rename it into place. proceed, when given, is
    // called now and then while the copy is written; returning false stops it (a DbError).
    void exportTo(const QString& target, const QString& key, const std::function<bool()>& proceed = {});

    // The application id of the open database, and marking it with one.
    qint32 applicationId() const;
    void setApplicationId(qint32 id);

    // Throws DbError when the file at path cannot be a budget to open: missing, a folder, read-only, in a folder
    // that cannot be written to, or holding no database. Reads only; a file that may be encrypted passes.
    static void checkBudgetFile(const QString& path);

    // Creates a new database file with no tables (an empty key: not encrypted), marked with the application
    // id. Fails when it exists. The file is written at once, so it is never zero-length.
    static void createEmpty(const QString& path, const QString& key = QString(), qint32 applicationId = 0);

private:
    // Statements run on the engine's handle and report the rows they changed.
    friend class Statement;
    sqlite3* handle() const { return m_db; }
    void notifyChanged(int rows);

    enum class Access { ReadWrite, ReadOnly, Salvage };
    void openChecked(const QString& path, const QString& key, const FileOwner* owner, bool adoptUnmarked,
                     Access access);

    sqlite3* m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
    std::function<void(int)> m_changeListener;
    std::function<bool()> m_progress;
    // The values of the functions defined with defineIntegerFunction, at stable addresses for the engine.
    std::vector<std::unique_ptr<std::function<std::optional<qint64>()>>> m_integerFunctions;
};
