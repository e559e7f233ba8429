// Kills each write path of tallyvine-cli with SIGKILL at seeded random moments and checks what it leaves: the
// budget sound and holding the rows of before or after, the backups whole and opening with their password, and
// no working file in the folder once the next run has been there. One "figure:" line per path.
#include "CrashPaths.h"
#include "CrashTrial.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

// These are the defaults when a flag is absent; an empty paths list means every path runs.
struct Options {
    int trials = 20;
    quint32 seed = 1;
    int transactions = 20000;
    int entries = 2000;
    QStringList paths;
};

Options readOptions(const QStringList& arguments) {
    Options options;
    // Arguments are read as name/value pairs, as in "--trials 5 --paths import,backup". Unknown
    // names are skipped, a last name without a value is ignored, and a value that is not a number
    // reads as 0.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& name = arguments.at(i);
        const QString& value = arguments.at(i + 1);
        if (name == QLatin1String("--trials"))
            options.trials = value.toInt();
        else if (name == QLatin1String("--seed"))
            options.seed = value.toUInt();
        else if (name == QLatin1String("--transactions"))
            options.transactions = value.toInt();
        else if (name == QLatin1String("--entries"))
            options.entries = value.toInt();
        else if (name == QLatin1String("--paths"))
            options.paths = value.split(QLatin1Char(','));
    }
    return options;
}

// The milliseconds one whole run of the path takes here, the median of three.
double durationOf(const CrashPath& path, const QString& scratch) {
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        // The folder is cleared and prepared again before each timing run, so every run starts
        // from the same state as a trial.
        QDir(scratch).removeRecursively();
        const TrialFolder folder(scratch);
        path.prepare(folder);
        times.push_back(folder.timeOf(path.call));
    }
    // The median of three: after sorting, the middle entry at index 1.
    std::sort(times.begin(), times.end());
    return times[1];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options options = readOptions(QCoreApplication::arguments());
    QTextStream out(stdout);
    QTemporaryDir work;
    // The templates are made once; every trial of every path copies from them.
    const CrashTemplates templates =
        MakeCrashTemplates(work.filePath(QStringLiteral("templates")), options.transactions, options.entries);
    // One generator is seeded once and shared over the paths, so the same seed and the same path
    // selection give the same kill moments.
    std::mt19937 random(options.seed);
    bool allGood = true;
    for (const CrashPath& path : CrashPaths(templates, options.transactions, options.entries)) {
        if (!options.paths.isEmpty() && !options.paths.contains(path.name))
            continue;
        const QString scratch = work.filePath(QStringLiteral("trial"));
        const double duration = durationOf(path, scratch);
        // The moments are in microseconds, up to 110% of the measured run. For a 2000 ms run they
        // fall between 0 and 2,200,000 µs, so some trials let the run finish before the kill.
        std::uniform_real_distribution<double> moment(0.0, duration * 1000.0 * 1.1);
        int killed = 0;
        int bad = 0;
        int strays = 0;
        for (int trial = 0; trial < options.trials; ++trial) {
            QDir(scratch).removeRecursively();
            const TrialFolder folder(scratch);
            path.prepare(folder);
            // A trial counts as killed only when the process was still running at the chosen
            // moment.
            if (folder.runAndKill(path.call, std::chrono::microseconds(qint64(moment(random)))))
                ++killed;
            const QStringList problems = path.check(folder);
            if (!problems.isEmpty()) {
                ++bad;
                QTextStream(stderr) << path.name << " trial " << trial << ": " << problems.join(QStringLiteral("; "))
                                    << '\n';
            }
            // The next run follows whether or not the kill landed; only the files it leaves are
            // judged, not its exit code.
            folder.run(path.nextRun);
            QStringList left;
            for (const QString& name : folder.files()) {
                if (!path.expected(name))
                    left << name;
            }
            if (!left.isEmpty()) {
                ++strays;
                QTextStream(stderr) << path.name << " trial " << trial << " left " << left.join(QStringLiteral(", "))
                                    << '\n';
            }
        }
        // A path is "ok" only with no bad trial and no stray file; any miss makes the exit code 1.
        const bool good = bad == 0 && strays == 0;
        allGood = allGood && good;
        out << "figure: crash_" << path.name << " trials=" << options.trials << " killed=" << killed << " bad=" << bad
            << " strays=" << strays << " run_ms=" << QString::number(duration, 'f', 0) << ' ' << (good ? "ok" : "miss")
            << Qt::endl;
    }
    return allGood ? 0 : 1;
}
