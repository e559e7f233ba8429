#pragma once

#include "db/Connection.h"

#include <QString>

struct sqlite3;

// Whether the file open on db may be opened for owner: it carries the owner's application id, or no id and only
// tables of the owner's shape (each one of the owner's tables, with none but its columns and its key column as
// primary key), or no tables at all. Throws ForeignFile for another program's mark and UnmarkedFile for other
// tables (unless adoptUnmarked); returns the engine's code of a failed read. Reads only.
int CheckFileOwner(sqlite3* db, const QString& shown, const FileOwner& owner, bool adoptUnmarked);
