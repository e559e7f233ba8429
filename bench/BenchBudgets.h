#pragma once

#include "data/Tdm.h"
#include "demo/DemoBudget.h"
#include "settings/SettingsStore.h"
#include "BenchDialogs.h"

#include <QString>

// A new budget file at path with the program's tables, filled by the demo generator up to today. Returns the
// seconds the generator took; counts gets what it wrote.
double makeDemoBudget(const QString& path, int transactions, DemoBudgetCounts& counts);

// Replaces the budget's schedules by count schedules of every kind, in one transaction with one bound
// statement: waiting, ended, held, and four in ten overdue by up to three years. Every hundred of them have
// the same kinds and days; amounts and categories come from the seed.
void replaceSchedules(const QString& path, int count, quint32 seed);

// A budget file opened the way the program opens it: a Tdm with its own settings file beside the budget,
// started on it as its default file, and checked as the window checks it after showing it.
class OpenedBudget {
public:
    // Throws DbError when the file does not open.
    explicit OpenedBudget(const QString& path);
    Tdm& dm() { return m_dm; }

private:
    BenchDialogs m_dialogs;
    SettingsStore m_settings;
    Tdm m_dm;
};
