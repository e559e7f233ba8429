#pragma once

#include <QString>

// Milliseconds (median of repeated runs) of a start-up whose settings file registers count budget files and
// names an empty budget at budgetPath as its unregistered default file, so that the start registers it and saves
// the registry: reading, choosing and saving grow with the registry, the budget opened stays the same.
double registryStartupMilliseconds(const QString& budgetPath, int count);

// The same start-up with one registered file whose registry claims the given count of files.
double claimedCountStartupMilliseconds(const QString& budgetPath, int claimedCount);
