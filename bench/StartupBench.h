#pragma once

#include "BenchPairs.h"

#include <QString>

// The program started as a user starts it, until its main window has painted for the first time, on budgets of
// three sizes: the empty one against each of the others in turns.
struct StartupTimes {
    PairedTimes emptyAndSmall;
    PairedTimes emptyAndLarge;
    // Peak resident memory at the first paint, in kilobytes: empty, small, large.
    long peakKilobytes[3] = {};
};

// Throws DbError when the program does not come up on one of the budgets.
StartupTimes measureStartups(const QString& folder, const QString& empty, const QString& small, const QString& large);

// The "startup_" figure lines: times, per-pair ratios with their spread, and peak memory.
void printStartupFigures(const StartupTimes& times, const QString& smallLabel, const QString& largeLabel);
