#include "filecheck/CheckedBackup.h"

#include "db/Connection.h"
#include "db/EngineFailure.h"
#include "db/FileSteps.h"
#include "db/IntegrityCheck.h"
#include "db/ProgressHandlerScope.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <vector>

#include <unistd.h>

namespace {

constexpr qint64 BlockSize = 1 << 20;
// The copy and the check take most of the time; reading the copy back and opening it, the rest.
constexpr int CopyShare = 90;
// The engine's instructions between two looks at the copy's progress during the check.
constexpr int CheckProgressStep = 100000;
constexpr auto WaitStep = std::chrono::milliseconds(20);

struct CopyFailure {
    QString reason;
    int error = 0;
};

// Writes all of data to the file descriptor; the system's error number when it cannot, else 0.
int writeWhole(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

// The plain copy of the file, on a worker thread: block by block into the empty file made for it, then both read
// back and compared. Never touches the engine.
class ByteCopy {
public:
    ByteCopy(const QString& from, const QString& to)
        : m_from(from)
        , m_to(to) {}

    // The system's reason (and its error number, 0 where it has none) when the copy failed or differs; no reason
    // when it is whole and equal.
    CopyFailure run() {
        QFile source(m_from);
        QFile target(m_to);
        if (!source.open(QIODevice::ReadOnly))
            return {source.errorString()};
        // Written straight to the system, so that a full disk shows at the write that meets it, with its number.
        if (!target.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered))
            return {target.errorString()};
        std::vector<char> block(BlockSize);
        for (;;) {
            if (m_stop)
                return {QStringLiteral("stopped")};
            const qint64 read = source.read(block.data(), BlockSize);
            if (read < 0)
                return {source.errorString()};
            if (read == 0)
                break;
            if (const int error = writeWhole(target.handle(), block.data(), read))
                return {QString::fromLocal8Bit(std::strerror(error)), error};
            m_copied += read;
        }
        target.close();
        return {compare()};
    }

    qint64 copied() const { return m_copied; }
    void stop() { m_stop = true; }

private:
    QString compare() {
        QFile source(m_from);
        QFile copy(m_to);
        if (!source.open(QIODevice::ReadOnly))
            return source.errorString();
        if (!copy.open(QIODevice::ReadOnly))
            return copy.errorString();
        if (source.size() != copy.size())
            return QStringLiteral("the copy is %1 bytes long instead of %2").arg(copy.size()).arg(source.size());
        std::vector<char> expected(BlockSize);
        std::vector<char> found(BlockSize);
        while (!m_stop) {
            const qint64 read = source.read(expected.data(), BlockSize);
            if (read <= 0)
                return read < 0 ? source.errorString() : QString();
            if (copy.read(found.data(), read) != read || std::memcmp(expected.data(), found.data(), size_t(read)) != 0)
                return QStringLiteral("the copy differs from the budget");
        }
        return QStringLiteral("stopped");
    }

    QString m_from;
    QString m_to;
    std::atomic<qint64> m_copied{0};
    std::atomic<bool> m_stop{false};
};

// Calls progress with the copy's share while the engine checks, and stops the check when progress says so.
class CheckProgress {
public:
    CheckProgress(Connection& checked, const ProgressCallback& progress, const ByteCopy& copy, qint64 size)
        : m_progress(progress)
        , m_copy(copy)
        , m_size(qMax<qint64>(1, size))
        , m_watching(checked, CheckProgressStep,
                     progress ? std::function<bool()>([this] { return report(); }) : std::function<bool()>()) {}
    CheckProgress(const CheckProgress&) = delete;
    CheckProgress& operator=(const CheckProgress&) = delete;

    // False once progress asked to stop.
    bool report() {
        if (m_progress && !m_stopped)
            m_stopped = !m_progress(int(m_copy.copied() * CopyShare / m_size));
        return !m_stopped;
    }
    bool stopped() const { return m_stopped; }

private:
    const ProgressCallback& m_progress;
    const ByteCopy& m_copy;
    qint64 m_size;
    bool m_stopped = false;
    ProgressHandlerScope m_watching;
};

// Copies while the source is checked; throws when either fails.
void copyWhileChecking(Connection& locked, const QString& source, const QString& working,
                       const ProgressCallback& progress) {
    ByteCopy copy(source, working);
    CheckProgress reporting(locked, progress, copy, QFileInfo(source).size());
    auto copied = std::async(std::launch::async, [&copy] { return copy.run(); });
    QStringList problems;
    try {
        problems = IntegrityFindings(locked, CheckDepth::Quick);
    } catch (const DbError& error) {
        copy.stop();
        copied.wait();
        if (reporting.stopped())
            throw UserCancel();
        if (IsDamage(error))
            throw DamagedCopy(error.message(), error.code());
        throw;
    }
    while (copied.wait_for(WaitStep) != std::future_status::ready) {
        if (!reporting.report())
            copy.stop();
    }
    const CopyFailure failure = copied.get();
    if (reporting.stopped())
        throw UserCancel();
    if (!problems.isEmpty())
        throw DamagedCopy(problems.first());
    if (!failure.reason.isEmpty())
        throw FileStepError(failure.reason, failure.error ? failure.error : EIO);
}

void checkCopy(const QString& working, const QString& key, qint64 transactions) {
    Connection copy;
    try {
        copy.open(working, key);
    } catch (const DbError& error) {
        throw DamagedCopy(error.message(), error.code());
    }
    const qint64 found = TransactionCount(copy);
    if (found != transactions)
        throw DamagedCopy(QStringLiteral("the copy holds %1 transactions instead of %2").arg(found).arg(transactions));
}

} // namespace

void WriteCheckedBackup(const QString& source, const QString& key, const QString& target,
                        const ProgressCallback& progress) {
    const QString working = FreeWorkingName(target);
    Connection locked;
    locked.open(source, key);
    // A read transaction: no writer can change the file until the copy is done, so it is copied whole and as
    // it was checked.
    locked.execute(QStringLiteral("BEGIN"));
    const qint64 transactions = TransactionCount(locked);
    FileSteps::createNew(working);
    try {
        FileSteps::enter(FileSteps::Step::Copy, working);
        copyWhileChecking(locked, source, working, progress);
        locked.execute(QStringLiteral("COMMIT"));
        checkCopy(working, key, transactions);
        PublishCheckedCopy(working, source, target, Publish::NewName, progress, CopyShare + (100 - CopyShare) / 2);
    } catch (...) {
        QFile::remove(working);
        throw;
    }
    if (progress)
        progress(100);
}
