#pragma once

#include <QString>

// Texts of the exported journal: account names and descriptions other accounting tools read. Amounts and CSV
// fields are CsvText's.
namespace ExportText {

// A category name as one part of a journal account name. Every character an account name cannot carry in
// hledger or ledger is written as %XX per UTF-8 byte: ':' (the part separator), ';' (a comment), brackets and
// parentheses (virtual postings), '%' itself, control characters, and blanks at either end or after another
// blank (two blanks end an account name). The mapping is one-to-one, so two categories never share an account.
// An empty name gives "(unnamed N)" with the category's id; no escaped name has a parenthesis.
QString journalAccountPart(const QString& category, int catid);

// The account of transactions without a category; no category's account can be the same.
QString uncategorisedAccountPart();

// Notes as a transaction's description on one line: line breaks and other control characters become blanks,
// ';' (where hledger starts a comment) becomes ','; the ends are trimmed.
QString journalDescription(const QString& notes);

} // namespace ExportText
