// Giving the backups of a budget the budget's new password, so that no backup opens with a password the budget
// no longer has, or without one.
#include "data/FileMaintenance.h"

#include "data/CoreDialogs.h"
#include "data/DataContext.h"
#include "db/Connection.h"
#include "db/DiskFull.h"
#include "model/UserCancel.h"

#include <QFileInfo>

namespace {

bool opensWith(const QString& path, const QString& key) {
    try {
        Connection connection;
        connection.open(path, key);
        return true;
    } catch (const PasswordFailure&) {
        return false;
    }
}

} // namespace

void FileMaintenance::rekeyBackup(const QString& backup, const QString& oldKey, const QString& newKey,
                                  const ProgressCallback& progress) {
    // A plain file opens with any key, so only its header tells whether it is still plain.
    const bool plain = IsPlainDatabase(backup);
    if (newKey.isEmpty() ? plain : !plain && opensWith(backup, newKey))
        return;
    clearWorkingNames(backup);
    WriteCheckedCopy(backup, plain ? QString() : oldKey, backup, newKey, Publish::Replace, progress);
}

void FileMaintenance::rekeyBackups(const QString& budget, const QStringList& backups, const QString& oldKey,
                                   const QString& newKey, const ProgressCallback& progress) {
    if (backups.isEmpty())
        return;
    QStringList kept;
    const int parts = 1 + int(backups.size());
    const auto rekey = [&](int index) {
        const QString& backup = backups[index];
        const QFileInfo info(backup);
        if ((!info.exists() && !info.isSymLink()) || isBudgetInUse(backup, budget))
            return;
        try {
            rekeyBackup(backup, oldKey, newKey, ProgressPart(progress, index + 1, parts));
        } catch (const PasswordFailure&) {
            kept << QStringLiteral("%1 (it opens with neither the old nor the new password)").arg(info.fileName());
        } catch (const UserCancel&) {
            kept << QStringLiteral("%1 (stopped)").arg(info.fileName());
        } catch (const DbError& error) {
            kept << QStringLiteral("%1 (%2)").arg(
                info.fileName(), IsDiskFull(error) ? QStringLiteral("the disk is full") : error.message());
        }
    };
    // MakeBackup lists its backup last: the one made just before the change.
    const int beforeChange = int(backups.size()) - 1;
    for (int index = 0; index < beforeChange; ++index)
        rekey(index);
    if (kept.isEmpty())
        rekey(beforeChange);
    else
        kept << QStringLiteral("%1 (made just before the change, it keeps the old password until every other backup "
                               "has the new one)")
                    .arg(QFileInfo(backups[beforeChange]).fileName());
    if (!kept.isEmpty())
        m_ctx.dialogs().ShowMessage(
            QStringLiteral(
                "The password of %1 was changed, but these backups did not take the new one and stay as they "
                "were: %2.")
                .arg(QFileInfo(budget).fileName(), kept.join(QStringLiteral("; "))));
}
