#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The twelve schedule kinds. A schedule stores its kind as a code (stype 0..11); the kind lists show the names
// in another order, so every mapping between code and list position goes through these functions.

// The kind code of "Random": a schedule that never falls due by itself.
constexpr int RandomScheduleKind = 6;

// "Random", "Daily", "Weekly", ... in list-position order.
QStringList ScheduleKindNames();

// The list position of a kind code; -1 for a code outside 0..11.
int KindToListIndex(int stype);
// The kind code at a list position; 6 ("Random") for any position other than 1..11.
int ListIndexToKind(int position);

// The kind's name, or "#" and the number for a code that has no position.
QString ScheduleKindText(int stype);

// The due day that follows day for the kind; a null date for "Random", unknown codes and a null day.
QDate NextScheduleDate(int stype, const QDate& day);

// The same day of the month months later. The last day of a month goes to the last day of the target month,
// and a day the target month does not have becomes its last day. A null day gives a null date.
QDate AdvanceMonths(int months, const QDate& day);
