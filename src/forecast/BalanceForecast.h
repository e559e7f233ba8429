#pragma once

#include "model/Money.h"
#include "model/Records.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

// One occurrence of a schedule on the way ahead.
struct ForecastStep {
    QDate date;    // the day it counts on: today for an occurrence already due
    QDate dueDate; // the schedule's own day for it
    int atid = 0;
    QString schedule; // the schedule's notes, or its category's name when it has none
    QString category;
    Money amount;  // inflow - outflow
    Money balance; // the running total after it
};

// The running total day by day from today over a horizon of whole months: the total at the end of today, then
// every occurrence of the schedules that fall due by themselves (not held, not "Random"), in date order.
struct BalanceForecast {
    QDate today;
    QDate end; // the first day after the horizon
    Money start;
    QVector<ForecastStep> steps;
    // The lowest running total at the end of a day from today to the end of the horizon, and the first day it is
    // reached.
    Money lowest;
    QDate lowestDate;

    // The steps that count on the day.
    QVector<ForecastStep> stepsOn(const QDate& day) const;
};

// Names a category for the steps; empty for none.
using CategoryNamer = std::function<QString(int catid)>;

// The forecast from start over months from today. The occurrences follow the recurring engine's rule for each
// kind (NextScheduleDate) from a schedule's next day up to its end; occurrences due on or before today that are
// not yet approved count on today.
BalanceForecast ForecastBalance(const std::vector<TSchedule>& schedules, Money start, const QDate& today, int months,
                                const CategoryNamer& categoryName);
