#pragma once

#include <QString>

// The QIF and CAMT.053 readers: a generated file of each kind with the number of entries, read through the program's
// statement reading (its kind told by its content) against cat of the same file. Prints figure lines and works in
// folder.
void runStatementReadersBench(const QString& folder, int entries);
