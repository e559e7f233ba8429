#pragma once

#include <QString>
#include <QStringList>

// Clears from folder the working files (see WorkingNames.h) whose owning process has ended, and says so in the
// log; the files of a running process are never touched. A partial copy or journal is removed. A kept second
// name whose file has no other name (its owner ended after the replacement took the file's place) is what the
// operation would have put in the trash: it goes there under the aside name. A failure is logged and the file left.
// Returns the names cleared.
QStringList SweepStrays(const QString& folder);

// Sweeps the folder of the file at path.
QStringList SweepStraysBeside(const QString& path);
