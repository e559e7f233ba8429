#pragma once

#include "data/DbError.h"
#include "model/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class Connection;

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

// A prepared statement with named parameters (":from_date"). Values are bound by kind: whole-day dates as
// ISO text, money as ten-thousandths, integers, text, NULL. Throws DbError with the engine's message.
class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool hasParameter(const QString& name) const;          // name with or without the leading ':'
    void bindDate(const QString& name, const QDate& date); // a null date binds NULL
    void bindMoney(const QString& name, Money amount);
    void bindInt(const QString& name, qint64 value);
    void bindText(const QString& name, const QString& text);
    void bindNull(const QString& name);
    // QDate, Money (registered metatype), integers, doubles (as money), strings, null QVariant.
    void bind(const QString& name, const QVariant& value);

    // Advances to the next row; false when done. Resets automatically before a new run after done.
    // Binding again after a run has started resets the statement first.
    bool step();
    // Runs to completion and returns the number of rows changed.
    int exec();
    void reset(); // keeps the bindings

    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString& name) const; // case-insensitive, -1 when absent
    bool isNull(int column) const;
    QVariant value(int column) const; // integer, double, text or null as stored
    qint64 integer(int column) const;
    QString text(int column) const;
    // Integer units; NULL reads as 0. A REAL or TEXT value (written by another tool) is read as an amount.
    Money money(int column) const;
    QDate date(int column) const; // ISO text, a time part is ignored; NULL reads as a null QDate

    bool isNull(const QString& name) const { return isNull(requireColumn(name)); }
    QVariant value(const QString& name) const { return value(requireColumn(name)); }
    qint64 integer(const QString& name) const { return integer(requireColumn(name)); }
    QString text(const QString& name) const { return text(requireColumn(name)); }
    Money money(const QString& name) const { return money(requireColumn(name)); }
    QDate date(const QString& name) const { return date(requireColumn(name)); }

private:
    int requireColumn(const QString& name) const; // throws DbError when absent
    int parameterIndex(const QString& name) const;
    void check(int rc) const;
    void readyToBind();

    Connection& m_connection;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_done = false;
    bool m_running = false;   // stepped at least once since the last reset
    qint64 m_totalBefore = 0; // the connection's total changes when this run started
    int m_changes = 0;        // rows changed by the last completed run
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
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // Runs one or more statements without result rows; returns the rows changed by the last one.
    int execute(const QString& sql);
    qint64 lastInsertId() const;

    // Called after every statement that changed rows, with the number of rows changed.
    void setChangeListener(std::function<void(int)> listener) { m_changeListener = std::move(listener); }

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
    // an empty key makes a plain copy. The copy keeps user_version. A partial target is removed on failure.
    // Not inside a transaction.
    void exportTo(const QString& target, const QString& key);

    // Creates a new database file with no tables (an empty key: not encrypted). Fails when it exists.
    // The file is written at once, so it is never zero-length.
    static void createEmpty(const QString& path, const QString& key = QString());

    // Adds, changes or removes the key of a closed file: re-encrypts into a new file beside it and renames
    // that over the original, so the file is either wholly old or wholly new. The caller makes the backup.
    static void rekeyFile(const QString& path, const QString& oldKey, const QString& newKey);

    sqlite3* handle() const { return m_db; }
    void notifyChanged(int rows);

private:
    sqlite3* m_db = nullptr;
    QString m_path;
    std::function<void(int)> m_changeListener;
};

// Releases or rolls back a transaction unless committed.
class TransactionGuard {
public:
    explicit TransactionGuard(Connection& connection)
        : m_connection(connection) {
        m_connection.begin();
    }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    ~TransactionGuard() {
        if (m_committed)
            return;
        // Runs while an exception unwinds: a failed rollback must not end the program.
        try {
            m_connection.rollback();
        } catch (...) {
        }
    }
    void commit() {
        m_connection.commit();
        m_committed = true;
    }

private:
    Connection& m_connection;
    bool m_committed = false;
};
