#include "data/ChartScale.h"

#include <algorithm>
#include <cmath>

namespace {

// About this many steps fit the height of either chart.
constexpr double MostSteps = 5;
constexpr double Cent = 0.01;
// Amounts are exact to the cent; anything closer is the same place.
constexpr double Tolerance = 1e-6;

double roundStep(double rough) {
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (power * multiple >= rough * (1 - Tolerance))
            return power * multiple;
    }
    return power * 10;
}

int decimalsOf(double step) {
    int decimals = 0;
    double scaled = step;
    while (decimals < 2 && std::abs(scaled - std::round(scaled)) > Tolerance) {
        ++decimals;
        scaled *= 10;
    }
    return decimals;
}

} // namespace

QStringList AmountScale::labels() const {
    QStringList texts;
    if (empty())
        return texts;
    const int steps = int(std::lround((last - first) / step));
    for (int i = 0; i <= steps; ++i) {
        const double value = first + i * step;
        // Zero is written without a sign however the sum of steps came to it.
        texts.append(QString::number(std::abs(value) < step / 2 ? 0.0 : value, 'f', decimals));
    }
    return texts;
}

AmountScale AmountScaleOf(double lowest, double highest) {
    AmountScale scale;
    lowest = std::min(0.0, lowest);
    highest = std::max(0.0, highest);
    if (highest - lowest < Cent / 2)
        return scale;
    scale.step = std::max(Cent, roundStep((highest - lowest) / MostSteps));
    scale.first = std::floor(lowest / scale.step + Tolerance) * scale.step;
    scale.last = std::ceil(highest / scale.step - Tolerance) * scale.step;
    scale.decimals = decimalsOf(scale.step);
    return scale;
}
