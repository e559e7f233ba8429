/*
 * Derives the names a file operation uses beside its target and stamps the working ones with this
 * process's ProcessStamp. It also reads stamped names back into their owner and kind for a sweep.
 */
#include "workfiles/WorkingNames.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString stamped(const QString& name) {
    return name + QLatin1Char('.') + ProcessStamp::current().text();
}

} // namespace

QString AsideName(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // A name that is only a dot and a suffix would lose its whole base, so it is treated as having
    // no suffix: .tvdb becomes .tvdb.~, while home.2026.tvdb becomes home.2026.~tvdb.
    if (suffix.isEmpty() || info.fileName() == QLatin1Char('.') + suffix)
        return path + QStringLiteral(".~");
    return path.left(path.size() - suffix.size()) + QLatin1Char('~') + suffix;
}

QString StagingName(const QString& path) {
    return AsideName(path) + QLatin1Char('_');
}

QString WorkingName(const QString& path) {
    return stamped(AsideName(path));
}

QString KeptName(const QString& path) {
    return stamped(StagingName(path));
}

QString CreatingName(const QString& path) {
    return stamped(path + QStringLiteral(".creating"));
}

std::optional<WorkingFile> ReadWorkingName(const QString& fileName) {
    // name.~ext[_].PID-START or name.creating.PID-START, then maybe the engine's suffix of a journal.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?<base>.+?\.(?:~[^./]*|creating))\.(?<stamp>[0-9]{1,18}-[0-9]{1,18})(?<companion>-journal|-wal|-shm)?$)"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<ProcessStamp> owner = ProcessStamp::fromText(match.captured(QStringLiteral("stamp")));
    // The pattern admits a zero id, which fromText refuses, so such a name is no working name.
    if (!owner)
        return std::nullopt;
    WorkingFile file;
    file.owner = *owner;
    const QString base = match.captured(QStringLiteral("base"));
    // A journal is Companion whatever its base; otherwise a base ending in _ is Kept, and its
    // trash name drops that _, e.g. budget.~tvdb_ gives budget.~tvdb.
    if (!match.captured(QStringLiteral("companion")).isEmpty()) {
        file.kind = WorkingFile::Kind::Companion;
    } else if (base.endsWith(QLatin1Char('_'))) {
        file.kind = WorkingFile::Kind::Kept;
        file.trashName = base.chopped(1);
    }
    return file;
}
