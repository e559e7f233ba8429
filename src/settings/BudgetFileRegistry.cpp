/*
 * Loads, saves and searches the budget-file list the registry is handed, addressing values through
 * SettingsStore paths. LoadBudgetFiles clears the list and appends one entry per stored section.
 * SaveBudgetFiles renumbers the entries from 0 and writes them inside one Batch, so the settings
 * file is written once. The find methods walk the list in order and return the first match.
 */
#include "settings/BudgetFileRegistry.h"

#include "settings/SettingsStore.h"

namespace {

// With no backslash in the path, SettingsStore files this key under section "DM", so it is key DB
// there.
const QString DefaultFileKey = QStringLiteral("DB");
const QString CountKey = QStringLiteral("DBFiles\\Count");

// entryKey(2, "Alias") gives "BudgetFile\2\Alias", which is key Alias in section "BudgetFile\2".
QString entryKey(int index, const QString& key) {
    return QStringLiteral("BudgetFile\\%1\\%2").arg(index).arg(key);
}

} // namespace

BudgetFileRegistry::BudgetFileRegistry(SettingsStore& settings, TUniStringList<TBudgetFile>& files)
    : m_settings(settings)
    , m_files(files) {}

QString BudgetFileRegistry::ReadDefaultFile() const {
    return m_settings.ReadString(DefaultFileKey);
}

void BudgetFileRegistry::WriteDefaultFile(const TBudgetFile* file) {
    if (file)
        m_settings.WriteString(DefaultFileKey, file->FileName);
    else
        m_settings.DeleteValue(DefaultFileKey);
}

bool BudgetFileRegistry::IsDefaultFile(const TBudgetFile& file) const {
    return file.FileName == ReadDefaultFile();
}

void BudgetFileRegistry::LoadBudgetFiles() {
    m_files.Clear();
    const int count = m_settings.ReadInteger(CountKey, 0);
    // Only the registrations that are stored are visited: a count far beyond them must not hold up the start.
    for (const int i : m_settings.NumberedSections(QStringLiteral("BudgetFile"), count)) {
        const QString fileName = m_settings.ReadString(entryKey(i, QStringLiteral("FileName")));
        // A section whose FileName is missing or empty is left out of the list.
        if (fileName.isEmpty())
            continue;
        const QString alias =
            m_settings.ReadString(entryKey(i, QStringLiteral("Alias")), QStringLiteral("File%1").arg(i));
        Append(fileName, alias);
    }
}

void BudgetFileRegistry::SaveBudgetFiles() {
    // Each write would save the file at once; inside the batch it only marks the store unsaved,
    // and commit writes the file once. If a write throws, the batch ends uncommitted and nothing
    // is saved.
    SettingsStore::Batch batch(m_settings);
    for (int i = 0; i < m_files.Count(); ++i) {
        const TBudgetFile* file = m_files.Objects(i);
        m_settings.WriteString(entryKey(i, QStringLiteral("FileName")), file->FileName);
        m_settings.WriteString(entryKey(i, QStringLiteral("Alias")), file->Alias);
    }
    m_settings.WriteInteger(CountKey, m_files.Count());
    batch.commit();
}

TBudgetFile* BudgetFileRegistry::FindFileByAlias(const QString& alias, const TBudgetFile* excluded,
                                                 Qt::CaseSensitivity letterCase) const {
    for (int i = 0; i < m_files.Count(); ++i) {
        TBudgetFile* file = m_files.Objects(i);
        if (file != excluded && file->Alias.compare(alias, letterCase) == 0)
            return file;
    }
    return nullptr;
}

TBudgetFile* BudgetFileRegistry::FindFileByName(const QString& path, const TBudgetFile* excluded) const {
    for (int i = 0; i < m_files.Count(); ++i) {
        TBudgetFile* file = m_files.Objects(i);
        if (file != excluded && file->FileName == path)
            return file;
    }
    return nullptr;
}

QString BudgetFileRegistry::DefaultAlias() const {
    const QString base = QStringLiteral("My Finances");
    int number = 1;
    const auto candidate = [&] { return number == 1 ? base : base + QLatin1Char(' ') + QString::number(number); };
    for (int i = 0; i < m_files.Count(); ++i) {
        // Each alias equal to the current candidate moves on to the next number. For "My Finances"
        // followed by "my finances 2", the number goes 1, 2, 3 and the result is "My Finances 3".
        if (m_files.Objects(i)->Alias.compare(candidate(), Qt::CaseInsensitive) == 0)
            ++number;
    }
    return candidate();
}

TBudgetFile* BudgetFileRegistry::Append(const QString& fileName, const QString& alias) {
    auto* file = new TBudgetFile;
    file->FileName = fileName;
    file->Alias = alias;
    // The key is the alias, not the file name.
    m_files.AddObject(alias, file);
    return file;
}
