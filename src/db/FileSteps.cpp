#include "db/FileSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace FileSteps {

namespace {

FailureHook& failureHook() {
    static FailureHook hook;
    return hook;
}

[[noreturn]] void failWithErrno(int error) {
    throw FileStepError(QString::fromLocal8Bit(std::strerror(error)), error);
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

bool existsOrDangles(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// fsync of a file or folder opened for reading.
void syncPath(const QString& path, int flags) {
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        failWithErrno(errno);
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename itself is still atomic there.
    if (rc != 0 && !(flags & O_DIRECTORY && (error == EINVAL || error == ENOTSUP)))
        failWithErrno(error);
}

void syncFolderOf(const QString& path) {
    syncPath(QFileInfo(path).absolutePath(), O_DIRECTORY);
}

} // namespace

void setFailureHook(FailureHook hook) {
    failureHook() = std::move(hook);
}

void enter(Step step, const QString& path) {
    if (failureHook() && failureHook()(step, path))
        throw FileStepError(QStringLiteral("Input/output error (a failure injected by a test)"), EIO);
}

void createNew(const QString& path) {
    enter(Step::Create, path);
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        failWithErrno(errno);
    ::close(fd);
}

void copyNew(const QString& from, const QString& to) {
    enter(Step::Copy, to);
    if (existsOrDangles(to))
        failWithErrno(EEXIST);
    QFile source(from);
    if (!source.copy(to)) {
        // QFile leaves no partial target behind; its reason is the system's.
        throw FileStepError(source.errorString(), EIO);
    }
}

void syncFile(const QString& path) {
    enter(Step::Sync, path);
    syncPath(path, 0);
}

void renameOver(const QString& from, const QString& to) {
    enter(Step::Rename, to);
    // rename(2) replaces the target in one step; QFile::rename refuses to replace.
    if (::rename(encoded(from).constData(), encoded(to).constData()) != 0)
        failWithErrno(errno);
    syncFolderOf(to);
}

void renameNew(const QString& from, const QString& to) {
    enter(Step::Rename, to);
    // A hard link fails when the name is taken, so a file that appeared meanwhile is never replaced.
    if (::link(encoded(from).constData(), encoded(to).constData()) == 0) {
        ::unlink(encoded(from).constData());
    } else if (errno == EPERM || errno == ENOTSUP || errno == EXDEV) {
        if (existsOrDangles(to))
            failWithErrno(EEXIST);
        if (::rename(encoded(from).constData(), encoded(to).constData()) != 0)
            failWithErrno(errno);
    } else {
        failWithErrno(errno);
    }
    syncFolderOf(to);
}

void linkNew(const QString& path, const QString& secondName) {
    enter(Step::Link, secondName);
    if (::link(encoded(path).constData(), encoded(secondName).constData()) == 0) {
        syncFolderOf(secondName);
        return;
    }
    if (errno != EPERM && errno != ENOTSUP)
        failWithErrno(errno);
    copyNew(path, secondName);
    syncFile(secondName);
    syncFolderOf(secondName);
}

void removeFile(const QString& path) {
    enter(Step::Remove, path);
    if (::unlink(encoded(path).constData()) != 0 && errno != ENOENT)
        failWithErrno(errno);
}

QString moveToTrash(const QString& path) {
    enter(Step::Trash, path);
    // Without the user's data folder Qt puts the "trash" into the working folder instead.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QFile file(path);
    if (!file.moveToTrash())
        throw FileStepError(file.errorString(), EIO);
    return file.fileName();
}

} // namespace FileSteps
