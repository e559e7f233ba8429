#include "forecast/BalanceForecast.h"

#include "data/ScheduleKinds.h"
#include "text/CategoryNames.h"

#include <algorithm>

namespace {

bool fallsDueByItself(const TSchedule& schedule) {
    return !schedule.hold && schedule.stype != RandomScheduleKind;
}

// The steps of one schedule before end, with their amount and names; balances follow once all are sorted.
void appendOccurrences(const TSchedule& schedule, const QDate& today, const QDate& end, const QString& category,
                       QVector<ForecastStep>& steps) {
    const QString name = schedule.notes.trimmed().isEmpty() ? category : schedule.notes;
    QDate day = schedule.date;
    while (day.isValid() && day < end && (!schedule.tend.isValid() || day <= schedule.tend)) {
        const QDate next = NextScheduleDate(schedule.stype, day);
        if (!next.isValid())
            break;
        ForecastStep step;
        step.date = std::max(day, today);
        step.dueDate = day;
        step.atid = schedule.id;
        step.schedule = name;
        step.category = category;
        step.amount = schedule.inflow - schedule.outflow;
        steps.append(step);
        if (next <= day)
            break;
        day = next;
    }
}

} // namespace

QVector<ForecastStep> BalanceForecast::stepsOn(const QDate& day) const {
    QVector<ForecastStep> found;
    for (const ForecastStep& step : steps) {
        if (step.date == day)
            found.append(step);
    }
    return found;
}

BalanceForecast ForecastBalance(const std::vector<TSchedule>& schedules, Money start, const QDate& today, int months,
                                const CategoryNamer& categoryName) {
    BalanceForecast forecast;
    forecast.today = today;
    forecast.end = today.addMonths(months);
    forecast.start = start;
    for (const TSchedule& schedule : schedules) {
        if (!fallsDueByItself(schedule))
            continue;
        QString category = categoryName ? categoryName(schedule.catid) : QString();
        if (category.isEmpty())
            category = UnknownCategoryName();
        appendOccurrences(schedule, today, forecast.end, category, forecast.steps);
    }
    // Within a day the oldest due occurrence comes first, then the schedules in stored order.
    std::stable_sort(forecast.steps.begin(), forecast.steps.end(), [](const ForecastStep& a, const ForecastStep& b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.dueDate != b.dueDate)
            return a.dueDate < b.dueDate;
        return a.atid < b.atid;
    });

    Money balance = start;
    forecast.lowest = start;
    forecast.lowestDate = today;
    for (int i = 0; i < forecast.steps.size(); ++i) {
        ForecastStep& step = forecast.steps[i];
        balance += step.amount;
        step.balance = balance;
        // The balance counts at the end of each day, so an income later on the same day covers a payment.
        const bool lastOfDay = i + 1 == forecast.steps.size() || forecast.steps.at(i + 1).date != step.date;
        if (lastOfDay && balance < forecast.lowest) {
            forecast.lowest = balance;
            forecast.lowestDate = step.date;
        }
    }
    return forecast;
}
