#pragma once

#include "model/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Comma-separated values that a spreadsheet reads whatever the user's locale: ISO dates, amounts with a point
// and no group separators, fields quoted where they hold a comma, a quote or a line break, lines ending in CRLF.
namespace CsvText {

// The amount with at least two decimals, more only where the exact value has them ("1234.50", "-0.0125").
QString amount(Money value);
// "YYYY-MM-DD"; a null date gives an empty field.
QString date(const QDate& value);
// A cell of words (a note, a name) as a spreadsheet shows it: text that would start a formula ("=", "+", "-",
// "@", a tab or a carriage return first) gets a leading apostrophe, so it is shown and never run.
QString text(const QString& value);
// The field as written: quoted, inner quotes doubled, when it needs it.
QString field(const QString& text);
// The fields joined by commas and ended by CRLF.
QString record(const QStringList& fields);

} // namespace CsvText
