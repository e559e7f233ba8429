/*
 * Holds the settings file in memory through SimpleIni and reads and writes values by backslash
 * paths, which addressOf splits at the last backslash into section and key. The constructor loads
 * the file, first keeping aside text that is not wholly readable, then remembering the comment
 * lines at its top. Every change goes through changed(), which saves the whole file at once unless
 * a Batch is open; the outermost Batch then saves once at commit. save builds the text by hand in
 * load order and replaces the file through QSaveFile.
 */
#include "settings/SettingsStore.h"

#include "db/DbError.h"
#include "settings/SettingsFileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

// The Debian build of SimpleIni keeps its implementation behind SI_IMPLEMENTATION; values stay UTF-8 bytes, so
// no wide-character conversion is needed.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

class SettingsStore::Ini : public CSimpleIniA {
public:
    // One value per key and no multi-line values; values are handled as UTF-8.
    Ini()
        : CSimpleIniA(/*isUtf8*/ true, /*multiKey*/ false, /*multiLine*/ false) {}
    // The comment lines at the top of the file, which SimpleIni keeps apart from the sections and does not
    // hand out: the lines from the start that begin with ';' or '#'.
    QByteArray fileComment;
};

namespace {

const QChar Separator(QLatin1Char('\\'));

struct Address {
    QByteArray section;
    QByteArray key;
};

// Every leading backslash is dropped, so "\DB" and "DB" name the same value.
QString withoutLeadingSeparators(const QString& path) {
    int start = 0;
    while (start < path.size() && path.at(start) == Separator)
        ++start;
    return path.mid(start);
}

// The path is split at its last backslash: "BudgetFile\2\Alias" is key Alias in section
// "BudgetFile\2". A path without a backslash, such as "DB", is key DB in section "DM".
Address addressOf(const QString& path) {
    const QString trimmed = withoutLeadingSeparators(path);
    const int cut = trimmed.lastIndexOf(Separator);
    if (cut < 0)
        return {QByteArrayLiteral("DM"), trimmed.toUtf8()};
    return {trimmed.left(cut).toUtf8(), trimmed.mid(cut + 1).toUtf8()};
}

// For lists and section calls, the whole path names the section.
QByteArray listSection(const QString& path) {
    return withoutLeadingSeparators(path).toUtf8();
}

// A section or key name is part of one line of the file: a line break would end it and leave the rest as a
// stray line, which the next read takes for a key of another section.
void requireOneLine(const QByteArray& name, const QString& path) {
    if (name.contains('\n') || name.contains('\r'))
        throw DbError(QStringLiteral("The setting \"%1\" cannot be stored: its name holds a line break.")
                          .arg(SettingsStore::OneLine(path)));
}

Address writableAddress(const QString& path) {
    const Address address = addressOf(path);
    requireOneLine(address.section, path);
    requireOneLine(address.key, path);
    return address;
}

QByteArray storedText(const QString& value) {
    return SettingsStore::OneLine(value).toUtf8();
}

QByteArray itemKey(int index) {
    return QByteArrayLiteral("Item") + QByteArray::number(index);
}

// The number that follows prefix (in any letter case, as SimpleIni matches names) when it is written as the
// program writes numbers, or -1.
int numberAfter(const char* name, const QByteArray& prefix) {
    // The digits must read back unchanged: after "Item", "7" gives 7, while "07", "+7", "-1" or no
    // digits give -1.
    const QByteArray text(name);
    if (!text.toLower().startsWith(prefix.toLower()))
        return -1;
    const QByteArray digits = text.mid(prefix.size());
    bool ok = false;
    const int number = digits.toInt(&ok);
    return ok && number >= 0 && QByteArray::number(number) == digits ? number : -1;
}

template <class List> std::vector<typename List::value_type> inLoadOrder(const List& entries) {
    std::vector<typename List::value_type> sorted(entries.begin(), entries.end());
    // nOrder records the order in which SimpleIni met each entry. Sorting on it gives the order of
    // the file, with entries added later after it.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.nOrder < b.nOrder; });
    return sorted;
}

} // namespace

