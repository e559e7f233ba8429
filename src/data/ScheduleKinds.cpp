/*
 * Maps the twelve schedule kinds between their stored codes and their positions in the kind list,
 * names them, and finds each kind's next due day. The code-to-position table drives
 * KindToListIndex, ListIndexToKind and ScheduleKindText, while NextScheduleDate turns a code into
 * day steps, a semi-monthly step, a yearly step or AdvanceMonths, which caps the day at the target
 * month's length.
 */
#include "data/ScheduleKinds.h"

#include <array>

namespace {

// List position of each stored code 0..11.
constexpr std::array<int, 12> ListIndexOfKind{1, 2, 3, 4, 6, 7, 0, 8, 9, 10, 11, 5};

QDate lastDayOf(int year, int month) {
    const QDate first(year, month, 1);
    return QDate(year, month, first.daysInMonth());
}

// A day up to the 15th moves on half the month's length (rounded down), capped at the month's end;
// a later day wraps into the next month at k - (m - h), never before the 1st. In a 31-day month (h
// 15) the 10th goes to the 25th, the 25th to the 9th of the next month, and the 16th to 0, raised
// to the 1st.
QDate nextSemiMonthly(const QDate& day) {
    const int m = day.daysInMonth();
    const int h = m / 2;
    const int k = day.day();
    if (k > 15 && k > h) {
        const QDate nextMonth = day.addMonths(1);
        return QDate(nextMonth.year(), nextMonth.month(), qMax(1, k - (m - h)));
    }
    // Only the 15th of a 28-day February lands past the month's end.
    return QDate(day.year(), day.month(), qMin(k + h, m));
}

// The day is capped at the target month's length, so a 29th of February goes to the 28th of the
// next year.
QDate nextYearly(const QDate& day) {
    const QDate last = lastDayOf(day.year() + 1, day.month());
    return QDate(last.year(), last.month(), qMin(day.day(), last.day()));
}

} // namespace

QStringList ScheduleKindNames() {
    return {QStringLiteral("Random"),
            QStringLiteral("Daily"),
            QStringLiteral("Weekly"),
            QStringLiteral("Bi-Weekly"),
            QStringLiteral("Semi-Monthly"),
            QStringLiteral("Every four weeks"),
            QStringLiteral("Monthly"),
            QStringLiteral("Yearly"),
            QStringLiteral("Every two months"),
            QStringLiteral("Every three months"),
            QStringLiteral("Every four months"),
            QStringLiteral("Every half-year")};
}

int KindToListIndex(int stype) {
    if (stype < 0 || stype >= static_cast<int>(ListIndexOfKind.size()))
        return -1;
    return ListIndexOfKind[static_cast<size_t>(stype)];
}

int ListIndexToKind(int position) {
    for (size_t stype = 0; stype < ListIndexOfKind.size(); ++stype) {
        // Position 0 never matches, so it falls through to Random just like any position that no
        // code has.
        if (position != 0 && ListIndexOfKind[stype] == position)
            return static_cast<int>(stype);
    }
    return RandomScheduleKind;
}

QString ScheduleKindText(int stype) {
    const int position = KindToListIndex(stype);
    if (position < 0)
        return QLatin1Char('#') + QString::number(stype);
    const QStringList names = ScheduleKindNames();
    return position < names.size() ? names.at(position) : QString();
}

QDate NextScheduleDate(int stype, const QDate& day) {
    if (!day.isValid())
        return QDate();
    switch (stype) {
    case 0:
        return day.addDays(1);
    case 1:
        return day.addDays(7);
    case 2:
        return day.addDays(14);
    case 3:
        return nextSemiMonthly(day);
    case 4:
        return AdvanceMonths(1, day);
    case 5:
        return nextYearly(day);
    case 7:
        return AdvanceMonths(2, day);
    case 8:
        return AdvanceMonths(3, day);
    case 9:
        return AdvanceMonths(4, day);
    case 10:
        return AdvanceMonths(6, day);
    case 11:
        return day.addDays(28);
    default:
        return QDate();
    }
}

QDate AdvanceMonths(int months, const QDate& day) {
    if (!day.isValid())
        return QDate();
    // Counting months from year 0 lets one division and one remainder give the target: three
    // months after month 11 of 2023 is index 2023*12 + 10 + 3 = 24289, which is year 2024,
    // remainder 1, month 2.
    const int index = day.year() * 12 + (day.month() - 1) + months;
    const int year = index / 12;
    const int month = index % 12 + 1;
    const QDate last = lastDayOf(year, month);
    // A last day stays a last day: the 30th of a 30-day month goes to the 31st of a 31-day one,
    // while the 30th of a 31-day month stays the 30th.
    if (day.day() == day.daysInMonth())
        return last;
    return QDate(year, month, qMin(day.day(), last.day()));
}
