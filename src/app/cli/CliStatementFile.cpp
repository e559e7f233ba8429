/*
 * Chooses the column mapping of a CSV statement from the command line or the settings file, then
 * reads a statement with it. ReadCliStatement detects the file's kind first and calls
 * CsvMappingForFile only for CSV, so other kinds never touch the settings. The mapping goes into a
 * copy of the options before ReadStatementBytes hands the entries to the sink.
 */
#include "CliStatementFile.h"

#include "import/CsvColumns.h"
#include "import/CsvProposal.h"
#include "import/StatementBytes.h"
#include "settings/ImportPresets.h"
#include "settings/SettingsStore.h"

#include <QDebug>

CsvMapping CsvMappingForFile(QByteArrayView bytes, const QString& source, const CsvMappingChoice& choice) {
    // --map wins over --preset when both are given, and it settles the mapping without reading the
    // settings file.
    if (!choice.map.isEmpty())
        return CsvMappingFromText(bytes, choice.map);
    SettingsStore settings(SettingsStore::defaultPath());
    // An unreadable settings file is reported on the debug output but does not stop the command.
    if (const QString note = settings.UnreadableNote(); !note.isEmpty())
        qWarning().noquote() << note;
    const ImportPresets presets(settings);
    if (!choice.preset.isEmpty()) {
        if (const std::optional<CsvMapping> mapping = presets.Mapping(choice.preset))
            return *mapping;
        const QStringList names = presets.Names();
        throw StatementError(
            names.isEmpty()
                ? QStringLiteral("There is no preset named \"%1\": no preset is saved yet.").arg(choice.preset)
                : QStringLiteral("There is no preset named \"%1\"; the presets are %2.")
                      .arg(choice.preset, CsvColumnList(names)));
    }
    const CsvDialect dialect = DetectCsvDialect(bytes);
    const QStringList columns = CsvColumnNames(bytes, dialect);
    // A file without a header row never matches a preset, so it needs --map or --preset.
    const QString name = dialect.header ? presets.NameForHeader(columns) : QString();
    if (name.isEmpty())
        throw StatementError(QStringLiteral("\"%1\" is a CSV file with the columns %2, and no preset is saved for "
                                            "them: give --map date=COLUMN,amount=COLUMN,notes=COLUMN+COLUMN (or "
                                            "in=COLUMN,out=COLUMN instead of amount), or --preset NAME.")
                                 .arg(source, CsvColumnList(columns)));
    return *presets.Mapping(name);
}

int ReadCliStatement(const QString& fileName, StatementReadOptions options, const CsvMappingChoice& choice,
                     const StatementEntrySink& sink) {
    const StatementBytes file(fileName);
    if (StatementKindOf(file.bytes(), fileName) == StatementFileKind::Csv)
        options.csvMapping = CsvMappingForFile(file.bytes(), file.name(), choice);
    return ReadStatementBytes(file.bytes(), fileName, options, sink);
}
