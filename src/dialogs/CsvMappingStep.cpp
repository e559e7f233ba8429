/*
 * Reads the file once to tell its kind. Only a CSV file opens the mapping window and only an
 * accepted mapping goes into options; any other kind passes straight through with true.
 */
#include "dialogs/CsvMappingStep.h"

#include "dialogs/TfmCsvMapping.h"
#include "import/StatementBytes.h"

bool ChooseCsvMapping(const QString& fileName, SettingsStore& settings, QWidget* parent,
                      StatementReadOptions& options) {
    const StatementBytes file(fileName);
    if (StatementKindOf(file.bytes(), fileName) != StatementFileKind::Csv)
        return true;
    TfmCsvMapping window(file.bytes(), file.name(), settings, parent);
    if (window.exec() != QDialog::Accepted)
        return false;
    options.csvMapping = window.mapping();
    return true;
}
