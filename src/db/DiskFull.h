#pragma once

#include "db/DbError.h"

#include <QString>

// The failure is a full disk (or a used-up share of it): the engine's SQLITE_FULL, or a file step or copy that
// failed with ENOSPC or EDQUOT.
bool IsDiskFull(const DbError& error);

// What the user is told: "<what>: the disk is full where "<folder>" is. Make room on it and try again."
QString DiskFullMessage(const QString& what, const QString& folder);
