#pragma once

#include "import/DayMonthOrder.h"
#include "import/StatementReader.h"

#include <QByteArrayView>
#include <QString>

// Reads the bank ("!Type:Bank"), cash ("!Type:Cash") and credit-card ("!Type:CCard") sections of a QIF file in
// UTF-8, Windows-1252 or UTF-16 (with its byte order mark) and hands each record ("^" ends it) to the sink as a
// new TTransaction: the date from D, the amount from T (or U; without either, the sum of the split amounts $) as
// inflow or outflow, notes from P (payee) and M (memo), the number N as the reference when it holds a digit (not
// "ATM" or "DEP"), the category named by L in categoryName (not a transfer "[Account]", without a "/class"), the
// count of split lines S in splitParts, the account named by the "!Account" block before the section, statementKind
// 2 for a credit card and 1 otherwise, and statementLine. Other sections (investments, category lists, memorised
// transactions) are passed over.
//
// order says how D values such as 01/02/2024 are read; with Detect the file's own dates decide, and when each of
// them reads either way the reader throws AmbiguousDayMonthOrder before handing over any entry. A record whose date
// or amount cannot be read is handed over with the reason in unreadable. Returns the number of entries.
//
// Throws StatementError when the file holds no bank, cash or credit-card section, or when a line that is not a
// header comes before the first header.
int ReadQifText(QByteArrayView bytes, const QString& source, DayMonthOrder order, const StatementEntrySink& sink);
