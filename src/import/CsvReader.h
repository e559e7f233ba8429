#pragma once

#include "CsvMapping.h"
#include "StatementReader.h"

#include <QByteArrayView>
#include <QString>

// Reads the rows of a CSV file's table (after the records to skip and the header) with the mapping and hands each
// to the sink as a new TTransaction: the date in the mapping's order; inflow (an amount above 0) or outflow (minus an
// amount of 0 or below) from the signed amount, from the in column less the out column (each taken without its
// sign), or from the amount as its debit/credit column says; the notes columns' texts joined by ": " with their
// blanks and line breaks made single blanks; reference from the id column; the account from its column or the
// mapping's account; statementKind 1 and statementLine the line the row starts on. Empty rows are passed over. A row
// whose date or amount cannot be read is handed over too, with the reason in unreadable (as the OFX reader gives it,
// or "unreadable debit/credit \"X\""). At most limit rows are read when limit is not negative. Returns the number of
// entries handed over.
//
// Throws StatementError, naming source and the line, when a quoted field is never closed, and when the mapping is
// incomplete for the file's columns.
int ReadCsvText(QByteArrayView file, const CsvMapping& mapping, const QString& source, const StatementEntrySink& sink,
                int limit = -1);

// ReadCsvText on the bytes of the file. Throws StatementError also when the file does not exist or cannot be read.
int ReadCsvFile(const QString& fileName, const CsvMapping& mapping, const StatementEntrySink& sink);
