#include "workfiles/ProcessStamp.h"

#include <QFile>
#include <QStringList>

#include <unistd.h>

namespace {

// In /proc/PID/stat the fields after the command's name (in brackets, and free to hold spaces or brackets
// itself) start with the state, the third field; the start time is the twenty-second.
constexpr int StateField = 0;
constexpr int StartTimeField = 22 - 3;

} // namespace

std::optional<ProcessStamp> ProcessStamp::running(qint64 pid) {
    if (pid <= 0)
        return std::nullopt;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
    if (fields.size() <= StartTimeField)
        return std::nullopt;
    // A zombie has ended: only its exit status is left for its parent.
    const QByteArray state = fields.at(StateField);
    if (state == "Z" || state == "X" || state == "x")
        return std::nullopt;
    bool read = false;
    const qint64 started = fields.at(StartTimeField).toLongLong(&read);
    if (!read)
        return std::nullopt;
    return ProcessStamp{pid, started};
}

ProcessStamp ProcessStamp::current() {
    static const ProcessStamp self = running(qint64(getpid())).value_or(ProcessStamp{qint64(getpid()), 0});
    return self;
}

bool ProcessStamp::isRunning() const {
    const std::optional<ProcessStamp> now = running(pid);
    return now && *now == *this;
}

QString ProcessStamp::text() const {
    return QStringLiteral("%1-%2").arg(pid).arg(started);
}

std::optional<ProcessStamp> ProcessStamp::fromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return std::nullopt;
    bool pidRead = false;
    bool startRead = false;
    const ProcessStamp stamp{parts.at(0).toLongLong(&pidRead), parts.at(1).toLongLong(&startRead)};
    if (!pidRead || !startRead || stamp.pid <= 0 || stamp.started < 0)
        return std::nullopt;
    return stamp;
}
