#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

// One run of tallyvine-cli in a trial folder, with the settings of that folder.
struct CliCall {
    QStringList arguments;
    QByteArray input;
};

// The trial folder: the budgets, the statement and the backups of one trial, and the settings file that sends
// the backups there.
class TrialFolder {
public:
    explicit TrialFolder(const QString& path);

    QString path() const { return m_path; }
    QString file(const QString& name) const;
    QString backups() const;
    // The files in the folder and in the backup folder, by name (backups as "backups/NAME").
    QStringList files() const;

    // Runs the call to its end; its exit code, -1 when it did not finish.
    int run(const CliCall& call) const;
    // Starts the call and kills it with SIGKILL after delay (or lets it end first); true when it was killed.
    bool runAndKill(const CliCall& call, std::chrono::microseconds delay) const;
    // The milliseconds of one whole run.
    double timeOf(const CliCall& call) const;

private:
    QString m_path;
};
