#pragma once

#include "db/IntegrityCheck.h"

#include <QString>
#include <QStringList>

// What a look at a budget file found.
struct TBudgetCheck {
    QStringList Problems;     // the engine's findings, then the schema differences when asked for
    qint64 Transactions = -1; // rows of the transactions table; -1 when it has none
    bool Interrupted = false; // stopped to let a write of this program through; nothing was found yet
    bool IsSound() const { return Problems.isEmpty(); }
};

// Opens the file on a connection of its own (so it may run on a worker thread while the program's connection
// stays open), runs the engine's check and counts the transactions; with compareSchema also lists how its
// tables differ from the program's. Opens the file for reading only and changes nothing. Throws DbError
// (PasswordFailure, DamagedFile, ...) when the file does not open. It stops (Interrupted) when a write of this program
// waits for the file.
TBudgetCheck CheckBudgetFile(const QString& path, const QString& key, CheckDepth depth, bool compareSchema = false);
