#pragma once

#include "model/Clock.h"

#include <QDate>
#include <QtGlobal>

class Connection;

// A household's typical month has about this many transactions; a demo history without a given length spans
// as many months as its transactions fill at this density.
constexpr int DemoTransactionsPerMonth = 100;
// No demo history starts before January of this year, whatever its length: other accounting tools refuse
// older dates, so a large demo packs its months more densely instead.
constexpr int DemoEarliestYear = 1400;

struct DemoBudgetOptions {
    int transactions = 5000;
    // Length of the history; 0 derives it from the count at DemoTransactionsPerMonth.
    int years = 0;
    // The last day with transactions; the schedules start from here.
    QDate endDate = Clock::today();
    quint32 seed = 1;
};

struct DemoBudgetCounts {
    int categories = 0;
    int transactions = 0;
    int schedules = 0;
    QDate firstDate; // of the oldest transaction, null when none
    QDate lastDate;  // of the newest transaction, null when none
};

// The months of history the options ask for: whole calendar months ending with the end date's month, none
// before January of DemoEarliestYear (at least the end date's month).
int DemoBudgetMonths(const DemoBudgetOptions& options);

// Fills a budget whose tables are up to date with a believable household: expense and income categories with
// colours, exactly options.transactions transactions in date order (rent, salaries, groceries, seasonal
// utilities, refunds, yearly insurance ...) and schedules of every kind. The same options give the same rows.
// Everything is written in one SQL transaction: a failure (DbError) leaves the budget as it was. A negative
// count or length counts as 0; a null end date means today.
DemoBudgetCounts FillDemoBudget(Connection& connection, const DemoBudgetOptions& options);
