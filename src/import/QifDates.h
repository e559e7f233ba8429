#pragma once

#include "import/DayMonthOrder.h"

#include <QByteArrayView>
#include <QDate>

#include <vector>

// A D value of a QIF file taken apart: "12/31/2024", "31.12.2024", "12/31'24", " 1/ 2' 4", "2024-12-31". The two
// numbers before the year stay in the order written until the file's order of day and month is known. A two-digit
// year after "'" is in the 2000s; after "/", "-" or "." it is in the 2000s below 50 and in the 1900s from 50 on.
struct QifDate {
    int first = 0;
    int second = 0;
    int year = 0;
    bool yearFirst = false; // the ISO form: year, month, day
    bool parsed = false;    // the text has one of the forms

    // The day in the order (DayFirst or MonthFirst; the ISO form needs none); null when it is no day.
    QDate in(DayMonthOrder order) const;
    // Whether reading it day first and month first could give different days.
    bool dependsOnOrder() const { return parsed && !yearFirst && first != second; }
};

QifDate ReadQifDate(QByteArrayView text);

// The order that reads every date of the file: the only one that does, or the one that reads more of them when
// none reads all. Detect when both read all of them and the order matters for one of them.
DayMonthOrder DetectDayMonthOrder(const std::vector<QifDate>& dates);
