#include "NewBudgetFile.h"

#include "schema/ApplicationSchema.h"
#include "filecheck/SafeUpgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QString readPasswordLine() {
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return QString();
    QByteArray line = input.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

namespace {

QString prefixOf(const QString& command) {
    return QStringLiteral("tallyvine-cli ") + command + QStringLiteral(": ");
}

QString shown(const QString& path) {
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

QString alreadyExists(const QString& path) {
    return shown(path) + QStringLiteral(" already exists; nothing was changed.");
}

bool isTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Renames from to to in one step unless something is at to, which stays as it is. False with errno set.
bool renameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without that kind of rename (NFS) still refuse to link over an existing name.
    if (link(source.constData(), target.constData()) != 0)
        return false;
    unlink(source.constData());
    return true;
}

} // namespace

bool budgetPathIsFree(const QString& command, const QString& path, CliStreams& streams) {
    if (!isTaken(path))
        return true;
    streams.err << prefixOf(command) << alreadyExists(path) << '\n';
    return false;
}

NewBudgetFile::NewBudgetFile(const QString& command, const QString& target, CliStreams& streams)
    : m_command(command)
    , m_target(target)
    , m_streams(streams) {}

NewBudgetFile::~NewBudgetFile() {
    if (m_published || m_temporary.isEmpty())
        return;
    m_connection.close();
    QFile::remove(m_temporary);
    QFile::remove(m_temporary + QStringLiteral("-journal"));
}

bool NewBudgetFile::createEmptyBudget(const QString& password) {
    if (!budgetPathIsFree(m_command, m_target, m_streams))
        return false;
    const QString folder = QFileInfo(m_target).absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists()) {
        fail(QStringLiteral("the folder %1 does not exist; nothing was created.").arg(shown(folder)));
        return false;
    }
    if (!folderInfo.isDir()) {
        fail(QStringLiteral("%1 is not a folder; nothing was created.").arg(shown(folder)));
        return false;
    }

    // The temporary name sits beside the target, so that the final rename stays on one file system. Making
    // it first as a plain file tells whether the folder takes a new file, and if not, why.
    QString temporary = m_target + QStringLiteral(".creating");
    for (int number = 1; isTaken(temporary); ++number)
        temporary = m_target + QStringLiteral(".creating") + QString::number(number);
    QFile probe(temporary);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        fail(QStringLiteral("no file can be created in the folder %1: %2").arg(shown(folder), probe.errorString()));
        return false;
    }
    probe.close();
    probe.remove();

    m_temporary = temporary;
    try {
        Connection::createEmpty(m_temporary, password, BudgetApplicationId);
        m_connection.open(m_temporary, password);
        UpgradeBudget(m_connection, password, {});
    } catch (const DbError& error) {
        // The user knows the file by the name asked for.
        fail(QString(error.message())
                 .replace(QDir::toNativeSeparators(m_temporary), QDir::toNativeSeparators(m_target)));
        return false;
    }
    return true;
}

bool NewBudgetFile::publish() {
    m_connection.close();
    if (!renameWithoutReplacing(m_temporary, m_target)) {
        const int reason = errno;
        if (reason == EEXIST)
            fail(alreadyExists(m_target));
        else
            fail(QStringLiteral("%1 cannot be put in place: %2")
                     .arg(shown(m_target), QString::fromLocal8Bit(std::strerror(reason))));
        return false;
    }
    m_published = true;
    return true;
}

void NewBudgetFile::fail(const QString& message) {
    m_streams.err << prefixOf(m_command) << message << '\n';
}
