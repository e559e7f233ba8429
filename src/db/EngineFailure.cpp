/*
 * Maps engine result codes onto the budget's exception types, and tests caught errors for damage
 * or interruption, each by the primary code in the low byte of the code.
 */
#include "db/EngineFailure.h"

#include <QDir>

#include <sqlite3.h>

void ThrowEngineFailure(const QString& message, int rc, const QString& path) {
    // With a path the message reads The budget file "/b.db" is ...; without one it reads The
    // budget file is ....
    const QString file = path.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(QDir::toNativeSeparators(path));
    // Only a connection opened for reading refuses to write: budgets opened for writing must be writable files.
    if ((rc & 0xff) == SQLITE_READONLY)
        throw ReadOnlyBudget(
            QStringLiteral("The budget file%1 is open for reading only, so nothing was changed.").arg(file), rc);
    // Read-only is checked first; any code other than busy keeps the engine's own message.
    if ((rc & 0xff) != SQLITE_BUSY)
        throw DbError(message, rc);
    throw FileInUse(QStringLiteral("The budget file%1 is in use by another program. Please try again when that "
                                   "program has finished with it.")
                        .arg(file),
                    rc);
}

bool IsDamage(const DbError& error) {
    const int code = error.code() & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

bool IsInterruption(const DbError& error) {
    return (error.code() & 0xff) == SQLITE_INTERRUPT;
}
