/*
 * Decides whether a DbError means a full disk, and words the message the user then sees.
 */
#include "db/DiskFull.h"

#include "db/FileSteps.h"

#include <QDir>

#include <cerrno>

#include <sqlite3.h>

bool IsDiskFull(const DbError& error) {
    if (dynamic_cast<const DiskFull*>(&error))
        return true;
    // A file step carries the system's error number, the engine its own result code.
    if (dynamic_cast<const FileStepError*>(&error))
        return error.code() == ENOSPC || error.code() == EDQUOT;
    // Extended result codes keep the primary code in the low byte, so every SQLITE_FULL variant
    // matches.
    return (error.code() & 0xff) == SQLITE_FULL;
}

QString DiskFullMessage(const QString& what, const QString& folder) {
    if (folder.isEmpty())
        return QStringLiteral("%1: the disk is full. Make room on it and try again.").arg(what);
    return QStringLiteral("%1: the disk is full where \"%2\" is. Make room on it and try again.")
        .arg(what, QDir::toNativeSeparators(folder));
}
