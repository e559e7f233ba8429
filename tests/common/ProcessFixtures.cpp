/*
 * Starts sleep processes so tests get the stamp of one that has ended and of one that still runs.
 */
#include "ProcessFixtures.h"

#include <QStringList>

namespace ProcessFixtures {

ProcessStamp endedProcess() {
    QProcess process;
    process.start(QStringLiteral("sleep"), {QStringLiteral("0")});
    process.waitForStarted();
    const qint64 pid = process.processId();
    // Read before waiting, while sleep 0 may still run; if it has already ended, the stamp gets
    // start time 1 instead.
    const std::optional<ProcessStamp> stamp = ProcessStamp::running(pid);
    process.waitForFinished();
    return stamp.value_or(ProcessStamp{pid, 1});
}

RunningProcess::RunningProcess() {
    m_process.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    m_process.waitForStarted();
    m_stamp = ProcessStamp::running(m_process.processId()).value_or(ProcessStamp{});
}

RunningProcess::~RunningProcess() {
    m_process.kill();
    m_process.waitForFinished();
}

} // namespace ProcessFixtures
