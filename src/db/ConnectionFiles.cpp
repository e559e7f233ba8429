#include "db/Connection.h"
#include "db/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void removeDatabaseFile(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// A name beside the file, so the final rename stays on one file system.
QString siblingTempName(const QString& path) {
    for (int attempt = 0;; ++attempt) {
        const QString candidate = path + QStringLiteral(".rekey%1").arg(attempt);
        const QFileInfo info(candidate);
        if (!info.exists() && !info.isSymLink())
            return candidate;
    }
}

} // namespace

void Connection::exportTo(const QString& target, const QString& key) {
    const QFileInfo info(target);
    if (info.exists() || info.isSymLink())
        throw DbError(QStringLiteral("The file \"%1\" already exists.").arg(QDir::toNativeSeparators(target)));

    qint64 userVersion = 0;
    {
        Statement version(*this, QStringLiteral("PRAGMA main.user_version"));
        if (version.step())
            userVersion = version.integer(0);
    }
    const qint32 owner = applicationId();
    // The connection may not create files, so the target starts as an empty file of ours, which the engine
    // takes for a new database. NewOnly also keeps a file that appeared meanwhile.
    {
        QFile empty(target);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw DbError(QStringLiteral("The file \"%1\" cannot be created: %2")
                              .arg(QDir::toNativeSeparators(target), empty.errorString()));
    }
    try {
        // KEY '' attaches a plain file; an attached file takes the default kdf_iter, not ours.
        Statement attach(*this, QStringLiteral("ATTACH DATABASE :file AS tv_export KEY :key"));
        attach.bindText(QStringLiteral("file"), target);
        attach.bindText(QStringLiteral("key"), key);
        attach.exec();
    } catch (const DbError&) {
        removeDatabaseFile(target);
        throw;
    }
    try {
        if (!key.isEmpty())
            execute(QStringLiteral("PRAGMA tv_export.kdf_iter = 256000"));
        {
            Statement copy(*this, QStringLiteral("SELECT sqlcipher_export('tv_export')"));
            copy.exec();
        }
        execute(QStringLiteral("PRAGMA tv_export.user_version = %1").arg(userVersion));
        execute(QStringLiteral("PRAGMA tv_export.application_id = %1").arg(owner));
        execute(QStringLiteral("DETACH DATABASE tv_export"));
    } catch (const DbError&) {
        try {
            execute(QStringLiteral("DETACH DATABASE tv_export"));
        } catch (const DbError&) {
        }
        removeDatabaseFile(target);
        throw;
    }
}

void Connection::rekeyFile(const QString& path, const QString& oldKey, const QString& newKey) {
    const QString temp = siblingTempName(path);
    {
        Connection source;
        source.open(path, oldKey);
        source.exportTo(temp, newKey);
    }
    QFile::setPermissions(temp, QFile::permissions(path));
    // QFile::rename refuses to replace a file; rename(2) replaces it in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        removeDatabaseFile(temp);
        throw DbError(QStringLiteral("The budget file \"%1\" cannot be replaced: %2")
                          .arg(QDir::toNativeSeparators(path), reason));
    }
}
