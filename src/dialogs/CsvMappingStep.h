#pragma once

#include "import/StatementFile.h"

#include <QString>

class QWidget;
class SettingsStore;

// The step between choosing a statement file and reading it: a CSV file opens "Map the Columns" (TfmCsvMapping) and
// its mapping goes into the options; a file of another kind needs no step. False when the user cancels the step.
// Throws StatementError when the file cannot be read.
bool ChooseCsvMapping(const QString& fileName, SettingsStore& settings, QWidget* parent, StatementReadOptions& options);
