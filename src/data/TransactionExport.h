#pragma once

#include <QDate>

class Connection;
class QTextStream;

enum class ExportFormat {
    // A plain-text accounting journal as hledger and ledger read it: each transaction moves its amount between
    // assets:budget and the account of its category, expenses:<name> or income:<name>.
    Journal,
    // One line per transaction under a header: id, date, category, type, inflow, outflow, notes, reference.
    Csv,
};

// Writes the budget's transactions dated from..to (both days included; a null date leaves that side open) by
// date, then in the order they were entered, with exact amounts. Returns how many were written. Throws DbError,
// also for a transaction whose date cannot be read.
int ExportTransactions(Connection& connection, ExportFormat format, const QDate& from, const QDate& to,
                       QTextStream& out);
