#pragma once

#include <functional>

// Two measurements taken in turns (A, B, A, B, ...) so that the machine's moods hit both alike: the median of
// each, and the median, lowest and highest of the per-pair ratios B / A.
struct PairedTimes {
    double first = 0;
    double second = 0;
    double ratio = 0;
    double lowestRatio = 0;
    double highestRatio = 0;
    int pairs = 0;
};

// Runs each once untimed first, then pairs times.
PairedTimes pairedMilliseconds(int pairs, const std::function<void()>& first, const std::function<void()>& second);

// The same for measurements that time themselves (each returns its milliseconds), so that what each run must
// set up first, such as a fresh file, stays out of its time.
PairedTimes pairedSelfTimed(int pairs, const std::function<double()>& first, const std::function<double()>& second);

// Pairs taken until the per-pair ratios settle (the middle half of them lies within a tenth of their median, after
// at least nine pairs), or up to 41 pairs, or until about maxSeconds have gone by. A measurement shorter than
// 25 ms is repeated within each turn until the turn lasts that long; the times are per measurement.
PairedTimes steadyPairedMilliseconds(double maxSeconds, const std::function<void()>& first,
                                     const std::function<void()>& second);
