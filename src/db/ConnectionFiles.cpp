#include "db/Connection.h"
#include "db/FileSteps.h"
#include "db/ProgressHandlerScope.h"
#include "db/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void removeDatabaseFile(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Engine steps between two calls of the progress handler.
constexpr int ProgressStep = 10000;

} // namespace

void Connection::exportTo(const QString& target, const QString& key, const std::function<bool()>& proceed) {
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
    // takes for a new database. Creating it never replaces a file that appeared meanwhile.
    FileSteps::createNew(target);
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
        // A copy that breaks off is thrown away whole, so it needs no journal; the caller syncs it once.
        execute(QStringLiteral("PRAGMA tv_export.journal_mode = OFF; PRAGMA tv_export.synchronous = OFF"));
        FileSteps::enter(FileSteps::Step::Export, target);
        {
            const ProgressHandlerScope watching(*this, ProgressStep, proceed);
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
