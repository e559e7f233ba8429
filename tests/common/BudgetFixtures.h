#pragma once

#include <QByteArray>
#include <QString>

namespace BudgetFixtures {

// A budget file with every table of the program, marked as the program marks it, encrypted when password is not
// empty.
void createBudget(const QString& path, const QString& password = QString());

// Whole-file helpers for comparing bytes before and after an operation; writing creates the folder.
QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// A plain budget as earlier versions wrote it: unmarked, without a version, its transactions table without the
// reference and account columns and no table of learned patterns; it holds two transactions and a monthly schedule
// ("Rent") due a week ago.
void createOlderBudget(const QString& path);

// Fills a table of the plain budget with a few hundred rows and overwrites one of their pages: the budget still opens
// and its own tables read, but the engine's check finds damage.
void damageBudget(const QString& path);

// The plain budget as a program that switched it to WAL mode and ended without closing leaves it: at copy, with a
// new transaction (15 January 2024, 12.50 out, "Only in the log") only in the log file beside it (copy + "-wal").
void copyLeftInWalMode(const QString& budget, const QString& copy);

// True when the file opens with the password and holds the program's tables.
bool opensWith(const QString& path, const QString& password);

} // namespace BudgetFixtures
