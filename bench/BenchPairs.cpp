/*
 * Measures two workloads in alternation and sums them up as PairedTimes. takePairs is the single
 * loop: it warms both up once, then times first and second in turn while a stop rule says to go
 * on. It then reduces the times to their medians and to the per-pair ratio second / first.
 * pairedMilliseconds and pairedSelfTimed stop after a fixed count. steadyPairedMilliseconds
 * batches short work into turns of about 25 ms and stops once the ratios settle, the pair limit is
 * reached or the time is spent.
 */
#include "BenchPairs.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double milliseconds(const std::function<void()>& measured) {
    QElapsedTimer timer;
    timer.start();
    measured();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The vector is taken by value, so sorting leaves the caller's order intact.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The ratios' middle half, from the first to the third quartile, against their median.
double middleSpread(std::vector<double> ratios) {
    std::sort(ratios.begin(), ratios.end());
    // Quartiles are picked by index without interpolation: for 9 ratios, indices 2 and 6 of the
    // sorted list.
    const double quarter = ratios[ratios.size() / 4];
    const double threeQuarters = ratios[ratios.size() * 3 / 4];
    return (threeQuarters - quarter) / median(ratios);
}

// Pairs of self-timed measurements are taken while more returns true.
PairedTimes takePairs(const std::function<double()>& first, const std::function<double()>& second,
                      const std::function<bool(const std::vector<double>& ratios)>& more) {
    first();
    second();
    std::vector<double> firsts;
    std::vector<double> seconds;
    std::vector<double> ratios;
    // more sees the ratios gathered so far before each pair, so a rule can stop on their count or
    // on their spread.
    while (more(ratios)) {
        firsts.push_back(first());
        seconds.push_back(second());
        ratios.push_back(seconds.back() / firsts.back());
    }
    PairedTimes times;
    times.pairs = int(ratios.size());
    times.first = median(firsts);
    times.second = median(seconds);
    times.ratio = median(ratios);
    times.lowestRatio = *std::min_element(ratios.begin(), ratios.end());
    times.highestRatio = *std::max_element(ratios.begin(), ratios.end());
    return times;
}

std::function<double()> timed(const std::function<void()>& measured) {
    // measured is captured by reference, so the returned function is valid only while the argument
    // lives; every caller here uses it within the same call.
    return [&measured] { return milliseconds(measured); };
}

} // namespace

PairedTimes pairedMilliseconds(int pairs, const std::function<void()>& first, const std::function<void()>& second) {
    return pairedSelfTimed(pairs, timed(first), timed(second));
}

PairedTimes pairedSelfTimed(int pairs, const std::function<double()>& first, const std::function<double()>& second) {
    return takePairs(first, second, [pairs](const std::vector<double>& ratios) { return int(ratios.size()) < pairs; });
}

PairedTimes steadyPairedMilliseconds(double maxSeconds, const std::function<void()>& first,
                                     const std::function<void()>& second) {
    constexpr std::size_t FewestPairs = 9;
    constexpr std::size_t MostPairs = 41;
    constexpr double SettledSpread = 0.1;
    // A short measurement is repeated within each turn until the turn lasts this long, so that one interruption
    // by the machine does not decide a pair.
    constexpr double TurnMs = 25;
    first();
    second();
    // repeats is ceil(25 / the quicker single time), with that time floored at 0.01 ms. A 2 ms
    // measurement gives 13 repeats and turns of about 26 ms; anything of 25 ms or more gives 1.
    const int repeats = int(std::ceil(TurnMs / std::max(0.01, std::min(milliseconds(first), milliseconds(second)))));
    const auto repeated = [repeats](const std::function<void()>& measured) {
        // measured is captured by reference; first and second outlive repeatedFirst and
        // repeatedSecond within this call.
        return [repeats, &measured] {
            for (int i = 0; i < repeats; ++i)
                measured();
        };
    };
    QElapsedTimer spent;
    // The clock starts after the calibration runs, so maxSeconds covers only the paired turns.
    spent.start();
    const std::function<void()> repeatedFirst = repeated(first);
    const std::function<void()> repeatedSecond = repeated(second);
    PairedTimes times = takePairs(timed(repeatedFirst), timed(repeatedSecond), [&](const std::vector<double>& ratios) {
        // At least nine pairs are always taken. After that the loop stops at 41 pairs, once the
        // spread is 0.1 or less, or once maxSeconds have passed.
        if (ratios.size() < FewestPairs)
            return true;
        return ratios.size() < MostPairs && middleSpread(ratios) > SettledSpread &&
               double(spent.elapsed()) < maxSeconds * 1000;
    });
    // The medians are of whole turns, so dividing by repeats gives per-measurement milliseconds.
    // The ratios stay as they are, because both sides ran the same number of repeats.
    times.first /= repeats;
    times.second /= repeats;
    return times;
}
