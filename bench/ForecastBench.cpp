#include "ForecastBench.h"

#include "BenchBudgets.h"
#include "BenchFigures.h"
#include "BenchPairs.h"

#include "forecast/ForecastSource.h"
#include "model/Clock.h"

namespace {

constexpr int Schedules = 1000;
constexpr int Months = 12;
constexpr quint32 Seed = 27;
// The forecast may cost a little more in a long history, never in proportion to it.
constexpr double MaxHistoryRatio = 1.5;
// One frame at 60 frames a second.
constexpr double FrameMilliseconds = 16;
constexpr double MaxSeconds = 20;

// The forecast as the window computes it, on a budget whose running total is summed as the window has it.
int forecastSteps(Tdm& dm) {
    return int(ReadBalanceForecast(dm.connection(), dm, Clock::today(), Months).steps.size());
}

void prepare(Tdm& dm, const QString& path) {
    dm.SetMonthPeriod(Clock::today());
    dm.ComputeMonthTotals();
    if (forecastSteps(dm) == 0)
        throw DbError(QStringLiteral("The forecast of \"%1\" has no steps.").arg(path));
}

} // namespace

void runForecastBench(const QString& smaller, const QString& larger, const QString& smallLabel,
                      const QString& largeLabel) {
    replaceSchedules(smaller, Schedules, Seed);
    replaceSchedules(larger, Schedules, Seed);
    OpenedBudget small(smaller);
    OpenedBudget large(larger);
    prepare(small.dm(), smaller);
    prepare(large.dm(), larger);
    const int steps = forecastSteps(large.dm());
    const PairedTimes times = steadyPairedMilliseconds(
        MaxSeconds, [&] { forecastSteps(small.dm()); }, [&] { forecastSteps(large.dm()); });

    const QString name = QStringLiteral("forecast_12m_1000_schedules_");
    printPairedFigures(name + smallLabel, name + largeLabel, times, QStringLiteral("ms"), MaxHistoryRatio);
    printFigure(name + largeLabel + QStringLiteral("_frame"), times.second, QStringLiteral("ms"),
                times.second / FrameMilliseconds, QStringLiteral("<16ms"), times.second < FrameMilliseconds);
    printFigure(name + QStringLiteral("steps"), steps, QStringLiteral("count"), 1, QStringLiteral("info"));
}
