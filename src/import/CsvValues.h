#pragma once

#include "model/Money.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <array>
#include <optional>

// How the amounts of a CSV file write their numbers: the decimal separator ('.' or ',') and the thousands separator
// ('\0' for none, ',', '.', ' ' or '\'').
struct CsvNumberFormat {
    char decimal = '.';
    char thousands = '\0';

    constexpr bool operator==(const CsvNumberFormat& other) const {
        return decimal == other.decimal && thousands == other.thousands;
    }
};

// Every number format a CSV file may use, the plainest first.
inline constexpr std::array<CsvNumberFormat, 8> CsvNumberFormats = {
    {{'.', '\0'}, {'.', ','}, {',', '\0'}, {',', '.'}, {',', ' '}, {'.', ' '}, {'.', '\''}, {',', '\''}}};

// The name shown for a format: "1234.56", "1,234.56", "1234,56", "1.234,56", "1 234,56", "1'234.56", ...
QString CsvNumberFormatName(CsvNumberFormat format);

// The amount of a field in the format. The digits may be grouped by the thousands separator (in groups of three, so
// that "10,00" is never read as a thousand) and end with at most four decimals after the decimal separator (more are
// rounded half away from zero). Around them: blanks, a sign before or after the number ("-12,50", "12,50-"),
// brackets for a negative amount ("(12.50)"), and a currency symbol ("€", "$", "£") or code ("EUR", "kr", "Fr.").
// For a blank thousands separator any blank between the groups counts, no-break ones included. Nothing when the
// field is no such amount.
std::optional<Money> ReadCsvAmount(QByteArrayView text, CsvNumberFormat format);

// For each of CsvNumberFormats, whether ReadCsvAmount reads the field in it; the field is looked at once.
std::array<bool, CsvNumberFormats.size()> CsvAmountFormatsOf(QByteArrayView text);

// The order of day, month and year in the dates of a CSV file.
enum class CsvDateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

inline constexpr std::array<CsvDateOrder, 3> CsvDateOrders = {CsvDateOrder::DayMonthYear, CsvDateOrder::MonthDayYear,
                                                              CsvDateOrder::YearMonthDay};

// The name shown for an order: "day-month-year", "month-day-year", "year-month-day (ISO)".
QString CsvDateOrderName(CsvDateOrder order);

// The short name of an order that settings and the command line write: "dmy", "mdy", "ymd"; and the order of such a
// name, in any letter case (nothing for another text).
QString CsvDateOrderKey(CsvDateOrder order);
std::optional<CsvDateOrder> CsvDateOrderOfKey(const QString& key);

// The day of a field in the order: three numbers separated by '.', '/', '-' or a blank ("31.12.2024", "12/31/24",
// "2024-12-31"), or eight digits together ("20241231"); a time after the date is ignored. Day-month-year and
// month-day-year take two- or four-digit years (two digits are 2000 to 2069 and 1970 to 1999); year-month-day takes
// four. A null date when the field is no day in that order.
QDate ReadCsvDate(QByteArrayView text, CsvDateOrder order);

// For each of CsvDateOrders, whether ReadCsvDate reads a day from the field; the field is looked at once.
std::array<bool, CsvDateOrders.size()> CsvDateOrderFits(QByteArrayView text);

// What a debit/credit field says: true for a debit (money out: "D", "DR", "Debit", "S", "Soll", "Af", "-"), false for
// a credit (money in: "C", "CR", "Credit", "H", "Haben", "Bij", "+"), in any letter case; nothing for anything else.
std::optional<bool> ReadCsvDebit(QByteArrayView text);
