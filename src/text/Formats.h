#pragma once

#include "model/Money.h"

#include <QDate>
#include <QString>

// Display texts of amounts, counts and dates, in the user's locale (the default QLocale): its decimal point,
// group separator and digits. Negative amounts always carry a '-' in front.
namespace Formats {

enum class AmountFormat {
    Grid,       // ",0.00;-,0.00; ": grids, lists and reports; zero is empty text so the cell looks blank
    Total,      // ",0.00": totals panels; zero shows as 0.00
    DaySummary, // ",0.00;-,0.00": the day summary line; zero shows as 0.00
    Plain,      // "0.##": up to two decimals, no group separators, no trailing zeros (125.5, 12.55, 312)
};

// Amounts are rounded to whole cents, halves away from zero, on the exact ten-thousandths of Money.
QString formatAmount(Money amount, AmountFormat format);
// The double is first taken to the nearest ten-thousandth, as at the database boundary. Not-a-number and
// infinities give empty text.
QString formatAmount(double amount, AmountFormat format);

// "0;-0; ": a whole number without group separators, rounded half away from zero; zero is empty text.
QString formatCount(double count);

// The locale's short date format with the year widened to four digits ("M/d/yyyy", "dd.MM.yyyy").
QString shortDateFormat();
// A date in shortDateFormat(); a null date gives empty text.
QString formatDate(const QDate& date);

} // namespace Formats
