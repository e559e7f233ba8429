#pragma once

#include "BenchPairs.h"

#include <QString>

#include <functional>

// Runs the measurement once untimed (statements prepared, pages cached), then repeats times timed; the median
// in milliseconds.
double medianMilliseconds(int repeats, const std::function<void()>& measured);

// The milliseconds of one run of the program on the file, its output thrown away; negative when it fails. A run
// longer than limitMs is stopped and gives limitMs.
double runProgramMilliseconds(const QString& program, const QString& path, int limitMs);

// One line "figure: NAME value=NUMBER unit=UNIT ratio=NUMBER goal=TEXT ok|miss" on standard output.
void printFigure(const QString& name, double value, const QString& unit, double ratio, const QString& goal,
                 bool met = true);

// A figure whose ratio is compared with a largest allowed ratio, e.g. goal "ratio<=1.5".
void printRatioFigure(const QString& name, double value, const QString& unit, double ratio, double maxRatio);

// Interleaved pairs as five lines: the reference (first) time, the second time with the median per-pair ratio
// against maxRatio, the lowest and highest per-pair ratios, and the count of pairs.
void printPairedFigures(const QString& referenceName, const QString& name, const PairedTimes& times,
                        const QString& unit, double maxRatio);

// "10k", "100k", "1m" for transaction counts in the figure names.
QString sizeLabel(int count);
