/*
 * Writes a fixed set of demo recurring schedules into the schedule table, with next and end days
 * placed relative to the last day of the demo history. The helpers find the next given day of the
 * month after a date, optionally only in months a filter accepts. writeSchedules builds every
 * entry up front, then binds and runs one prepared insert per entry.
 */
#include "demo/DemoBudgetParts.h"

#include "db/Connection.h"
#include "db/Statement.h"

#include <algorithm>

namespace DemoBudgetParts {

namespace {

// The stored schedule kinds.
enum Kind {
    Daily = 0,
    Weekly = 1,
    BiWeekly = 2,
    SemiMonthly = 3,
    Monthly = 4,
    Yearly = 5,
    Random = 6,
    TwoMonths = 7,
    ThreeMonths = 8,
    FourMonths = 9,
    HalfYear = 10,
    FourWeeks = 11
};

// typeId 1 marks an outflow and anything else an inflow; cents are at today's prices, with no
// price level applied.
struct DemoSchedule {
    const char* notes;
    int typeId;
    Role role;
    Kind kind;
    QDate next;
    QDate end; // null: no end
    bool hold;
    qint64 cents;
};

// The first day after from that falls on the day of the month (a short month's last day for a bigger number),
// in a month that the filter accepts.
template <class MonthFilter> QDate nextMonthDay(const QDate& from, int day, MonthFilter accepts) {
    // Starts in from's own month, so a later day in that month can win: from 10 March with day 20
    // gives 20 March. Days past a month's length are clamped, so day 31 from 31 January gives the
    // last day of February. The filter must accept some month from 1 to 12, because the loop only
    // ends on a match.
    QDate month(from.year(), from.month(), 1);
    for (;; month = month.addMonths(1)) {
        const QDate candidate(month.year(), month.month(), std::min(day, month.daysInMonth()));
        if (candidate > from && accepts(month.month()))
            return candidate;
    }
}

QDate nextMonthDay(const QDate& from, int day) {
    return nextMonthDay(from, day, [](int) { return true; });
}

// With month 3 and day 10, from 11 March gives 10 March of the following year.
QDate nextYearDay(const QDate& from, int month, int day) {
    return nextMonthDay(from, day, [month](int candidate) { return candidate == month; });
}

} // namespace

int writeSchedules(Connection& connection, const CategoryIds& ids, DemoRandom& random, const QDate& end) {
    // Ended schedules have their next day past their end day.
    const QDate loanNext = nextMonthDay(end.addMonths(-5), 15);
    const QDate fundNext = nextMonthDay(end.addYears(-3), 28);
    const QDate lawnNext = end.addDays(-190);
    const QDate tutoringNext = end.addDays(-60);
    // A braced list is evaluated left to right, so the aroundMiddle draws come in the order of the
    // entries that use them, and reordering entries changes the amounts. The salary's next day is
    // the 16th of end's month when end falls before the 16th, otherwise the 1st of the next month.
    // Water falls on the 20th of odd months, like planMonth's water rows. The dividend's day 31
    // clamps to 30 June and 30 September.
    const DemoSchedule schedules[] = {
        {"Rent - Maple Court Apt. 4B", 1, Rent, Monthly, nextMonthDay(end, 1), {}, false, RentCents},
        {"Salary - Acme Corp.",
         2,
         Salary,
         SemiMonthly,
         end.day() < 16 ? nextMonthDay(end, 16) : nextMonthDay(end, 1),
         {},
         false,
         SalaryCents},
        {"Internet & mobile - Comcast", 1, PhoneInternet, Monthly, nextMonthDay(end, 5), {}, false, 12999},
        {"Netflix", 1, Entertainment, Monthly, nextMonthDay(end, 14), {}, true, 1599},
        {"Gym membership - Planet Fitness", 1, Health, Monthly, end.addDays(-10), {}, true, 2499},
        {"Daily parking - Elm St. garage", 1, Transport, Daily, end.addDays(1), end.addDays(21), false, 1200},
        {"Piano lessons for Emma", 1, Kids, Weekly, end.addDays(-3), {}, false, 4500},
        {"Dog walker - Paws & Go", 1, Pets, Weekly, end.addDays(2), {}, true, 6000},
        {"Tutoring - Jake", 2, SideIncome, Weekly, tutoringNext, tutoringNext.addDays(-1), false, 4000},
        {"House cleaning - Maria's Cleaning", 1, Household, BiWeekly, end.addDays(6), {}, false, 14000},
        {"Car insurance - State Farm, yearly",
         1,
         Insurance,
         Yearly,
         nextYearDay(end, 3, 10),
         {},
         false,
         random.aroundMiddle(112000, 124000)},
        {"Amazon Prime", 1, Entertainment, Yearly, nextYearDay(end, 10, 3), {}, false, 13900},
        {"Babysitter", 1, Kids, Random, end.addDays(-12), {}, false, 6000},
        {"Farmers' market", 1, Groceries, Random, end.addDays(-5), {}, false, random.aroundMiddle(2000, 5000)},
        {"Birthday money from Grandma", 2, SideIncome, Random, end.addDays(-40), {}, false, 10000},
        {"Water & sewer - City Utilities",
         1,
         Utilities,
         TwoMonths,
         nextMonthDay(end, 20, [](int month) { return month % 2 == 1; }),
         {},
         false,
         random.aroundMiddle(5000, 7000)},
        {"Quarterly dividend - Vanguard",
         2,
         Interest,
         ThreeMonths,
         nextMonthDay(end, 31, [](int month) { return month % 3 == 0; }),
         {},
         false,
         18450},
        {"Pest control - Orkin", 1, Household, FourMonths, end.addDays(25), {}, false, 12900},
        {"Car service - Jiffy Lube", 1, Transport, HalfYear, end.addDays(40), {}, false, 8999},
        {"Dental check-up", 1, Health, HalfYear, end.addDays(-2), end.addYears(2), false, 9500},
        {"Haircut - Sam's Barber Shop", 1, PersonalCare, FourWeeks, end.addDays(9), {}, false, 3000},
        {"Lawn care - Green Thumb", 1, Household, FourWeeks, lawnNext, lawnNext.addDays(-10), false, 5500},
        {"Car loan - Chase Auto", 1, Transport, Monthly, loanNext, loanNext.addDays(-1), false, 38900},
        {"College fund - 529 plan", 1, Kids, Monthly, fundNext, fundNext.addMonths(-1), true, 21500},
    };

    // Prepared once and reused for each entry; every parameter is bound again on each pass, so
    // nothing carries over from the previous schedule.
    Statement insert(connection, QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, "
                                                "typeid, notes, hold) VALUES (:tnext, :tend, :stype, :inflow, "
                                                ":outflow, :catid, :typeid, :notes, :hold)"));
    int written = 0;
    for (const DemoSchedule& schedule : schedules) {
        const Money amount = fromCents(schedule.cents);
        insert.bindDate(QStringLiteral("tnext"), schedule.next);
        insert.bindDate(QStringLiteral("tend"), schedule.end);
        // The Kind value is stored as its number, so the enum's numbers must not change.
        insert.bindInt(QStringLiteral("stype"), schedule.kind);
        // Only one of inflow and outflow gets the amount; the other gets a default Money.
        insert.bindMoney(QStringLiteral("inflow"), schedule.typeId == 1 ? Money() : amount);
        insert.bindMoney(QStringLiteral("outflow"), schedule.typeId == 1 ? amount : Money());
        insert.bindInt(QStringLiteral("catid"), ids[schedule.role]);
        insert.bindInt(QStringLiteral("typeid"), schedule.typeId);
        insert.bindText(QStringLiteral("notes"), QString::fromUtf8(schedule.notes));
        insert.bindInt(QStringLiteral("hold"), schedule.hold ? 1 : 0);
        insert.exec();
        ++written;
    }
    // One per entry, 24 for the list above.
    return written;
}

} // namespace DemoBudgetParts
