/*
 * Holds the timing helpers and the figure line that every benchmark prints. An external program is
 * timed as a child process, and an in-process measurement by its median over repeated runs.
 * Results go to standard output as single figure lines: absolute, ratio-checked, or the five lines
 * of a paired comparison.
 */
#include "BenchFigures.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

double runProgramMilliseconds(const QString& program, const QString& path, int limitMs) {
    // The timer starts before the launch, so the time includes starting the program as well as its
    // reading.
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {path});
    // A run past limitMs is killed and waited for, then reported as exactly limitMs; callers treat
    // that value as a stopped run.
    if (!process.waitForFinished(limitMs)) {
        process.kill();
        process.waitForFinished();
        return limitMs;
    }
    // A crash or a non-zero exit code gives -1.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

double medianMilliseconds(int repeats, const std::function<void()>& measured) {
    // The first call is a warm-up and is not recorded.
    measured();
    std::vector<double> times;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer timer;
        timer.start();
        measured();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    // For example, times 3, 5, 4, 9 sort to 3, 4, 5, 9 and give (4 + 5) / 2 = 4.5. An odd count
    // gives the middle element.
    return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

void printFigure(const QString& name, double value, const QString& unit, double ratio, const QString& goal, bool met) {
    QTextStream out(stdout);
    // Values below 10 get three decimals and others get one, so 2.5 prints as 2.500 and 12.34 as
    // 12.3.
    out << "figure: " << name << " value=" << QString::number(value, 'f', value < 10 ? 3 : 1) << " unit=" << unit
        << " ratio=" << QString::number(ratio, 'f', 2) << " goal=" << goal << ' ' << (met ? "ok" : "miss") << '\n';
    out.flush();
}

void printRatioFigure(const QString& name, double value, const QString& unit, double ratio, double maxRatio) {
    printFigure(name, value, unit, ratio, QStringLiteral("ratio<=") + QString::number(maxRatio), ratio <= maxRatio);
}

void printPairedFigures(const QString& referenceName, const QString& name, const PairedTimes& times,
                        const QString& unit, double maxRatio) {
    // The reference line has ratio 1 and the default met of true, so it always reads ok.
    printFigure(referenceName, times.first, unit, 1, QStringLiteral("reference"));
    printRatioFigure(name, times.second, unit, times.ratio, maxRatio);
    const QString ratio = QStringLiteral("ratio");
    printFigure(name + QStringLiteral("_ratio_lowest"), times.lowestRatio, ratio, 1, QStringLiteral("info"));
    printFigure(name + QStringLiteral("_ratio_highest"), times.highestRatio, ratio, 1, QStringLiteral("info"));
    printFigure(name + QStringLiteral("_pairs"), times.pairs, QStringLiteral("count"), 1, QStringLiteral("info"));
}

QString sizeLabel(int count) {
    // Millions are tested first: 1000000 gives 1m, 100000 gives 100k, and 1500 stays 1500.
    if (count % 1000000 == 0)
        return QString::number(count / 1000000) + QLatin1Char('m');
    if (count % 1000 == 0)
        return QString::number(count / 1000) + QLatin1Char('k');
    return QString::number(count);
}
