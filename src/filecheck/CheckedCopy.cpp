/*
 * Writes a compacted copy of a budget file under a working name beside the target, checks that
 * copy, then syncs it and renames it into place. WriteCheckedCopy runs the steps in order:
 * FreeWorkingName clears the way, exportCopy counts the source's transactions while exporting,
 * checkCopy holds the copy to that count, and PublishCheckedCopy renames it. Progress is split
 * into parts: the export fills 0 to CopyShare by the working file's size against the source's,
 * publishing reports halfway to 100, and 100 follows success. Any failure after the name is
 * claimed removes the working file before the error goes on.
 */
#include "filecheck/CheckedCopy.h"

#include "db/Connection.h"
#include "db/EngineFailure.h"
#include "db/FileSteps.h"
#include "db/Statement.h"
#include "filecheck/BudgetCheck.h"
#include "workfiles/StraySweep.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// The copy itself takes most of the time; the check reads it once more.
constexpr int CopyShare = 85;

void exportCopy(const QString& source, const QString& sourceKey, const QString& working, const QString& targetKey,
                const ProgressCallback& progress, qint64& transactions) {
    Connection connection;
    connection.open(source, sourceKey);
    transactions = TransactionCount(connection);
    // Raising the size to at least 1 keeps an empty source from dividing by zero in proceed.
    const qint64 sourceSize = qMax<qint64>(1, QFileInfo(source).size());
    bool stopped = false;
    const std::function<bool()> proceed = [&] {
        // For a 200 MB source with 100 MB written so far, this gives 100 * 85 / 200 = 42. The cap
        // keeps a copy that grows past the source's size from reporting more than the export's
        // share.
        const int percent = int(qMin<qint64>(CopyShare, QFileInfo(working).size() * CopyShare / sourceSize));
        // The flag lets the catch below tell a stop asked for by progress from a failure of the
        // engine.
        stopped = !progress(percent);
        return !stopped;
    };
    try {
        // Without a callback, an empty function is passed instead of proceed, because proceed
        // would call an empty progress.
        connection.exportTo(working, targetKey, progress ? proceed : std::function<bool()>());
    } catch (const DbError& error) {
        // A stop from proceed makes the export fail, and that failure is turned into UserCancel.
        if (stopped)
            throw UserCancel();
        // Damage the engine reports becomes DamagedCopy with its message and code; any other
        // DbError goes on unchanged.
        if (IsDamage(error))
            throw DamagedCopy(error.message(), error.code());
        throw;
    }
}

void checkCopy(const QString& working, const QString& targetKey, qint64 transactions) {
    TBudgetCheck check;
    try {
        check = CheckBudgetFile(working, targetKey, CheckDepth::Quick);
    } catch (const DamagedFile& error) {
        // A damaged copy found by the check keeps its message and code but becomes DamagedCopy.
        throw DamagedCopy(error.message(), error.code());
    }
    if (!check.IsSound())
        throw DamagedCopy(check.Problems.first());
    // The counts must match exactly, and a source without the table gives -1, which is compared
    // like any other count.
    if (check.Transactions != transactions)
        throw DamagedCopy(
            QStringLiteral("the copy holds %1 transactions instead of %2").arg(check.Transactions).arg(transactions));
}

} // namespace

ProgressCallback ProgressPart(const ProgressCallback& whole, int part, int parts) {
    if (!whole)
        return {};
    // For part 1 of 4 at 50 percent, this reports (100 + 50) / 4 = 37 to whole. A parts of 0 is
    // treated as 1.
    return [whole, part, parts](int percent) { return whole((part * 100 + percent) / qMax(1, parts)); };
}

qint64 TransactionCount(Connection& connection) {
    // The table is looked up ignoring case, and a file without it gives -1 instead of a failing
    // query.
    if (!connection.tableNames().contains(QStringLiteral("transactions"), Qt::CaseInsensitive))
        return -1;
    Statement count(connection, QStringLiteral("SELECT count(*) FROM transactions"));
    return count.step() ? count.integer(0) : -1;
}

bool IsPlainDatabase(const QString& path) {
    QFile file(path);
    // A file that cannot be opened, or one shorter than 16 bytes, gives false.
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

QString FreeWorkingName(const QString& target) {
    // Strays are swept first, so a working file left by an ended process does not block the copy.
    // The link test also catches a dangling link, which exists() does not report.
    SweepStraysBeside(target);
    const QString working = WorkingName(target);
    // A file under the working name may be the only copy of something: it is the caller's to clear.
    if (QFileInfo::exists(working) || QFileInfo(working).isSymLink())
        throw FileStepError(QStringLiteral("\"%1\" is in the way").arg(QFileInfo(working).fileName()), EEXIST);
    return working;
}

void PublishCheckedCopy(const QString& working, const QString& source, const QString& target, Publish publish,
                        const ProgressCallback& progress, int share) {
    // This is the last point where a stop is honoured, because nothing has been renamed yet.
    if (progress && !progress(share))
        throw UserCancel();
    FileSteps::syncFile(working);
    // The published copy takes the source's permissions rather than the defaults it was created
    // with.
    QFile::setPermissions(working, QFile::permissions(source));
    if (publish == Publish::Replace)
        FileSteps::renameOver(working, target);
    else
        FileSteps::renameNew(working, target);
}

void WriteCheckedCopy(const QString& source, const QString& sourceKey, const QString& target, const QString& targetKey,
                      Publish publish, const ProgressCallback& progress) {
    // This stays outside the try: when it throws, the file in the way was not made here, so the
    // catch must not remove it.
    const QString working = FreeWorkingName(target);
    qint64 transactions = -1;
    try {
        exportCopy(source, sourceKey, working, targetKey, progress, transactions);
        checkCopy(working, targetKey, transactions);
        // With CopyShare 85, publishing reports 85 + 15 / 2 = 92.
        PublishCheckedCopy(working, source, target, publish, progress, CopyShare + (100 - CopyShare) / 2);
    } catch (...) {
        QFile::remove(working);
        throw;
    }
    // The answer to 100 is ignored, because the copy is already in place.
    if (progress)
        progress(100);
}
