/*
 * Takes apart the D values of a QIF file and finds their day and month order. ReadQifDate splits
 * each value into two numbers and a year, leaving the two numbers in the order written.
 * DetectDayMonthOrder then counts how many of a file's dates make a valid day each way, and
 * QifDate::in builds the day once the order is settled.
 */
#include "QifDates.h"

#include <algorithm>

namespace {

// One number of a date as written: the value of its digits, how many characters it has and whether all are digits.
struct DateNumber {
    int value = 0;
    int length = 0;
    bool digits = true;

    void add(char c) {
        ++length;
        // Digits past the fourth still count toward the length but not the value, so number()
        // rejects the number.
        if (c < '0' || c > '9')
            digits = false;
        else if (length <= 4)
            value = value * 10 + (c - '0');
    }
    // The number, -1 when it is empty, longer than four characters or holds another character.
    int number() const { return length == 0 || length > 4 || !digits ? -1 : value; }
};

bool isSeparator(char c) {
    return c == '/' || c == '-' || c == '.';
}

} // namespace

QDate QifDate::in(DayMonthOrder order) const {
    if (!parsed)
        return QDate();
    if (yearFirst)
        return QDate(year, first, second);
    return order == DayMonthOrder::DayFirst ? QDate(year, second, first) : QDate(year, first, second);
}

QifDate ReadQifDate(QByteArrayView text) {
    // Quicken pads the numbers with blanks (" 1/ 2' 4"). The numbers before an apostrophe are separated by '/', '-'
    // or '.'; the year follows the apostrophe.
    QifDate date;
    DateNumber parts[3];
    // The index of the number being read, plus one; each separator moves to the next, and a fourth
    // number fails.
    int count = 1;
    DateNumber apostropheYear;
    bool apostrophe = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        if (apostrophe) {
            apostropheYear.add(c);
        } else if (c == '\'') {
            apostrophe = true;
        } else if (isSeparator(c)) {
            if (++count > 3)
                return date;
        } else {
            parts[count - 1].add(c);
        }
    }
    // In the form "12/31'24", two numbers come before the apostrophe and the year has at most two
    // digits, so "'4" gives 2004.
    if (apostrophe) {
        if (count != 2 || apostropheYear.length > 2)
            return date;
        date.year = apostropheYear.number();
        if (date.year < 0)
            return date;
        date.year += 2000;
    } else {
        if (count != 3)
            return date;
        if (parts[0].length == 4) {
            date.yearFirst = true;
            // In the ISO form the year moves to the end, leaving the month in first and the day in
            // second, as in() expects.
            std::rotate(parts, parts + 1, parts + 3);
        }
        const DateNumber& year = parts[2];
        date.year = year.number();
        if (date.year < 0 || year.length == 1 || year.length == 3)
            return date;
        // "31.12.49" gives 2049; "31.12.50" gives 1950.
        if (year.length == 2)
            date.year += date.year < 50 ? 2000 : 1900;
    }
    date.first = parts[0].number();
    date.second = parts[1].number();
    date.parsed = date.first >= 0 && date.second >= 0 && parts[0].length <= 2 && parts[1].length <= 2;
    return date;
}

DayMonthOrder DetectDayMonthOrder(const std::vector<QifDate>& dates) {
    int dayFirst = 0;
    int monthFirst = 0;
    int total = 0;
    bool matters = false;
    for (const QifDate& date : dates) {
        if (!date.parsed || date.yearFirst)
            continue;
        ++total;
        dayFirst += date.in(DayMonthOrder::DayFirst).isValid() ? 1 : 0;
        monthFirst += date.in(DayMonthOrder::MonthFirst).isValid() ? 1 : 0;
        matters = matters || date.dependsOnOrder();
    }
    // When no dates count, or every counted date reads both ways but none changes with the order,
    // MonthFirst is returned. A tie when neither order reads all dates also gives MonthFirst.
    if (dayFirst == total && monthFirst == total)
        return matters ? DayMonthOrder::Detect : DayMonthOrder::MonthFirst;
    return dayFirst > monthFirst ? DayMonthOrder::DayFirst : DayMonthOrder::MonthFirst;
}
