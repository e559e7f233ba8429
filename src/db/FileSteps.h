#pragma once

#include "db/DbError.h"

#include <QString>

#include <functional>

// The file operations that whole-file maintenance (backups, compacting, restoring, copies, password changes) is
// built from. Each one first asks the failure hook, so a test can fail any single step the way a full disk or a
// vanished folder would, and can look at the files between any two steps. Failures throw FileStepError.
namespace FileSteps {

enum class Step { Create, Export, Copy, Sync, Link, Rename, Remove, Trash };

// Called before every step with the path it works on; returning true makes the step fail. Tests only: the
// program runs without a hook.
using FailureHook = std::function<bool(Step step, const QString& path)>;
void setFailureHook(FailureHook hook);

// Fails with the injected failure when the hook asks for it.
void enter(Step step, const QString& path);

// Creates an empty file; never replaces one.
void createNew(const QString& path);
// Copies from into a new file to, never over an existing file.
void copyNew(const QString& from, const QString& to);
// Writes the file's data to the disk, so a rename that follows never publishes a file still in the cache.
void syncFile(const QString& path);
// Puts from in place of to in one step: to names either its old or its new file at every moment.
void renameOver(const QString& from, const QString& to);
// Renames from to to, failing when to exists rather than replacing it.
void renameNew(const QString& from, const QString& to);
// A second name for the file, sharing its data (a copy where the file system has no hard links).
void linkNew(const QString& path, const QString& secondName);
// Removes a file; a missing one is no failure.
void removeFile(const QString& path);
// Moves the file to the desktop's trash, where the user can take it back; returns its path in the trash.
QString moveToTrash(const QString& path);

} // namespace FileSteps

// A failed file step; the message is the system's reason alone ("No such file or directory"), for the caller
// to put into a sentence that names the file and the operation.
class FileStepError : public DbError {
public:
    using DbError::DbError;
};
