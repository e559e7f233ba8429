#pragma once

#include "db/Statement.h"
#include "demo/DemoBudget.h"
#include "model/Money.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <random>
#include <vector>

class Connection;

// The pieces FillDemoBudget is made of, for the demo files and the benchmark.
namespace DemoBudgetParts {

// Draws from std::mt19937, whose output the standard fixes; the distributions are our own because the
// standard library's differ between implementations, and a seed must give the same budget everywhere.
class DemoRandom {
public:
    explicit DemoRandom(quint32 seed)
        : m_engine(seed) {}

    // Every value from lo to hi (both included) equally likely; the span must fit in 32 bits.
    qint64 between(qint64 lo, qint64 hi) {
        const quint64 span = quint64(hi - lo) + 1;
        const quint64 range = quint64(1) << 32;
        // Draws at or above the last whole multiple of span would favour the small values.
        const quint64 limit = range - range % span;
        quint64 draw = 0;
        do {
            draw = quint64(m_engine());
        } while (draw >= limit);
        return lo + qint64(draw % span);
    }
    // The mean of two draws: amounts near the middle of the range are the common ones.
    qint64 aroundMiddle(qint64 lo, qint64 hi) { return (between(lo, hi) + between(lo, hi)) / 2; }
    bool chance(int percent) { return between(0, 99) < percent; }
    template <class T> const T& pick(const std::vector<T>& items) {
        return items[std::size_t(between(0, qint64(items.size()) - 1))];
    }

private:
    std::mt19937 m_engine;
};

// What a category is for; the generators ask for categories by role.
enum Role {
    Rent,
    Groceries,
    Utilities,
    PhoneInternet,
    Restaurants,
    Coffee,
    Fuel,
    Transport,
    Household,
    Clothing,
    Entertainment,
    Health,
    PersonalCare,
    Gifts,
    Pets,
    Kids,
    Travel,
    Insurance,
    Salary,
    Interest,
    Bonus,
    SideIncome,
    RoleCount
};

// The catid of every role.
using CategoryIds = std::array<int, RoleCount>;

// One transaction of a month before it is written. Amounts in cents; catid 0 means no category.
struct DemoRow {
    int day = 1;
    int typeId = 1;
    int catid = 0;
    qint64 inflow = 0;
    qint64 outflow = 0;
    const QString* notes = nullptr;
};

// One calendar month of the history: how many transactions it gets, its last day with transactions (the end
// date's day in the last month) and the price level of its year in ten-thousandths of today's prices.
struct DemoMonth {
    int year = 2000;
    int month = 1;
    int lastDay = 31;
    int quota = 0;
    qint64 priceLevel = 10000;
};

// Appends exactly month.quota rows for the month, in no particular order: the fixed ones of the month first
// (rent, salaries, bills, yearly insurance), then everyday spending drawn with the month's seasonal weights.
void planMonth(const DemoMonth& month, const CategoryIds& ids, DemoRandom& random, std::vector<DemoRow>& rows);

// Writes planned rows into the transactions table through one prepared statement: the write path of every
// demo transaction.
class DemoRowWriter {
public:
    explicit DemoRowWriter(Connection& connection);
    void write(const QDate& date, const DemoRow& row);

private:
    Statement m_insert;
};

// Writes the categories; returns their ids by role.
CategoryIds writeCategories(Connection& connection);

// Today's rent and each of the two monthly salaries; the schedules continue the history with them.
constexpr qint64 RentCents = 145000;
constexpr qint64 SalaryCents = 365000;

// Plans exactly count transactions over the months that end with end's month, oldest first, and never after
// end; hands each to take with its date.
void planTransactions(const CategoryIds& ids, DemoRandom& random, int count, int months, const QDate& end,
                      const std::function<void(const QDate& date, const DemoRow& row)>& take);

// Writes the transactions planTransactions plans. Sets the transaction count and the first and last dates of
// counts.
void writeTransactions(Connection& connection, const CategoryIds& ids, DemoRandom& random, int count, int months,
                       const QDate& end, DemoBudgetCounts& counts);

// Writes schedules of every kind around end: waiting, due, held, ended and "Random" ones.
int writeSchedules(Connection& connection, const CategoryIds& ids, DemoRandom& random, const QDate& end);

inline Money fromCents(qint64 cents) {
    return Money::fromUnits(cents * (Money::Scale / 100));
}

} // namespace DemoBudgetParts
