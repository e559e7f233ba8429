#pragma once

#include "import/CsvMapping.h"
#include "settings/SettingsStore.h"

#include <QString>
#include <QStringList>

#include <optional>

// The named mappings of CSV files, kept in the settings file, each in the section "Import\Presets\NAME": the header
// of the file it was made for, the dialect, the number format, the columns (counted from 1, 0 for none) and the
// account. A file whose header is a preset's finds that preset again by itself.
class ImportPresets {
public:
    explicit ImportPresets(SettingsStore& settings);

    // The names of the presets, in alphabetical order.
    QStringList Names() const;
    bool Exists(const QString& name) const;
    // The preset's mapping; nothing when there is no such preset.
    std::optional<CsvMapping> Mapping(const QString& name) const;
    // The first name of a preset made for a file with these column names (the header's); empty when none is or the
    // file has no header.
    QString NameForHeader(const QStringList& columns) const;

    // Stores the mapping under the name for a file with these columns, in place of a preset of that name.
    void Save(const QString& name, const CsvMapping& mapping, const QStringList& columns);
    // Gives the preset another name; false, changing nothing, when another preset has that name.
    bool Rename(const QString& name, const QString& newName);
    void Delete(const QString& name);

    // Why the text cannot name a preset, in the words shown to the user; empty when it can.
    static QString NameProblem(const QString& name);

private:
    static QString section(const QString& name);
    // Stores the mapping under the name with the header text as written.
    void write(const QString& name, const CsvMapping& mapping, const QString& header);
    // The stored name that is name in some letter case, as the settings file compares them; empty when none.
    QString storedName(const QString& name) const;

    SettingsStore& m_settings;
};
