#pragma once

#include "filecheck/CheckedCopy.h"

#include <QString>

// Writes a backup of the closed budget file source (opened with key) to target, which must stay free, byte for
// byte: under the working name of target in target's folder first, while a read lock on source keeps every writer
// out and the engine's quick check runs over source on this thread. The backup is published only when source
// passed that check, the copy reads back equal to source (so it passes the check too), and it opens with key and
// holds as many transactions as source; it is synced first. Nothing is left under the working name when it fails.
// Throws DbError (FileStepError for a step of the files, DamagedCopy when the check fails), or UserCancel when
// progress asked to stop.
void WriteCheckedBackup(const QString& source, const QString& key, const QString& target,
                        const ProgressCallback& progress = {});