SettingsStore::SettingsStore(const QString& filePath)
    : m_filePath(filePath)
    , m_ini(std::make_unique<Ini>()) {
    QFile file(m_filePath);
    // A missing file leaves the store empty; the first write creates it.
    if (!file.exists())
        return;
    // Starting empty over an unreadable file would overwrite it with the next write.
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The settings file \"%1\" cannot be read: %2")
                          .arg(QDir::toNativeSeparators(m_filePath), file.errorString()));
    const QByteArray stored = file.readAll();
    // What cannot be read is kept unchanged before anything can be written over it; the rest is used.
    if (!IsWholeSettingsText(stored))
        m_keptAside = KeepUnreadableSettings(m_filePath, stored);
    const QByteArray data = WithoutNulBytes(stored);
    m_ini->LoadData(data.constData(), size_t(data.size()));
    // The byte-order mark is dropped so that a comment on the first line is recognised.
    const QByteArray text = data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data;
    QList<QByteArray> comment;
    for (const QByteArray& line : text.split('\n')) {
        // The top comment ends at the first line that is not a comment; a blank line ends it too.
        if (!line.startsWith(';') && !line.startsWith('#'))
            break;
        // The '\r' of a CRLF line is dropped, since save joins lines with '\n'.
        comment << (line.endsWith('\r') ? line.chopped(1) : line);
    }
    m_ini->fileComment = comment.join('\n');
}

SettingsStore::~SettingsStore() = default;

// Empty unless the constructor had to keep the file aside.
QString SettingsStore::UnreadableNote() const {
    if (m_keptAside.isEmpty())
        return QString();
    return QStringLiteral("The settings file \"%1\" could not be read whole. It is kept unchanged as \"%2\"; the "
                          "settings that could be read are used, and the next change saves only those.")
        .arg(QDir::toNativeSeparators(m_filePath), QDir::toNativeSeparators(m_keptAside));
}

QString SettingsStore::OneLine(const QString& text) {
    QString line = text;
    // "\r\n" is replaced first, so "a\r\nb" becomes "a b" with one blank rather than two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QString SettingsStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/tallyvine.ini");
}

bool SettingsStore::ValueExists(const QString& path) const {
    const Address address = addressOf(path);
    return m_ini->KeyExists(address.section.constData(), address.key.constData());
}

void SettingsStore::DeleteValue(const QString& path) {
    const Address address = addressOf(path);
    // changed() runs only when something was deleted, so deleting a missing value does not rewrite
    // the file.
    if (m_ini->Delete(address.section.constData(), address.key.constData(), false))
        changed();
}

QString SettingsStore::ReadString(const QString& path, const QString& defaultValue) const {
    const Address address = addressOf(path);
    // nullptr as SimpleIni's default tells a missing key apart from an empty value, which comes
    // back as empty.
    const char* value = m_ini->GetValue(address.section.constData(), address.key.constData(), nullptr);
    return value ? QString::fromUtf8(value) : defaultValue;
}

void SettingsStore::WriteString(const QString& path, const QString& value) {
    const Address address = writableAddress(path);
    m_ini->SetValue(address.section.constData(), address.key.constData(), storedText(value).constData());
    changed();
}

