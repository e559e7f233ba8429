#pragma once

#include "model/Money.h"

#include <QString>

// Texts of the exported journal and CSV: plain amounts, account names other accounting tools read, CSV fields.
namespace ExportText {

// An exact amount with a point, no group separators: at least two decimals, up to four ("-12.50", "0.0125").
QString plainAmount(Money amount);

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

// A CSV field: quoted, with quotes doubled, when it holds a comma, a quote or a line break.
QString csvField(const QString& text);

} // namespace ExportText
