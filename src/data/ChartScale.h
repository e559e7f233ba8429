#pragma once

#include <QStringList>

// The amount axis of the charts: round steps (1, 2 or 5 times a power of ten, a cent at least) from zero, or from
// the lowest amount below it, to the highest, each step labelled with the decimals it needs. A chart of nothing
// but zeros has no amounts to mark: its scale is empty and spans 0 to 1.
struct AmountScale {
    double first = 0; // the lowest and the highest tick
    double last = 1;
    double step = 0;
    int decimals = 0;

    bool empty() const { return step <= 0; }
    // The tick labels from the lowest up; none for an empty scale.
    QStringList labels() const;
};

AmountScale AmountScaleOf(double lowest, double highest);
