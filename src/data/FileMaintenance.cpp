#include "data/FileMaintenance.h"

#include "data/CoreDialogs.h"
#include "data/DataContext.h"
#include "data/StarterCategories.h"
#include "db/Connection.h"
#include "db/FileSteps.h"
#include "filecheck/CheckedBackup.h"
#include "filecheck/SafeUpgrade.h"
#include "model/Clock.h"
#include "model/UserCancel.h"
#include "schema/ApplicationSchema.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

// 0 for the name stem + extension, n for stem + "_n" + extension; -1 for any other name.
int sameSecondNumber(const QString& name, const QString& stem, const QString& extension) {
    if (name.size() < stem.size() + extension.size() || !name.startsWith(stem) || !name.endsWith(extension))
        return -1;
    const QString between = name.mid(stem.size(), name.size() - stem.size() - extension.size());
    if (between.isEmpty())
        return 0;
    static const QRegularExpression numbered(QStringLiteral("^_([0-9]{1,9})$"));
    const QRegularExpressionMatch match = numbered.match(between);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The alias as part of a section name, which is one line and ends at the first ']': line breaks become blanks as
// in the stored alias (so the history follows the alias that the next run reads back), and '%', '[' and ']' are
// written as "%" and their code. Section names ignore letter case: with keepCase, capitals are written so too,
// and "Home" and "HOME" name sections of their own.
QString sectionText(const QString& alias, bool keepCase) {
    QString text;
    for (const QChar c : SettingsStore::OneLine(alias)) {
        const bool escaped = c == QLatin1Char('%') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
                             (keepCase && c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        text += escaped ? QString::asprintf("%%%02X", c.unicode()) : QString(c);
    }
    return text;
}

// The settings file takes the two for one section.
bool sameSection(const QString& a, const QString& b) {
    return a.toUtf8().toLower() == b.toUtf8().toLower();
}

} // namespace

FileMaintenance::FileMaintenance(DataContext& context)
    : m_ctx(context) {}

QString FileMaintenance::HistoryPath(const QString& alias) {
    return QStringLiteral("Backup\\History\\") + sectionText(alias, true);
}

QString FileMaintenance::EarlierHistoryPath(const QString& alias) {
    return QStringLiteral("Backup\\HistoryList\\") + sectionText(alias, false);
}

QString FileMaintenance::currentAlias() const {
    return m_ctx.CurrentFile ? m_ctx.CurrentFile->Alias : QString();
}

QStringList FileMaintenance::readHistory() const {
    SettingsStore& settings = m_ctx.settings();
    const QString path = HistoryPath(currentAlias());
    if (settings.ValueExists(path + QStringLiteral("\\Count")))
        return settings.ReadStringList(path);
    // Aliases differing only in letter case shared one earlier history: it belongs to neither for sure, and its
    // backups stay where they are.
    const QString earlier = EarlierHistoryPath(currentAlias());
    for (int i = 0; i < m_ctx.BudgetFiles.Count(); ++i) {
        const TBudgetFile* file = m_ctx.BudgetFiles.Objects(i);
        if (file != m_ctx.CurrentFile && sameSection(EarlierHistoryPath(file->Alias), earlier))
            return {};
    }
    return settings.ReadStringList(earlier);
}

void FileMaintenance::writeHistory(const QStringList& history) {
    m_ctx.settings().WriteStringList(HistoryPath(currentAlias()), history);
}

QString FileMaintenance::openBudgetName() const {
    return m_ctx.OpenedFileName().isEmpty() ? m_ctx.CurrentFileName() : m_ctx.OpenedFileName();
}

void FileMaintenance::LoadBackupSettings(bool force) {
    if (m_settingsLoaded && !force) {
        // A location nobody chose is the open budget's own folder, whichever budget is open by now.
        if (m_defaultLocation && BackupSettings.Location == *m_defaultLocation) {
            m_defaultLocation = folderOf(openBudgetName());
            BackupSettings.Location = *m_defaultLocation;
        }
        return;
    }
    SettingsStore& settings = m_ctx.settings();
    TBackupSettings& backup = BackupSettings;
    if (settings.ValueExists(LocationKey)) {
        backup.Location = settings.ReadString(LocationKey);
        BackupConfigured = !backup.Location.isEmpty();
        m_defaultLocation.reset();
    } else {
        backup.Location = folderOf(openBudgetName());
        m_defaultLocation = backup.Location;
        // Settings saved with the budget's own folder kept store no location, so that it follows the open budget.
        if (settings.ValueExists(SuffixKey))
            BackupConfigured = true;
    }
    backup.Suffix = settings.ValueExists(SuffixKey) ? settings.ReadString(SuffixKey) : QStringLiteral("_backup");
    backup.Histories = settings.ReadInteger(HistoriesKey, 0);
    m_settingsLoaded = true;
}

void FileMaintenance::SaveBackupSettings() {
    SettingsStore& settings = m_ctx.settings();
    // The open budget's folder shown and kept as it was is no choice of a folder: it goes on following the budget.
    const bool followsBudget = m_defaultLocation && withTrailingSeparator(BackupSettings.Location) ==
                                                        withTrailingSeparator(*m_defaultLocation);
    SettingsStore::Batch batch(settings);
    if (followsBudget)
        settings.DeleteValue(LocationKey);
    else
        settings.WriteString(LocationKey, BackupSettings.Location);
    settings.WriteString(SuffixKey, BackupSettings.Suffix);
    settings.WriteInteger(HistoriesKey, BackupSettings.Histories);
    batch.commit();
    BackupConfigured = true;
    if (!followsBudget)
        m_defaultLocation.reset();
}

int FileMaintenance::HistoriesFromText(const QString& text) {
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    return isNumber ? number : 1;
}

QString FileMaintenance::BackupFileName(const QString& source) const {
    // An empty location means the budget file's own folder rather than the root of the file system.
    const QString folder =
        withTrailingSeparator(BackupSettings.Location.isEmpty() ? folderOf(source) : BackupSettings.Location);
    const QString stem = QFileInfo(source).completeBaseName() + BackupSettings.Suffix + QLatin1Char('_') +
                         Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString extension = QStringLiteral(".tvdb");
    // A backup of the same second is numbered past every one there, never into a name that trimming freed: the
    // names sort in the order the backups were made.
    int number = 0;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden))
        number = qMax(number, sameSecondNumber(name, stem, extension) + 1);
    const auto numbered = [&] {
        return folder + stem + (number == 0 ? QString() : QLatin1Char('_') + QString::number(number)) + extension;
    };
    QString name = numbered();
    for (; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); name = numbered())
        ++number;
    return name;
}

bool FileMaintenance::MakeBackup(bool force, const ProgressCallback& progress) {
    if (!force && !m_ctx.Modified())
        return false;
    m_ctx.ClearModified();

    QStringList history = readHistory();
    LoadBackupSettings(false);
    const QString source = openBudgetName();
    const QString target = BackupFileName(source);
    // The file is copied closed; Modified is already false, so closing makes no second backup. The undo history
    // comes back with the file.
    m_ctx.history().KeepForReopening();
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
    writeHistory(history);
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
    } catch (const UserCancel&) {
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
        UpgradeBudget(budget, QString(), {});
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
