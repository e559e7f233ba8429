/*
 * Keeps CSV import mappings as presets, one settings section per preset under Import\Presets.
 * Names match in any letter case: storedName finds the spelling held in the file, and write drops
 * that section before writing the new one. Columns are zero-based in a CsvMapping, with -1 for
 * none, and one-based in the file, with 0 for none. Kinds and separators are stored as words.
 */
#include "settings/ImportPresets.h"

#include <QCollator>

#include <algorithm>
#include <utility>

namespace {

const QString Root = QStringLiteral("Import\\Presets");

// The words the file holds for the separators of numbers; a blank would not survive as a value.
const std::pair<char, const char*> SeparatorWords[] = {
    {'\0', "none"}, {'.', "point"}, {',', "comma"}, {' ', "blank"}, {'\'', "apostrophe"}};

QString separatorWord(char separator) {
    for (const auto& [character, word] : SeparatorWords) {
        if (character == separator)
            return QLatin1String(word);
    }
    return QString();
}

char separatorOfWord(const QString& text, char otherwise) {
    for (const auto& [character, word] : SeparatorWords) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return character;
    }
    return otherwise;
}

const char* amountKindWord(CsvAmountKind kind) {
    switch (kind) {
    case CsvAmountKind::Signed:
        return "signed";
    case CsvAmountKind::InOut:
        return "in-out";
    case CsvAmountKind::DebitCredit:
        return "debit-credit";
    }
    return "";
}

} // namespace

ImportPresets::ImportPresets(SettingsStore& settings)
    : m_settings(settings) {}

// section("Bank") + "Encoding" is "Import\Presets\Bank\Encoding". SettingsStore splits it at the
// last backslash into section "Import\Presets\Bank" and key "Encoding".
QString ImportPresets::section(const QString& name) {
    return Root + QLatin1Char('\\') + name + QLatin1Char('\\');
}

QString ImportPresets::storedName(const QString& name) const {
    // SubSections gives the stored spellings in load order; the first that matches ignoring letter
    // case is returned.
    for (const QString& stored : m_settings.SubSections(Root)) {
        if (stored.compare(name, Qt::CaseInsensitive) == 0)
            return stored;
    }
    return QString();
}

QStringList ImportPresets::Names() const {
    QStringList names = m_settings.SubSections(Root);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) { return collator(a, b); });
    return names;
}

bool ImportPresets::Exists(const QString& name) const {
    return !storedName(name).isEmpty();
}

std::optional<CsvMapping> ImportPresets::Mapping(const QString& name) const {
    if (!Exists(name))
        return std::nullopt;
    const QString at = section(name);
    const auto read = [this, &at](const char* key) { return m_settings.ReadString(at + QLatin1String(key)); };
    // A missing key reads as 0, so a column that is not stored gives -1, as does a stored 0; a
    // stored 3 gives column 2.
    const auto column = [this, &at](const char* key) { return m_settings.ReadInteger(at + QLatin1String(key)) - 1; };

    CsvMapping mapping;
    const QString encoding = read("Encoding");
    // An encoding name that matches none leaves the value the mapping starts with; the same holds
    // for delimiter and amount kind.
    for (const CsvEncoding candidate :
         {CsvEncoding::Utf8, CsvEncoding::Utf16LE, CsvEncoding::Utf16BE, CsvEncoding::Windows1252}) {
        if (encoding == CsvEncodingName(candidate))
            mapping.dialect.encoding = candidate;
    }
    const QString delimiter = read("Delimiter");
    for (const char candidate : CsvDelimiters) {
        if (delimiter == CsvDelimiterName(candidate))
            mapping.dialect.delimiter = candidate;
    }
    mapping.dialect.skipRows = std::max(0, m_settings.ReadInteger(at + QStringLiteral("SkipRows")));
    mapping.dialect.header = m_settings.ReadBool(at + QStringLiteral("HeaderRow"), true);
    mapping.dateColumn = column("DateColumn");
    mapping.dateOrder = CsvDateOrderOfKey(read("DateOrder"));
    const QString kind = read("AmountKind");
    for (const CsvAmountKind candidate : {CsvAmountKind::Signed, CsvAmountKind::InOut, CsvAmountKind::DebitCredit}) {
        if (kind == QLatin1String(amountKindWord(candidate)))
            mapping.amountKind = candidate;
    }
    mapping.amountColumn = column("AmountColumn");
    mapping.inColumn = column("InColumn");
    mapping.outColumn = column("OutColumn");
    mapping.debitCreditColumn = column("DebitCreditColumn");
    // Only comma or point may be the decimal separator: any other stored word, or none, gives
    // point.
    mapping.numbers.decimal = separatorOfWord(read("Decimal"), '.');
    if (mapping.numbers.decimal != ',')
        mapping.numbers.decimal = '.';
    mapping.numbers.thousands = separatorOfWord(read("Thousands"), '\0');
    // The two separators must differ. A stored comma for both keeps comma as the decimal separator
    // and no thousands separator.
    if (mapping.numbers.thousands == mapping.numbers.decimal)
        mapping.numbers.thousands = '\0';
    // Stored as one-based numbers joined by "+": "2+5" gives columns 1 and 4. An empty part, a
    // non-number or 0 is skipped.
    for (const QString& number : read("NotesColumns").split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int notes = number.toInt(&ok) - 1;
        if (ok && notes >= 0)
            mapping.notesColumns << notes;
    }
    mapping.idColumn = column("IdColumn");
    mapping.accountColumn = column("AccountColumn");
    mapping.account = read("Account");
    return mapping;
}

