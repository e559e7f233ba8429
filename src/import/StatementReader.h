#pragma once

#include "model/Failure.h"
#include "model/Records.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

// Receives each entry read from a statement, in file order, and takes ownership of it.
using StatementEntrySink = std::function<void(std::unique_ptr<TTransaction>)>;

// A statement file that cannot be read or holds no statement; the message says which, in the words shown to the
// user.
class StatementError : public Failure {
public:
    using Failure::Failure;
};

// Reads every bank ("<STMTRS>") and credit-card ("<CCSTMTRS>") statement of an OFX file, in the SGML form
// with one tag per line or in the XML form, in UTF-8, Windows-1252 or UTF-16 (with its byte order mark), and hands each
// transaction ("<STMTTRN>") to the sink as a new TTransaction: date, inflow (amount above 0) or outflow (minus an
// amount of 0 or below), notes from NAME and MEMO, reference from FITID, the statement's account (kept from one
// statement to the next until another ACCTID), statementKind 1 (bank) or 2 (credit card) and statementLine.
// Each entry is read on its own: one whose date or amount cannot be read is handed over too, with a null date or
// no amount and the reason in unreadable ("unreadable date \"2024-03-05\"", "no amount"). Returns the number of
// entries handed over.
//
// Throws StatementError when the file does not exist or cannot be read, or when it holds no statement.
int ReadStatementFile(const QString& fileName, const StatementEntrySink& sink);

// ReadStatementFile for the formats 1 and 2 (both OFX); any other format reads nothing and gives 0.
int ImportStatementFile(const QString& fileName, int format, const StatementEntrySink& sink);

// ReadStatementFile on the bytes of a file; source names it in the messages.
int ReadStatementText(QByteArrayView bytes, const QString& source, const StatementEntrySink& sink);
