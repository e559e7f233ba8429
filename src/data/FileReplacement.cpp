#include "data/FileMaintenance.h"

#include "data/CoreDialogs.h"
#include "data/DataContext.h"
#include "db/FileSteps.h"
#include "filecheck/BudgetCheck.h"
#include "model/UserCancel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

QString nameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

bool existsOrDangles(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool isSameFile(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString FileMaintenance::copyKey(const QString& path) const {
    // A plain file gets a plain copy even when a password is remembered for it.
    return IsPlainDatabase(path) ? QString() : m_ctx.FilePassword;
}

void FileMaintenance::showFailure(const QString& what, const QString& budget, const DbError& error) {
    if (dynamic_cast<const DamagedCopy*>(&error) || dynamic_cast<const DamagedFile*>(&error)) {
        m_ctx.dialogs().ShowMessage(
            QStringLiteral("%1: %2 seems to be damaged (%3). Your older backups are kept; use \"Restore from "
                           "backup...\" to go back to one of them.")
                .arg(what, nameOf(budget), error.message()));
        return;
    }
    m_ctx.dialogs().ShowMessage(QStringLiteral("%1: %2").arg(what, error.message()));
}

bool FileMaintenance::closeWithBackup(bool force) {
    if (!m_ctx.IsConnected())
        return true;
    m_ctx.history().KeepForReopening();
    m_ctx.connection().close();
    return (!force && !m_ctx.Modified()) || MakeBackup(force);
}

void FileMaintenance::clearWorkingNames(const QString& path) {
    // What an earlier operation left there may be the only copy of a previous budget: it goes to the trash.
    for (const QString& working : {AsideName(path), StagingName(path)}) {
        if (existsOrDangles(working))
            FileSteps::moveToTrash(working);
    }
}

bool FileMaintenance::CompactDatabase(const ProgressCallback& progress) {
    if (!m_ctx.IsConnected())
        return false;
    const QString path = m_ctx.CurrentFileName();
    closeWithBackup();
    try {
        clearWorkingNames(path);
        WriteCheckedCopy(path, copyKey(path), path, copyKey(path), Publish::Replace, progress);
        return true;
    } catch (const UserCancel&) {
        return false;
    } catch (const DbError& error) {
        showFailure(QStringLiteral("%1 could not be compacted").arg(nameOf(path)), path, error);
        return false;
    }
}

bool FileMaintenance::CopyDatabaseTo(const QString& path, const ProgressCallback& progress) {
    if (!m_ctx.IsConnected())
        return false;
    const QString current = m_ctx.CurrentFileName();
    if (isSameFile(path, current)) {
        m_ctx.dialogs().ShowMessage(QStringLiteral("%1 is the open budget itself: Save As needs another file.")
                                        .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    closeWithBackup();
    // The file being replaced keeps a second name until the copy is in place, then goes to the trash from there.
    const QString replaced = StagingName(path);
    bool hadTarget = false;
    const auto dropSecondName = [&] {
        if (hadTarget && existsOrDangles(path))
            QFile::remove(replaced);
    };
    try {
        clearWorkingNames(path);
        hadTarget = existsOrDangles(path);
        if (hadTarget)
            FileSteps::linkNew(path, replaced);
        WriteCheckedCopy(current, copyKey(current), path, copyKey(current), Publish::Replace, progress);
    } catch (const UserCancel&) {
        dropSecondName();
        return false;
    } catch (const DbError& error) {
        dropSecondName();
        showFailure(QStringLiteral("%1 could not be saved as %2").arg(nameOf(current), QDir::toNativeSeparators(path)),
                    current, error);
        return false;
    }
    if (hadTarget)
        trashReplacedFile(replaced, path);
    return true;
}

void FileMaintenance::trashReplacedFile(const QString& replaced, const QString& path) {
    // In the trash it carries the aside name, as a file replaced by Restore does.
    const QString aside = AsideName(path);
    QString kept = replaced;
    try {
        FileSteps::renameNew(replaced, aside);
        kept = aside;
        FileSteps::moveToTrash(aside);
    } catch (const FileStepError& error) {
        m_ctx.dialogs().ShowMessage(
            QStringLiteral("%1 was replaced, but the previous file could not be moved to the trash (%2): it is kept "
                           "as %3.")
                .arg(QDir::toNativeSeparators(path), error.message(), QDir::toNativeSeparators(kept)));
    }
}

bool FileMaintenance::SetDatabasePassword(const QString& password, const ProgressCallback& progress) {
    if (!m_ctx.IsConnected())
        return false;
    const QString path = m_ctx.CurrentFileName();
    const QString oldPassword = m_ctx.FilePassword;
    // The backup before the change keeps the old password until the file and every other backup have the new one:
    // the way back if the change goes wrong.
    if (!closeWithBackup(true))
        return false;
    const QStringList backups = readHistory();
    const int parts = 1 + int(backups.size());
    try {
        clearWorkingNames(path);
        WriteCheckedCopy(path, oldPassword, path, password, Publish::Replace, ProgressPart(progress, 0, parts));
    } catch (const UserCancel&) {
        return false;
    } catch (const DbError& error) {
        showFailure(QStringLiteral("The password of %1 could not be changed").arg(nameOf(path)), path, error);
        return false;
    }
    m_ctx.FilePassword = password;
    rekeyBackups(path, backups, oldPassword, password, progress);
    if (progress)
        progress(100);
    return true;
}

std::optional<QString> FileMaintenance::backupKey(const QString& copy, const QString& backup) {
    QString key = m_ctx.FilePassword;
    bool typed = false;
    for (;;) {
        try {
            const TBudgetCheck check = CheckBudgetFile(copy, key, CheckDepth::Quick);
            if (!check.IsSound())
                throw DamagedCopy(check.Problems.first());
            return key;
        } catch (const PasswordFailure&) {
            const std::optional<QString> answer = m_ctx.dialogs().AskDatabasePassword(backup, typed);
            if (!answer)
                return std::nullopt;
            key = *answer;
            typed = true;
        }
    }
}

QString FileMaintenance::TakeRestoredKey(const QString& path) {
    if (m_restoredTarget.isEmpty() || !isSameFile(path, m_restoredTarget))
        return QString();
    m_restoredTarget.clear();
    return std::exchange(m_restoredKey, QString());
}

bool FileMaintenance::RestoreDatabase(const QString& backup, const QString& target, const ProgressCallback& progress) {
    const QString what = QStringLiteral("%1 could not be restored from %2").arg(nameOf(target), nameOf(backup));
    if (isSameFile(backup, target))
        return false;

    const QString aside = AsideName(target);
    const QString staging = StagingName(target);
    bool hadTarget = false;
    const auto dropWorkingNames = [&] {
        QFile::remove(staging);
        if (hadTarget && existsOrDangles(target))
            QFile::remove(aside);
    };
    std::optional<QString> key;
    try {
        clearWorkingNames(target);
        // The backup is only read, byte for byte: the copy is what is opened, checked and put in place.
        FileSteps::copyNew(backup, staging);
        if (progress && !progress(50))
            throw UserCancel();
        FileSteps::syncFile(staging);
        if (QFileInfo(staging).size() != QFileInfo(backup).size())
            throw DamagedCopy(QStringLiteral("the copy is not as long as the backup"));
        key = backupKey(staging, backup);
        if (!key)
            throw UserCancel();
        // The backup made now of a change keeps the chosen backup in the history whatever its age.
        m_restoredBackup = backup;
        closeWithBackup();
        m_restoredBackup.clear();
        // The restored file is another budget to the history: its steps do not apply.
        m_ctx.history().Clear();
        // The previous file keeps a second name until the new one is in place, so it is never only in flight.
        hadTarget = existsOrDangles(target);
        if (hadTarget)
            FileSteps::linkNew(target, aside);
        FileSteps::renameOver(staging, target);
    } catch (const UserCancel&) {
        dropWorkingNames();
        return false;
    } catch (const DbError& error) {
        dropWorkingNames();
        showFailure(what, backup, error);
        return false;
    }
    if (isSameFile(target, m_ctx.CurrentFileName())) {
        m_ctx.FilePassword = *key;
    } else {
        m_restoredTarget = target;
        m_restoredKey = *key;
    }
    if (hadTarget) {
        try {
            FileSteps::moveToTrash(aside);
        } catch (const FileStepError& error) {
            m_ctx.dialogs().ShowMessage(
                QStringLiteral("%1 was restored from %2, but the previous file could not be moved to the trash (%3): "
                               "it is kept as %4.")
                    .arg(nameOf(target), nameOf(backup), error.message(), QDir::toNativeSeparators(aside)));
        }
    }
    if (progress)
        progress(100);
    return true;
}
