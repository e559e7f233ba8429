#pragma once

#include "import/CsvMapping.h"
#include "import/DayMonthOrder.h"
#include "import/StatementReader.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The kinds of statement file the program reads.
enum class StatementFileKind { Ofx, Qif, Camt, Csv };

// The kind of a statement told by its first bytes: a QIF header line ("!Type:", "!Account", "!Option"), an OFX
// header or element ("OFXHEADER", "<OFX>"), any other XML (read as ISO 20022 CAMT.053). Where the text says none of
// these, the file name's extension decides (.ofx, .qfx, .qbo, .qif, .xml), and anything else is CSV.
StatementFileKind StatementKindOf(QByteArrayView bytes, const QString& fileName);

// How a statement is read where its own text leaves a choice.
struct StatementReadOptions {
    DayMonthOrder dayMonthOrder = DayMonthOrder::Detect;
    // How the columns of a CSV file become entries; a CSV file is read only with one.
    std::optional<CsvMapping> csvMapping;
};

// Reads a statement of any kind the program knows, told by its content, and hands each entry to the sink as
// ReadStatementFile does for OFX. Returns the number of entries handed over.
//
// Throws StatementError when the file cannot be read or holds no statement of its kind, for a CSV file without a
// mapping (naming its columns), and AmbiguousDayMonthOrder
// when options leave the order of day and month to the file and its dates can be read either way.
int ReadStatement(const QString& fileName, const StatementReadOptions& options, const StatementEntrySink& sink);

// ReadStatement on the bytes of a file; fileName names it in the messages and its extension helps tell the kind.
int ReadStatementBytes(QByteArrayView bytes, const QString& fileName, const StatementReadOptions& options,
                       const StatementEntrySink& sink);
