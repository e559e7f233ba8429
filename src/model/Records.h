#pragma once

#include "model/Money.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <deque>

// Plain records carried between the data module and the windows. Every field is zero or empty when a record
// is created. The column "typeid" is the field typeId, since typeid is a C++ keyword.

class TCategory {
public:
    int catid = 0; // 0 for the placeholder "Unknown", -1 for "Add new..."
    QString name;
    int typeId = 0;        // 1 expense, 2 income
    quint32 color = 0;     // 0x00BBGGRR or a system colour (Colors.h)
    quint32 backcolor = 0; // 0x00BBGGRR or a system colour (Colors.h)
};

// What a transaction and a schedule share. A TSchedule keeps its atid and tnext in id and date; tell the two
// apart with dynamic_cast.
class TBaseTransaction {
public:
    virtual ~TBaseTransaction() = default;

    int id = 0;
    QDate date;     // null when missing
    int typeId = 0; // 1 expense (outflow), 2 income (inflow), 3 refund (inflow)
    Money inflow;   // exact, as stored
    Money outflow;
    int catid = 0;
    QString notes;
};

// A transaction, a due occurrence of a schedule, or a statement entry being imported.
class TTransaction : public TBaseTransaction {
public:
    int atid = 0;             // the schedule that produced it; 0 when none
    int stype = 0;            // kind of that schedule, to advance it when the occurrence is approved
    QString reference;        // the statement's transaction id of an imported transaction
    QString account;          // account id of the statement the entry came from
    quint8 statementKind = 0; // 0 none, 1 bank statement, 2 credit-card statement
    int importState = 0;      // 0 not set, 1 already in the database, 2 new
    int statementLine = 0;    // the line of the statement file where the entry's block starts
    QString unreadable;       // why the statement entry cannot be imported (its date or amount); empty when it can
    QString categoryName;     // the category the statement names for the entry (QIF L); empty when none
    int splitParts = 0;       // the parts of a split the statement wrote, read as one entry with the whole amount
};

// A recurring transaction: id is its atid, date its next due day.
class TSchedule : public TBaseTransaction {
public:
    QDate tend; // last possible due day; null when the schedule has no end
    int stype = 0;
    bool hold = false; // occurrences wait for the user's approval
};

class TBudgetFile {
public:
    QString FileName;
    QString Alias;
};

// The money of one day of the shown period. Sums are exact.
class TDailyTotal {
public:
    int day = 0; // 1..31
    Money income;
    Money expenses;
    Money refunds;
};

// Per-day totals in the order of creation. Items stay where they are when more are added.
class TDailyTotals {
public:
    // Appends an item for the day with zero sums.
    TDailyTotal& Add(int day);
    // The first item for the day, or nullptr.
    TDailyTotal* Find(int day);
    const TDailyTotal* Find(int day) const;
    void Clear() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    TDailyTotal& Items(int index) { return m_items.at(static_cast<size_t>(index)); }
    const TDailyTotal& Items(int index) const { return m_items.at(static_cast<size_t>(index)); }

private:
    std::deque<TDailyTotal> m_items;
};

// A learned rule: statement text containing pattern belongs to the category. Mirrors a row of catimle.
class TCategoryImportPattern {
public:
    int cilid = 0; // 0 until stored
    quint8 patterntype = 0;
    QString pattern; // trimmed, upper case
    int catid = 0;
};

// Learned patterns in the order of creation, which is also the matching order. Items stay where they are
// when more are added.
class TCategoryImportPatterns {
public:
    // Appends an item with cilid 0, patterntype 1, an empty pattern and catid 0.
    TCategoryImportPattern& Add();
    void Clear() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    TCategoryImportPattern& Items(int index) { return m_items.at(static_cast<size_t>(index)); }
    const TCategoryImportPattern& Items(int index) const { return m_items.at(static_cast<size_t>(index)); }

private:
    std::deque<TCategoryImportPattern> m_items;
};