QString ImportPresets::NameForHeader(const QStringList& columns) const {
    const QString header = CsvColumnList(columns);
    // Names come in alphabetical order, so when several presets hold the same header the first in
    // that order is returned. Presets without a header row are passed over.
    for (const QString& name : Names()) {
        const QString at = section(name);
        if (m_settings.ReadBool(at + QStringLiteral("HeaderRow"), true) &&
            m_settings.ReadString(at + QStringLiteral("Header")) == header)
            return name;
    }
    return QString();
}

void ImportPresets::Save(const QString& name, const CsvMapping& mapping, const QStringList& columns) {
    // A mapping without a header row is stored with an empty header, since there are no column
    // names to find it by.
    write(name, mapping, mapping.dialect.header ? CsvColumnList(columns) : QString());
}

void ImportPresets::write(const QString& name, const CsvMapping& mapping, const QString& header) {
    // The deletion and the writes below reach the file together, in one save when the batch
    // commits.
    SettingsStore::Batch batch(m_settings);
    // A preset of that name in another letter case is the same section: it is replaced, and takes the new spelling.
    const QString stored = storedName(name);
    if (!stored.isEmpty())
        m_settings.DeleteSection(Root + QLatin1Char('\\') + stored);
    const QString at = section(name);
    const auto write = [this, &at](const char* key, const QString& value) {
        m_settings.WriteString(at + QLatin1String(key), value);
    };
    const auto writeColumn = [this, &at](const char* key, int column) {
        m_settings.WriteInteger(at + QLatin1String(key), column + 1);
    };
    write("Header", header);
    write("Encoding", CsvEncodingName(mapping.dialect.encoding));
    write("Delimiter", CsvDelimiterName(mapping.dialect.delimiter));
    m_settings.WriteInteger(at + QStringLiteral("SkipRows"), mapping.dialect.skipRows);
    m_settings.WriteBool(at + QStringLiteral("HeaderRow"), mapping.dialect.header);
    writeColumn("DateColumn", mapping.dateColumn);
    write("DateOrder", mapping.dateOrder ? CsvDateOrderKey(*mapping.dateOrder) : QString());
    write("AmountKind", QLatin1String(amountKindWord(mapping.amountKind)));
    writeColumn("AmountColumn", mapping.amountColumn);
    writeColumn("InColumn", mapping.inColumn);
    writeColumn("OutColumn", mapping.outColumn);
    writeColumn("DebitCreditColumn", mapping.debitCreditColumn);
    write("Decimal", separatorWord(mapping.numbers.decimal));
    write("Thousands", separatorWord(mapping.numbers.thousands));
    QStringList notes;
    for (const int column : mapping.notesColumns)
        notes << QString::number(column + 1);
    write("NotesColumns", notes.join(QLatin1Char('+')));
    writeColumn("IdColumn", mapping.idColumn);
    writeColumn("AccountColumn", mapping.accountColumn);
    write("Account", mapping.account);
    batch.commit();
}

bool ImportPresets::Rename(const QString& name, const QString& newName) {
    const QString stored = storedName(name);
    if (stored.isEmpty())
        return false;
    // Renaming to the same name in another letter case finds the preset itself as taken. That is
    // allowed and only changes the spelling.
    const QString taken = storedName(newName);
    if (!taken.isEmpty() && taken != stored)
        return false;
    // Read before the section is deleted; stored was just found, so the mapping is present.
    const std::optional<CsvMapping> mapping = Mapping(stored);
    // The header is taken as stored, not rebuilt from the mapping, so the preset still matches the
    // file it was made for.
    const QString header = m_settings.ReadString(section(stored) + QStringLiteral("Header"));
    // write's own batch is nested inside this one and its commit does not save. The deletion and
    // the new section therefore reach the file in one save.
    SettingsStore::Batch batch(m_settings);
    m_settings.DeleteSection(Root + QLatin1Char('\\') + stored);
    write(newName, *mapping, header);
    batch.commit();
    return true;
}

void ImportPresets::Delete(const QString& name) {
    const QString stored = storedName(name);
    if (!stored.isEmpty())
        m_settings.DeleteSection(Root + QLatin1Char('\\') + stored);
}

QString ImportPresets::NameProblem(const QString& name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("Give the preset a name.");
    if (name.trimmed() != name)
        return QStringLiteral("A preset's name cannot start or end with a blank.");
    for (const QChar c : name) {
        // A backslash would add a level to the section path, and SubSections leaves out such
        // names, so the preset would vanish from Names. Brackets close the section header line,
        // and control characters include line breaks.
        if (c == QLatin1Char('\\') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
            c.category() == QChar::Other_Control)
            return QStringLiteral("A preset's name cannot hold \"\\\", \"[\", \"]\" or a line break.");
    }
    return QString();
}
