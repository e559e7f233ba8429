#pragma once

#include "import/CsvMapping.h"
#include "import/StatementFile.h"

#include <QByteArrayView>
#include <QString>

// What the command line says about the columns of a CSV statement: --preset NAME and --map KEY=COLUMN,...
struct CsvMappingChoice {
    QString preset;
    QString map;
};

// The mapping of a CSV file: from --map (the dialect and the formats detected), the preset --preset names, or else
// the preset saved for the file's header in the settings file. Throws StatementError when there is no such preset,
// when the map cannot be taken, and when neither is given and no preset fits, naming the columns found.
CsvMapping CsvMappingForFile(QByteArrayView bytes, const QString& source, const CsvMappingChoice& choice);

// Reads a statement of any kind with the options, a CSV file with the mapping chosen as CsvMappingForFile says, and
// hands its entries to the sink. Throws StatementError (AmbiguousDayMonthOrder among them) when it cannot.
int ReadCliStatement(const QString& fileName, StatementReadOptions options, const CsvMappingChoice& choice,
                     const StatementEntrySink& sink);
