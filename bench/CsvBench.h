#pragma once

#include <QString>

// The CSV reader on a generated bank export of entries (semicolons, decimal commas, lines before the table), read as
// the command line reads it with --map (the dialect and the formats detected, then every row read) against cat of
// the same file, taken in turns. Prints figure lines and works in folder.
void runCsvBench(const QString& folder, int entries);
