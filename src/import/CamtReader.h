#pragma once

#include "import/StatementReader.h"

#include <QByteArrayView>
#include <QString>

// Reads an ISO 20022 bank-to-customer statement (CAMT.053, the namespaces of versions 02 to 08, or none) and hands
// each entry ("<Ntry>") of every statement ("<Stmt>") to the sink as a new TTransaction: the amount ("<Amt>") as
// inflow for "CRDT" and outflow for "DBIT" ("<CdtDbtInd>"), the date from "<BookgDt>", else "<ValDt>", the
// reference from the entry's "<AcctSvcrRef>", else the "<EndToEndId>" of its transaction details (unless
// "NOTPROVIDED"), notes from the other party's name (the creditor of a debit, the debtor of a credit) and the
// remittance text ("<Ustrd>"), else "<AddtlNtryInf>", the statement's account ("<Acct><Id><IBAN>", else
// "<Othr><Id>"), statementKind 1 and statementLine. An entry with several transaction details takes its name and
// text from the first that has them. An entry whose date, amount or indicator cannot be read is handed over with
// the reason in unreadable. Entries are handed over only once the whole file has been read. Returns their number.
//
// Throws StatementError when the XML is not well formed (naming its line), when the file is no CAMT.053 document
// or another version of it, or when it holds no statement.
int ReadCamtText(QByteArrayView bytes, const QString& source, const StatementEntrySink& sink);
