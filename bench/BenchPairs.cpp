#include "BenchPairs.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

double milliseconds(const std::function<void()>& measured) {
    QElapsedTimer timer;
    timer.start();
    measured();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

PairedTimes pairedMilliseconds(int pairs, const std::function<void()>& first, const std::function<void()>& second) {
    return pairedSelfTimed(
        pairs, [&first] { return milliseconds(first); }, [&second] { return milliseconds(second); });
}

PairedTimes pairedSelfTimed(int pairs, const std::function<double()>& first, const std::function<double()>& second) {
    first();
    second();
    std::vector<double> firsts;
    std::vector<double> seconds;
    std::vector<double> ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        firsts.push_back(first());
        seconds.push_back(second());
        ratios.push_back(seconds.back() / firsts.back());
    }
    PairedTimes times;
    times.first = median(firsts);
    times.second = median(seconds);
    times.ratio = median(ratios);
    times.lowestRatio = *std::min_element(ratios.begin(), ratios.end());
    times.highestRatio = *std::max_element(ratios.begin(), ratios.end());
    return times;
}
