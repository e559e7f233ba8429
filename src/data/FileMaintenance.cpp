#include "data/FileMaintenance.h"

#include "data/CheckedBackup.h"
#include "data/CoreDialogs.h"
#include "data/DataContext.h"
#include "data/StarterCategories.h"
#include "db/Connection.h"
#include "db/FileSteps.h"
#include "model/Clock.h"
#include "schema/ApplicationSchema.h"
#include "schema/SQLiteDBSchema.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString LocationKey = QStringLiteral("Backup\\Location");
const QString SuffixKey = QStringLiteral("Backup\\Suffix");
const QString HistoriesKey = QStringLiteral("Backup\\Histories");

QString withTrailingSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The folder part of a path with its trailing separator; empty when the path names no folder.
QString folderOf(const QString& path) {
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? QString() : path.left(cut + 1);
}

} // namespace

FileMaintenance::FileMaintenance(DataContext& context)
    : m_ctx(context) {}

QString FileMaintenance::HistoryPath(const QString& alias) {
    // The alias becomes part of a section name, which ends at the first ']': such characters are written
    // escaped, so "Home]1" keeps a history of its own instead of sharing the one of "Home". A section name is
    // one line; line breaks become blanks as in the stored alias, so the history follows the alias that the
    // next run reads back.
    QString escaped = SettingsStore::OneLine(alias);
    escaped.replace(QLatin1Char('%'), QLatin1String("%25"))
        .replace(QLatin1Char('['), QLatin1String("%5B"))
        .replace(QLatin1Char(']'), QLatin1String("%5D"));
    return QStringLiteral("Backup\\HistoryList\\") + escaped;
}

void FileMaintenance::LoadBackupSettings(bool force) {
    if (m_settingsLoaded && !force)
        return;
    SettingsStore& settings = m_ctx.settings();
    TBackupSettings& backup = BackupSettings;
    if (settings.ValueExists(LocationKey)) {
        backup.Location = settings.ReadString(LocationKey);
        BackupConfigured = !backup.Location.isEmpty();
    } else {
        backup.Location = folderOf(m_ctx.CurrentFileName());
    }
    backup.Suffix = settings.ValueExists(SuffixKey) ? settings.ReadString(SuffixKey) : QStringLiteral("_backup");
    backup.Histories = settings.ReadInteger(HistoriesKey, 0);
    m_settingsLoaded = true;
}

void FileMaintenance::SaveBackupSettings() {
    SettingsStore& settings = m_ctx.settings();
    SettingsStore::Batch batch(settings);
    settings.WriteString(LocationKey, BackupSettings.Location);
    settings.WriteString(SuffixKey, BackupSettings.Suffix);
    settings.WriteInteger(HistoriesKey, BackupSettings.Histories);
    batch.commit();
    BackupConfigured = true;
}

int FileMaintenance::HistoriesFromText(const QString& text) {
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    return isNumber ? number : 1;
}

QString FileMaintenance::BackupFileName(const QString& source) const {
    // An empty location means the budget file's own folder rather than the root of the file system.
    const QString location = BackupSettings.Location.isEmpty() ? folderOf(source) : BackupSettings.Location;
    const QString stem = withTrailingSeparator(location) + QFileInfo(source).completeBaseName() +
                         BackupSettings.Suffix + QLatin1Char('_') +
                         Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString extension = QStringLiteral(".tvdb");
    QString name = stem + extension;
    for (int number = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++number)
        name = stem + QLatin1Char('_') + QString::number(number) + extension;
    return name;
}

bool FileMaintenance::MakeBackup(bool force, const ProgressCallback& progress) {
    if (!force && !m_ctx.Modified)
        return false;
    m_ctx.Modified = false;

    const QString historyPath = HistoryPath(m_ctx.CurrentFile ? m_ctx.CurrentFile->Alias : QString());
    QStringList history = m_ctx.settings().ReadStringList(historyPath);
    LoadBackupSettings(false);
    const QString source = m_ctx.OpenedFileName().isEmpty() ? m_ctx.CurrentFileName() : m_ctx.OpenedFileName();
    const QString target = BackupFileName(source);
    // The file is copied closed; Modified is already false, so closing makes no second backup.
    m_ctx.connection().close();
    if (!CompactCopy(source, target, progress))
        return false;
    // Older backups go only once the new one is in place and checked: a missing or full backup folder never
    // costs the user the backups they have.
    history.append(target);
    while (history.size() > qMax(0, BackupSettings.Histories) + 1) {
        // An old backup that cannot be deleted is only forgotten. One that has become a budget in use (a
        // restored copy registered again) is only forgotten too.
        if (QFileInfo::exists(history.first()) && !isBudgetInUse(history.first(), source)) {
            try {
                FileSteps::removeFile(history.first());
            } catch (const FileStepError&) {
            }
        }
        history.removeFirst();
    }
    m_ctx.settings().WriteStringList(historyPath, history);
    return true;
}

bool FileMaintenance::isBudgetInUse(const QString& path, const QString& source) const {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const auto same = [&canonical](const QString& other) {
        return !other.isEmpty() && QFileInfo(other).canonicalFilePath() == canonical;
    };
    if (same(source) || same(m_ctx.CurrentFileName()) || same(m_restoredBackup))
        return true;
    for (int i = 0; i < m_ctx.BudgetFiles.Count(); ++i) {
        if (same(m_ctx.BudgetFiles.Objects(i)->FileName))
            return true;
    }
    return false;
}

bool FileMaintenance::CompactCopy(const QString& source, const QString& target, const ProgressCallback& progress) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(target).absolutePath());
    try {
        // A working name left by a backup that broke off holds nothing but a partial copy.
        FileSteps::removeFile(AsideName(target));
        WriteCheckedBackup(source, copyKey(source), target, progress);
        return true;
    } catch (const OperationStopped&) {
        return false;
    } catch (const DbError& error) {
        showFailure(
            QStringLiteral("The backup of %1 to %2 could not be written").arg(QFileInfo(source).fileName(), folder),
            source, error);
        return false;
    }
}

bool FileMaintenance::CreateDatabase(const QString& path, bool starterCategories) {
    try {
        // A fresh account may have no Documents folder yet, where the first run proposes the new budget.
        QDir().mkpath(QFileInfo(path).absolutePath());
        Connection::createEmpty(path, QString(), BudgetApplicationId);
    } catch (const DbError& error) {
        m_ctx.dialogs().ShowMessage(error.message());
        return false;
    }
    if (!starterCategories)
        return true;
    try {
        Connection budget;
        budget.open(path, QString());
        TSQLiteDBSchema(budget).Upgrade(TApplicationSchema());
        WriteStarterCategories(budget);
        budget.close();
        return true;
    } catch (const DbError& error) {
        // The file was made a moment ago and holds nothing of the user's.
        QFile::remove(path);
        m_ctx.dialogs().ShowMessage(error.message());
        return false;
    }
}