int SettingsStore::ReadInteger(const QString& path, int defaultValue) const {
    // A missing value gives defaultValue and an empty one gives 0. Text that is not a base-10
    // integer gives defaultValue: " 7 " gives 7, "7x" gives defaultValue.
    if (!ValueExists(path))
        return defaultValue;
    const QString text = ReadString(path).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void SettingsStore::WriteInteger(const QString& path, int value) {
    WriteString(path, QString::number(value));
}

bool SettingsStore::ReadBool(const QString& path, bool defaultValue) const {
    // Compared ignoring letter case after trimming; anything else, "1" included, and a missing
    // value give defaultValue.
    const QString text = ReadString(path).trimmed().toUpper();
    if (text == QLatin1String("TRUE") || text == QLatin1String("YES") || text == QLatin1String("Y"))
        return true;
    if (text == QLatin1String("FALSE") || text == QLatin1String("NO") || text == QLatin1String("N"))
        return false;
    return defaultValue;
}

void SettingsStore::WriteBool(const QString& path, bool value) {
    WriteString(path, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

QStringList SettingsStore::ReadStringList(const QString& path) const {
    const QByteArray section = listSection(path);
    // A Count that is missing or not a number gives 0, and so an empty list.
    const QString count = QString::fromUtf8(m_ini->GetValue(section.constData(), "Count", "0")).trimmed();
    const int n = count.toInt();
    CSimpleIniA::TNamesDepend keys;
    m_ini->GetAllKeys(section.constData(), keys);
    int stored = 0;
    // The list runs to the highest stored Item below Count, plus one, so a Count larger than what
    // was stored does not make a long list. Count=5 with Item0 and Item2 gives three entries, the
    // middle one empty.
    for (const CSimpleIniA::Entry& key : keys) {
        const int index = numberAfter(key.pItem, QByteArrayLiteral("Item"));
        if (index >= 0 && index < n)
            stored = std::max(stored, index + 1);
    }
    QStringList list;
    for (int i = 0; i < stored; ++i)
        list << QString::fromUtf8(m_ini->GetValue(section.constData(), itemKey(i).constData(), ""));
    return list;
}

void SettingsStore::WriteStringList(const QString& path, const QStringList& list) {
    const QByteArray section = listSection(path);
    requireOneLine(section, path);
    // Count is written before the items; the single changed() at the end saves it all once.
    m_ini->SetValue(section.constData(), "Count", QByteArray::number(list.size()).constData());
    for (int i = 0; i < list.size(); ++i)
        m_ini->SetValue(section.constData(), itemKey(i).constData(), storedText(list.at(i)).constData());

    // Item names are matched in any letter case and with leading zeros, unlike numberAfter. So
    // "item05" counts as number 5 and is removed when the list has five entries or fewer.
    static const QRegularExpression itemPattern(QStringLiteral("^Item(\\d+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    CSimpleIniA::TNamesDepend keys;
    m_ini->GetAllKeys(section.constData(), keys);
    QList<QByteArray> surplus;
    // The names are copied out and deleted after the walk, so no key is removed from the section
    // while its key list is being walked.
    for (const CSimpleIniA::Entry& key : keys) {
        const QRegularExpressionMatch match = itemPattern.match(QString::fromUtf8(key.pItem));
        if (match.hasMatch() && match.captured(1).toLongLong() >= list.size())
            surplus << QByteArray(key.pItem);
    }
    for (const QByteArray& key : surplus)
        m_ini->Delete(section.constData(), key.constData(), false);
    changed();
}

QList<int> SettingsStore::NumberedSections(const QString& path, int limit) const {
    // Sections "BudgetFile\0" and "BudgetFile\7" with limit 5 give [0]. The numbers come back
    // ascending, whatever the file order.
    const QByteArray prefix = listSection(path) + '\\';
    CSimpleIniA::TNamesDepend sections;
    m_ini->GetAllSections(sections);
    QList<int> numbers;
    for (const CSimpleIniA::Entry& section : sections) {
        const int number = numberAfter(section.pItem, prefix);
        if (number >= 0 && number < limit)
            numbers << number;
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QStringList SettingsStore::SubSections(const QString& path) const {
    const QByteArray prefix = listSection(path).toLower() + '\\';
    CSimpleIniA::TNamesDepend sections;
    m_ini->GetAllSections(sections);
    QStringList names;
    for (const CSimpleIniA::Entry& section : inLoadOrder(sections)) {
        const QByteArray name(section.pItem);
        // Only direct children are returned: "Import\Presets\Bank" gives "Bank", while
        // "Import\Presets\Bank\x" is left out. The prefix is compared ignoring letter case, and
        // names come back in their stored spelling and in file order.
        if (name.size() > prefix.size() && name.toLower().startsWith(prefix) && !name.mid(prefix.size()).contains('\\'))
            names << QString::fromUtf8(name.mid(prefix.size()));
    }
    return names;
}

void SettingsStore::DeleteSection(const QString& path) {
    // Deletes the section with all its keys, and saves only when there was such a section.
    if (m_ini->Delete(listSection(path).constData(), nullptr, false))
        changed();
}

SettingsStore::Batch::Batch(SettingsStore& store)
    : m_store(store) {
    // Batches nest by counting, and only the outermost one may save.
    ++m_store.m_openBatches;
}

SettingsStore::Batch::~Batch() {
    // Ending without commit saves nothing; the changes stay in memory, marked unsaved, and go out
    // with the next save.
    --m_store.m_openBatches;
}

void SettingsStore::Batch::commit() {
    // Inside another batch, or with no change made, commit does nothing.
    if (m_store.m_openBatches == 1 && m_store.m_unsaved)
        m_store.save();
}

void SettingsStore::changed() {
    m_unsaved = true;
    // Outside a batch, each change rewrites the whole file at once.
    if (m_openBatches == 0)
        save();
}

// Written by hand rather than by SimpleIni's writer: one "Key=Value" per line and one blank line between
// sections, in the order the sections and keys were first seen.
void SettingsStore::save() {
    QByteArray text;
    CSimpleIniA::TNamesDepend sectionNames;
    m_ini->GetAllSections(sectionNames);
    std::vector<CSimpleIniA::Entry> sections = inLoadOrder(sectionNames);
    // Keys above the first section header belong to the nameless section, which must stay on top.
    std::stable_partition(sections.begin(), sections.end(),
                          [](const CSimpleIniA::Entry& section) { return section.pItem[0] == '\0'; });
    bool first = true;
    // The remembered top comment goes first, as the file had it.
    if (!m_ini->fileComment.isEmpty()) {
        text += m_ini->fileComment + '\n';
        first = false;
    }
    for (const CSimpleIniA::Entry& section : sections) {
        // One blank line goes between blocks, and none before the first.
        if (!first)
            text += '\n';
        first = false;
        // A comment SimpleIni tied to a section or key is written above it.
        if (section.pComment)
            text += QByteArray(section.pComment) + '\n';
        // The nameless section gets no header line.
        if (section.pItem[0] != '\0')
            text += '[' + QByteArray(section.pItem) + "]\n";
        const CSimpleIniA::TKeyVal* keys = m_ini->GetSection(section.pItem);
        if (!keys)
            continue;
        std::vector<std::pair<CSimpleIniA::Entry, const char*>> ordered(keys->begin(), keys->end());
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first.nOrder < b.first.nOrder; });
        for (const auto& [key, value] : ordered) {
            if (key.pComment)
                text += QByteArray(key.pComment) + '\n';
            text += QByteArray(key.pItem) + '=' + QByteArray(value) + '\n';
        }
    }

    const QString shown = QDir::toNativeSeparators(m_filePath);
    const QString folder = QFileInfo(m_filePath).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("The folder of the settings file \"%1\" cannot be created.").arg(shown));
    // Unbuffered and checked at every step: a full disk shows at the write that meets it, with the system's
    // message, and the short copy is dropped instead of committed over the previous file.
    QSaveFile file(m_filePath);
    // QSaveFile writes to a temporary file and replaces the settings file only at commit, so a
    // failed save leaves the previous file whole.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qint64 done = 0; written && done < text.size();) {
        // A write that fits only in part is taken up again; the next one tells why it cannot go on.
        const qint64 count = file.write(text.constData() + done, text.size() - done);
        // A failed write returns -1 and one that writes nothing returns 0; both end the loop.
        written = count > 0;
        done += count;
    }
    if (!written || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        // Drops the temporary file; the previous settings file is untouched.
        file.cancelWriting();
        throw DbError(QStringLiteral("The settings file \"%1\" cannot be written: %2").arg(shown, reason));
    }
    if (!file.commit())
        throw DbError(QStringLiteral("The settings file \"%1\" cannot be written: %2").arg(shown, file.errorString()));
    // Cleared only after a successful commit. After a throw the store stays unsaved, and the next
    // change writes everything again.
    m_unsaved = false;
}
