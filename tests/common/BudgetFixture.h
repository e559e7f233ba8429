#pragma once

#include "FakeDialogs.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class SettingsStore;
class Tdm;

// A budget in a temporary folder, opened by a data module with scripted dialogs. It holds three categories
// (Groceries and Rent of the expense kind, Salary of the income kind) and a dozen transactions from January
// to March 2024, and is the settings file's default budget.
class BudgetFixture {
public:
    BudgetFixture();
    ~BudgetFixture();
    BudgetFixture(const BudgetFixture&) = delete;
    BudgetFixture& operator=(const BudgetFixture&) = delete;

    Tdm& dm() { return *m_dm; }
    FakeDialogs& dialogs() { return m_dialogs; }
    QString budgetPath() const { return m_dir.filePath(QStringLiteral("budget.tvdb")); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // The first integer of a statement without parameters on the open budget, e.g. a count.
    qint64 scalar(const QString& sql);
    // The stored next day of the schedule atid (null when there is none), and the days of the transactions
    // made from it, in ISO form and in date order.
    QDate storedNext(int atid);
    QStringList madeFrom(int atid);

    // Category ids as stored.
    int groceries = 0;
    int rent = 0;
    int salary = 0;
    static constexpr int TransactionCount = 12;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    FakeDialogs m_dialogs;
    std::unique_ptr<Tdm> m_dm;
};
