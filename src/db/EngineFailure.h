#pragma once

#include "db/DbError.h"

#include <QString>

// Throws the engine's failure rc on the budget file at path: FileInUse, in plain words, when another program
// holds the file locked for longer than the connection waits; ReadOnlyBudget, in plain words, for a write to a file
// opened for reading; otherwise a DbError with the engine's own message.
[[noreturn]] void ThrowEngineFailure(const QString& message, int rc, const QString& path);

// The engine found the file damaged, or it is no database.
bool IsDamage(const DbError& error);
// A statement stopped because its progress handler asked it to.
bool IsInterruption(const DbError& error);
