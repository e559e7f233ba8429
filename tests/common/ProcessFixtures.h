#pragma once

#include "workfiles/ProcessStamp.h"

#include <QProcess>

namespace ProcessFixtures {

// The stamp of a process that has run and ended (and been reaped).
ProcessStamp endedProcess();

// A process that runs until the object goes.
class RunningProcess {
public:
    RunningProcess();
    ~RunningProcess();
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    ProcessStamp stamp() const { return m_stamp; }

private:
    QProcess m_process;
    ProcessStamp m_stamp;
};

} // namespace ProcessFixtures
