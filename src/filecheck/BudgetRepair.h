#pragma once

#include "db/DbError.h"

#include <QString>
#include <QtGlobal>

#include <utility>
#include <vector>

// What the repair saved of one table of a damaged budget.
struct TableSalvage {
    QString table;
    qint64 saved = 0;
    // The key ranges (first, last, both included) in which no row could be read; the smallest and the largest key
    // stand for "from the start" and "to the end".
    std::vector<std::pair<qint64, qint64>> lost;
    // The table could not be read at all.
    bool unreadable = false;
};

// Reads every readable row of the program's tables in the damaged budget at source (opened for reading only, with
// key), table by table and row by row, skipping the pages that cannot be read, into a new budget at target (which must
// not exist) with the same key. The new budget is written under a working name, checked (it opens, passes the
// engine's check and holds every saved row) and synced before it takes its name. The damaged file is never written.
// Throws DbError when the damaged file does not open or the new one cannot be written.
std::vector<TableSalvage> RepairBudget(const QString& source, const QString& key, const QString& target);

// "transactions: 940 rows saved; rows with keys from 101 to 160 could not be read", one line per table.
QString SalvageLine(const TableSalvage& salvage);
