/*
 * Runs the command-line tool as a child process inside a trial folder. The TrialFolder constructor
 * creates the backups folder and a settings file under .config that points backups there with
 * Histories=3. start points XDG_CONFIG_HOME at that .config, runs the tool in the folder, writes
 * the call's input and closes stdin. run waits for the end, runAndKill sleeps and then kills, and
 * timeOf times one run.
 */
#include "CrashTrial.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <thread>

namespace {

// Every wait for a child process ends after ten minutes.
constexpr int RunTimeoutMs = 600000;

void start(QProcess& process, const TrialFolder& folder, const CliCall& call) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.file(QStringLiteral(".config")));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // TV_CLI_PATH is a compile-time macro that gives the tool's path.
    process.start(QStringLiteral(TV_CLI_PATH), call.arguments);
    process.waitForStarted();
    // The input is written after the start, and closing the write channel gives the child end of
    // file after its password line.
    process.write(call.input);
    process.closeWriteChannel();
}

} // namespace

TrialFolder::TrialFolder(const QString& path)
    : m_path(path) {
    QDir().mkpath(backups());
    QDir().mkpath(file(QStringLiteral(".config/tallyvine")));
    QFile settings(file(QStringLiteral(".config/tallyvine/tallyvine.ini")));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[Backup]\nLocation=" + QFile::encodeName(backups()) + "/\nHistories=3\n");
}

QString TrialFolder::file(const QString& name) const {
    return QDir(m_path).filePath(name);
}

QString TrialFolder::backups() const {
    return file(QStringLiteral("backups"));
}

QStringList TrialFolder::files() const {
    // Hidden and System are included so that dot files are listed too; the Files filter leaves out
    // the .config and backups folders themselves.
    QStringList names = QDir(m_path).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : QDir(backups()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        names << QStringLiteral("backups/") + name;
    return names;
}

int TrialFolder::run(const CliCall& call) const {
    QProcess process;
    start(process, *this, call);
    // A timeout or a crash both give -1.
    if (!process.waitForFinished(RunTimeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

bool TrialFolder::runAndKill(const CliCall& call, std::chrono::microseconds delay) const {
    QProcess process;
    start(process, *this, call);
    std::this_thread::sleep_for(delay);
    // waitForFinished(0) is true for a process that has already ended, so kill is sent only to a
    // run still in progress; QProcess::kill sends SIGKILL on Unix.
    const bool killed = process.state() == QProcess::Running && !process.waitForFinished(0);
    if (killed)
        process.kill();
    // The wait ensures the child has exited before the check reads the folder.
    process.waitForFinished(RunTimeoutMs);
    return killed;
}

double TrialFolder::timeOf(const CliCall& call) const {
    QElapsedTimer timer;
    timer.start();
    run(call);
    return double(timer.nsecsElapsed()) / 1e6;
}
