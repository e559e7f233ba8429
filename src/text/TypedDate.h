#pragma once

#include <QDate>
#include <QString>

// Reading a date the user typed whole, in the user's locale (the default QLocale): the shown form and the
// locale's short form ("12/24/2026", "12/24/26" in the United States, "24.12.2026" in Germany), ISO dates
// ("2026-12-24") and dates with a month name in the locale's language or in English ("24 Dec 2026",
// "December 24, 2026", "24. Dezember 2026").
namespace TypedDate {

// The date of the text, or a null date when it names none (an impossible day such as 31 February, a year of
// three digits, a missing part, words that are no month). A two-digit year is the one nearest to today's.
QDate read(const QString& text, const QDate& today);

} // namespace TypedDate
