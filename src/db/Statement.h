#pragma once

#include "db/DbError.h"
#include "model/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

struct sqlite3_stmt;
class Connection;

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
    // The running total's scan reads its rows' values as the engine holds them.
    friend class RunningTotalScan;

    int requireColumn(const QString& name) const;    // throws DbError when absent
    int parameterIndex(const QString& name) const;   // 0 when absent
    int requireParameter(const QString& name) const; // throws DbError when absent
    void check(int rc) const;
    void readyToBind();

    Connection& m_connection;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_done = false;
    bool m_running = false;   // stepped at least once since the last reset
    qint64 m_totalBefore = 0; // the connection's total changes when this run started
    int m_changes = 0;        // rows changed by the last completed run
    // The names of the parameters without their ':', by index - 1, read once when the statement is prepared: a
    // bulk write binds millions of values by name. A parameter of another kind ("?", "@x") has an empty name.
    std::vector<QString> m_parameterNames;
    // Where the next name lookup starts: callers mostly bind in the statement's order.
    mutable std::size_t m_nextParameter = 0;
    // The UTF-8 of each bound text, by index - 1: the engine reads it in place until the parameter is bound again.
    std::vector<QByteArray> m_boundTexts;
};
