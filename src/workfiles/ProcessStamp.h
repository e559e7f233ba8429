#pragma once

#include <QString>

#include <optional>

// A process told apart from any later one that gets its id: the id and the moment it started, in the system's
// clock ticks since it booted.
struct ProcessStamp {
    qint64 pid = 0;
    qint64 started = 0;

    // This process.
    static ProcessStamp current();
    // The process running under pid now; none when there is none, or it has ended and only waits to be reaped.
    static std::optional<ProcessStamp> running(qint64 pid);
    // The stamped process has not ended: the process under its id started at its moment.
    bool isRunning() const;

    // "4711-88231", as working names carry it, and back; none for any other text.
    QString text() const;
    static std::optional<ProcessStamp> fromText(const QString& text);

    bool operator==(const ProcessStamp& other) const { return pid == other.pid && started == other.started; }
};
