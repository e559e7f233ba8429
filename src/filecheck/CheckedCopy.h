#pragma once

#include "db/DbError.h"
#include "model/UserCancel.h"
#include "workfiles/WorkingNames.h"

class Connection;

#include <QString>

#include <functional>

// Told the share done, 0 to 100, now and then while a long file operation runs; returning false stops it.
using ProgressCallback = std::function<bool(int percent)>;

// The callback of one of parts equal steps of an operation whose whole progress goes to whole; none for none.
ProgressCallback ProgressPart(const ProgressCallback& whole, int part, int parts);

// How a finished copy takes its place.
enum class Publish {
    NewName, // the target must stay free until then: a file that appeared there meanwhile is never replaced
    Replace, // the target is replaced in one step: its path names the old or the new file at every moment
};

// Writes a compacted copy of the closed budget file source (opened with sourceKey) to target with targetKey:
// under the working name of target in target's folder first, then checked (it opens with targetKey, passes the
// engine's quick check and holds as many transactions as source), synced, and only then renamed to target.
// Nothing is left under the working name when it fails. Throws DbError (DamagedCopy when the check fails), or
// UserCancel when progress asked to stop.
void WriteCheckedCopy(const QString& source, const QString& sourceKey, const QString& target, const QString& targetKey,
                      Publish publish, const ProgressCallback& progress = {});

// Parts of every checked copy.
// Rows of the transactions table; -1 when the file has none.
qint64 TransactionCount(Connection& connection);
// The file starts as an unencrypted database does.
bool IsPlainDatabase(const QString& path);
// The working name of a copy to target, after the working files that ended processes left in target's folder
// are cleared; throws FileStepError when a file (or a link) already has it, as it may be the only copy of
// something and is the caller's to clear.
QString FreeWorkingName(const QString& target);
// Reports share to progress (which may stop it), then syncs the checked copy under its working name, gives it
// source's permissions and renames it to target.
void PublishCheckedCopy(const QString& working, const QString& source, const QString& target, Publish publish,
                        const ProgressCallback& progress, int share);

// A copy failed its check, or the engine found the source damaged while reading it.
class DamagedCopy : public DbError {
public:
    using DbError::DbError;
};
