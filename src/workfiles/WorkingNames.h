#pragma once

#include "workfiles/ProcessStamp.h"

#include <QString>

#include <optional>

// The names a file operation writes under beside the file it makes or replaces. Those it works under carry the
// stamp of the process that owns them, so that a later run can tell the files of a process that is gone (and
// clear them) from those of one still at work.

// The aside name of path: budget.tvdb becomes budget.~tvdb, a name without extension gets ".~". A replaced
// budget goes to the trash under it; earlier versions worked under it and under the staging name (the aside name
// followed by "_") without a stamp.
QString AsideName(const QString& path);
QString StagingName(const QString& path);

// A copy being written to become path or to take its place: budget.~tvdb.4711-88231.
QString WorkingName(const QString& path);
// A second name of the file at path, kept until its replacement is in place: budget.~tvdb_.4711-88231.
QString KeptName(const QString& path);
// A new budget while its tables are made: budget.tvdb.creating.4711-88231.
QString CreatingName(const QString& path);

// What a stamped working name says of its file.
struct WorkingFile {
    enum class Kind {
        Copy,     // a partial copy, or a new budget not yet published
        Kept,     // a second name of a file being replaced
        Companion // the engine's journal of a working file
    };
    Kind kind = Kind::Copy;
    ProcessStamp owner;
    // Where a kept file goes to the trash: the aside name of the file it was kept for.
    QString trashName;
};

// The working file that fileName (a name without folder) is, none when it is no stamped working name.
std::optional<WorkingFile> ReadWorkingName(const QString& fileName);
