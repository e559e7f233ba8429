/*
 * Clears the stamped working files that processes which have ended left in a folder. Each name is
 * read with ReadWorkingName. Names that are not working names, or whose owner still runs, are
 * passed over. A kept name that is the file's only name goes to the trash, and every other one is
 * removed. Each outcome is logged, and a FileStepError only skips its file.
 */
#include "workfiles/StraySweep.h"

#include "db/FileSteps.h"
#include "workfiles/WorkingNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sys/stat.h>

namespace {

Q_LOGGING_CATEGORY(strayFiles, "tallyvine.files")

QString shown(const QString& path) {
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

bool hasOtherName(const QString& path) {
    struct stat status {};
    // A link count above one means another directory entry still names the file; lstat reads the
    // entry itself, and a failed call counts as no other name.
    return lstat(QFile::encodeName(path).constData(), &status) == 0 && status.st_nlink > 1;
}

// Moves a kept file to the trash under trashName where that name is free in its folder, else under its own.
void trashKept(const QString& path, const QString& trashName) {
    const QString renamed = QFileInfo(path).dir().filePath(trashName);
    QString trashed = path;
    try {
        FileSteps::renameNew(path, renamed);
        // Only a finished rename changes the name handed to the trash; any FileStepError from it
        // leaves the original path.
        trashed = renamed;
    } catch (const FileStepError&) {
    }
    FileSteps::moveToTrash(trashed);
}

} // namespace

QStringList SweepStrays(const QString& folder) {
    QStringList cleared;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const std::optional<WorkingFile> working = ReadWorkingName(name);
        // isRunning compares the start time too, so a new process that got the owner's id does not
        // hold the file.
        if (!working || working->owner.isRunning())
            continue;
        const QString path = dir.filePath(name);
        const QString owner = QStringLiteral("process %1, which has ended").arg(working->owner.pid);
        try {
            if (working->kind == WorkingFile::Kind::Kept && !hasOtherName(path)) {
                trashKept(path, working->trashName);
                qCInfo(strayFiles).noquote() << QStringLiteral("Moved %1 to the trash as %2: the previous file kept "
                                                               "by %3 while replacing it.")
                                                    .arg(shown(path), working->trashName, owner);
            } else {
                FileSteps::removeFile(path);
                qCInfo(strayFiles).noquote()
                    << QStringLiteral("Removed %1: a working file left by %2.").arg(shown(path), owner);
            }
            // Only names whose step succeeded reach the returned list.
            cleared << name;
        } catch (const FileStepError& error) {
            qCWarning(strayFiles).noquote() << QStringLiteral("%1, a working file left by %2, could not be cleared: %3")
                                                   .arg(shown(path), owner, error.message());
        }
    }
    return cleared;
}

QStringList SweepStraysBeside(const QString& path) {
    return SweepStrays(QFileInfo(path).absolutePath());
}
