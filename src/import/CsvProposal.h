#pragma once

#include "CsvColumns.h"
#include "CsvMapping.h"

// A first mapping for a table, for the user to correct: the first column of days is the date; two amount columns
// named as money in and out ("Credit"/"Debit", "Paid in"/"Paid out", "Haben"/"Soll") are the in and out columns,
// else the amount column named as one ("Amount", "Betrag", "Montant") or the first that is not a balance, with a
// column of debit/credit marks beside it when there is one; the columns named as texts ("Description", "Payee",
// "Verwendungszweck") are the notes, or the first column of text when none is. Then DetectCsvFormats.
CsvMapping ProposeCsvMapping(const CsvTable& table, const CsvDialect& dialect);

// Sets the number format read from the mapping's amount columns and, when the date column's values fit one order
// only, that order; a date column that fits several keeps the order chosen before if it is one of them, else has
// none, for the user to choose. Returns the orders the date column fits.
QList<CsvDateOrder> DetectCsvFormats(const CsvTable& table, CsvMapping& mapping);

// The mapping of a CSV file from the form --map takes (ApplyCsvMapText), with the dialect and the formats detected as
// for a proposal. Throws StatementError when the text cannot be taken, and when the dates read in more than one order
// and the text chooses none (naming the orders and a date of the file).
CsvMapping CsvMappingFromText(QByteArrayView file, const QString& text);
