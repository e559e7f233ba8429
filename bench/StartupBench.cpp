/*
 * Times the program from its start to its first painted main window, run through a probe
 * executable beside the bench, on an empty, a small and a large budget. Each ProbedStart writes a
 * settings file naming its budget once. Each of its runs starts the probe with that file under a
 * private home folder and reads the peak memory the probe reports. measureStartups pairs the empty
 * start with each of the other two in turns, and printStartupFigures takes the empty start as
 * reference.
 */
#include "StartupBench.h"

#include "BenchFigures.h"

#include "db/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {

constexpr int StartupPairs = 7;
// Limit for each wait on the probe's output and for its end.
constexpr int StartupTimeoutMs = 60000;
// Opening a budget with a long history and painting its month may cost at most twice the start on an empty one.
constexpr double MaxStartupRatio = 2;

// One start of the program on the budget its settings file names: the probe reports its first paint and ends.
class ProbedStart {
public:
    // For name "start-small" it writes folder/start-small.ini holding "[DM]\nDB=<budgetPath>\n"
    // and creates folder/start-small-home; a failed or short write throws.
    ProbedStart(const QString& folder, const QString& budgetPath, const QString& name)
        : m_settingsPath(QDir(folder).filePath(name + QStringLiteral(".ini")))
        , m_home(QDir(folder).filePath(name + QStringLiteral("-home"))) {
        QDir().mkpath(m_home);
        QFile settings(m_settingsPath);
        const QByteArray text = "[DM]\nDB=" + budgetPath.toUtf8() + '\n';
        if (!settings.open(QIODevice::WriteOnly) || settings.write(text) != text.size())
            throw DbError(QStringLiteral("The settings file \"%1\" cannot be written.").arg(m_settingsPath));
    }

    void run() {
        QProcess probe;
        // HOME and the XDG folders point into this start's own home, so the probe reads no user
        // settings; offscreen lets it paint without a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), m_home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/.local/share"));
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tallyvine-startup-probe"),
                    {m_settingsPath});
        QByteArray line;
        // waitForReadyRead returns false on timeout or when the probe has ended, which stops the
        // loop with whatever has arrived.
        while (!line.endsWith('\n') && probe.waitForReadyRead(StartupTimeoutMs))
            line += probe.readAllStandardOutput();
        probe.waitForFinished(StartupTimeoutMs);
        if (!line.startsWith("painted "))
            throw DbError(
                QStringLiteral("The program started with \"%1\" never painted its main window.").arg(m_settingsPath));
        // mid(8) skips "painted "; "painted 51200\n" gives 51200 kilobytes.
        m_peakKilobytes = line.mid(8).trimmed().toLong();
    }

    long peakKilobytes() const { return m_peakKilobytes; }

private:
    QString m_settingsPath;
    QString m_home;
    long m_peakKilobytes = 0;
};

} // namespace

StartupTimes measureStartups(const QString& folder, const QString& empty, const QString& small, const QString& large) {
    ProbedStart starts[3] = {{folder, empty, QStringLiteral("start-empty")},
                             {folder, small, QStringLiteral("start-small")},
                             {folder, large, QStringLiteral("start-large")}};
    StartupTimes times;
    times.emptyAndSmall = pairedMilliseconds(
        StartupPairs, [&] { starts[0].run(); }, [&] { starts[1].run(); });
    times.emptyAndLarge = pairedMilliseconds(
        StartupPairs, [&] { starts[0].run(); }, [&] { starts[2].run(); });
    // Each start keeps the figure of its last run; the empty start ran in both series, so its
    // figure comes from the second.
    for (int i = 0; i < 3; ++i)
        times.peakKilobytes[i] = starts[i].peakKilobytes();
    return times;
}

void printStartupFigures(const StartupTimes& times, const QString& smallLabel, const QString& largeLabel) {
    const QString ms = QStringLiteral("ms");
    const QString info = QStringLiteral("info");
    const QString ratio = QStringLiteral("ratio");
    printFigure(QStringLiteral("startup_paint_empty"), times.emptyAndLarge.first, ms, 1, QStringLiteral("reference"));
    printFigure(QStringLiteral("startup_paint_") + smallLabel, times.emptyAndSmall.second, ms,
                times.emptyAndSmall.ratio, info);
    printRatioFigure(QStringLiteral("startup_paint_") + largeLabel, times.emptyAndLarge.second, ms,
                     times.emptyAndLarge.ratio, MaxStartupRatio);
    printFigure(QStringLiteral("startup_paint_ratio_lowest"), times.emptyAndLarge.lowestRatio, ratio, 1, info);
    printFigure(QStringLiteral("startup_paint_ratio_highest"), times.emptyAndLarge.highestRatio, ratio, 1, info);
    const QString labels[3] = {QStringLiteral("empty"), smallLabel, largeLabel};
    for (int i = 0; i < 3; ++i) {
        // Memory in MB, with the ratio against the empty budget's peak.
        printFigure(QStringLiteral("startup_peak_memory_") + labels[i], double(times.peakKilobytes[i]) / 1024,
                    QStringLiteral("MB"), double(times.peakKilobytes[i]) / double(times.peakKilobytes[0]), info);
    }
}
