#include "forecast/BalanceForecast.h"

#include "data/ScheduleKinds.h"
#include "text/CategoryNames.h"

#include <algorithm>

namespace {

// One occurrence while they are put in order: small, so that sorting tens of thousands stays quick.
struct Occurrence {
    QDate date;
    QDate dueDate;
    int schedule = 0; // position in the schedules
};

bool fallsDueByItself(const TSchedule& schedule) {
    return !schedule.hold && schedule.stype != RandomScheduleKind;
}

// The occurrences of one schedule before end, counted on today when they are due already.
void appendOccurrences(const TSchedule& schedule, int position, const QDate& today, const QDate& end,
                       std::vector<Occurrence>& occurrences) {
    QDate day = schedule.date;
    while (day.isValid() && day < end && (!schedule.tend.isValid() || day <= schedule.tend)) {
        const QDate next = NextScheduleDate(schedule.stype, day);
        if (!next.isValid())
            break;
        occurrences.push_back(Occurrence{std::max(day, today), day, position});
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
    std::vector<Occurrence> occurrences;
    for (size_t i = 0; i < schedules.size(); ++i) {
        if (fallsDueByItself(schedules[i]))
            appendOccurrences(schedules[i], int(i), today, forecast.end, occurrences);
    }
    // Within a day the oldest due occurrence comes first, then the schedules in their given order.
    std::stable_sort(occurrences.begin(), occurrences.end(), [](const Occurrence& a, const Occurrence& b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.dueDate < b.dueDate;
    });

    // Each schedule's names are looked up once.
    std::vector<QString> categories(schedules.size());
    std::vector<QString> names(schedules.size());
    for (size_t i = 0; i < schedules.size(); ++i) {
        categories[i] = categoryName ? categoryName(schedules[i].catid) : QString();
        if (categories[i].isEmpty())
            categories[i] = UnknownCategoryName();
        names[i] = schedules[i].notes.trimmed().isEmpty() ? categories[i] : schedules[i].notes;
    }

    Money balance = start;
    forecast.lowest = start;
    forecast.lowestDate = today;
    forecast.steps.reserve(qsizetype(occurrences.size()));
    for (size_t i = 0; i < occurrences.size(); ++i) {
        const Occurrence& occurrence = occurrences[i];
        const TSchedule& schedule = schedules[size_t(occurrence.schedule)];
        const Money amount = schedule.inflow - schedule.outflow;
        balance += amount;
        forecast.steps.append(ForecastStep{occurrence.date, occurrence.dueDate, schedule.id,
                                           names[size_t(occurrence.schedule)], categories[size_t(occurrence.schedule)],
                                           amount, balance});
        // The balance counts at the end of each day, so an income later on the same day covers a payment.
        const bool lastOfDay = i + 1 == occurrences.size() || occurrences[i + 1].date != occurrence.date;
        if (lastOfDay && balance < forecast.lowest) {
            forecast.lowest = balance;
            forecast.lowestDate = occurrence.date;
        }
    }
    return forecast;
}
