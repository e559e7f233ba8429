/*
 * Checks the raw settings text before SimpleIni parses it, and keeps a copy of text that fails the
 * check. The copy reuses an earlier one holding the same bytes or is written anew under an unused
 * name and synced to disk.
 */
#include "settings/SettingsFileText.h"

#include "db/DbError.h"
#include "model/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <unistd.h>

namespace {

// Lines are judged after trimming, so indentation or the '\r' of a CRLF line is no fault: " a = b"
// passes, while "=b" and "junk" do not.
bool isReadableLine(QByteArray line) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
        return true;
    if (line.startsWith('['))
        return line.contains(']');
    const qsizetype equals = line.indexOf('=');
    return equals > 0 && !line.left(equals).trimmed().isEmpty();
}

QString unreadablePrefix(const QString& path) {
    return QFileInfo(path).fileName() + QStringLiteral(".unreadable-");
}

} // namespace

bool IsWholeSettingsText(const QByteArray& text) {
    if (text.contains('\0'))
        return false;
    // A UTF-8 byte-order mark would otherwise make the first line fail.
    const QByteArray body = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
    for (const QByteArray& line : body.split('\n')) {
        if (!isReadableLine(line))
            return false;
    }
    return true;
}

QByteArray WithoutNulBytes(const QByteArray& text) {
    QByteArray kept = text;
    kept.replace('\0', QByteArray());
    return kept;
}

QString KeepUnreadableSettings(const QString& path, const QByteArray& text) {
    const QDir folder = QFileInfo(path).dir();
    const QString prefix = unreadablePrefix(path);
    for (const QString& earlier : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        QFile kept(folder.filePath(earlier));
        if (kept.size() == text.size() && kept.open(QIODevice::ReadOnly) && kept.readAll() == text)
            return kept.fileName();
    }
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = folder.filePath(prefix + stamp);
    // exists() follows a symbolic link, so a dangling link reads as absent; isSymLink keeps the
    // copy from being written through it. Taken names get _1, _2 and so on.
    for (int number = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++number)
        aside = folder.filePath(prefix + stamp + QLatin1Char('_') + QString::number(number));
    QFile copy(aside);
    // NewOnly refuses a file that appeared in the meantime. fsync puts the copy on disk before the
    // settings file can be written over.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || copy.write(text) != text.size() || !copy.flush() ||
        fsync(copy.handle()) != 0) {
        const QString reason = copy.errorString();
        copy.remove();
        throw DbError(QStringLiteral("The settings file \"%1\" cannot be read whole, and it cannot be kept aside as "
                                     "\"%2\": %3. Nothing was changed.")
                          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside), reason));
    }
    return aside;
}
