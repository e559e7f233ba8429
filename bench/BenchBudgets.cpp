/*
 * Builds and opens budget files for the benchmarks. makeDemoBudget creates an empty file, upgrades
 * it to the program's tables and times only the demo generator's fill. replaceSchedules rewrites
 * the schedule table of an existing file in one transaction, from a fixed pattern plus a seeded
 * random source. OpenedBudget opens a file through a Tdm. Each function opens its own Connection,
 * so the file must already exist before replaceSchedules or OpenedBudget is used on it.
 */
#include "BenchBudgets.h"

#include "db/Connection.h"
#include "db/Statement.h"
#include "db/TransactionGuard.h"
#include "demo/DemoBudgetParts.h"
#include "model/Clock.h"
#include "filecheck/SafeUpgrade.h"

#include <QElapsedTimer>

#include <utility>
#include <vector>

double makeDemoBudget(const QString& path, int transactions, DemoBudgetCounts& counts) {
    // Creation and upgrade run before the timer starts, so the returned seconds cover only
    // FillDemoBudget.
    Connection::createEmpty(path);
    Connection connection;
    connection.open(path, QString());
    UpgradeBudget(connection, QString(), {});

    DemoBudgetOptions options;
    options.transactions = transactions;
    QElapsedTimer timer;
    timer.start();
    counts = FillDemoBudget(connection, options);
    return double(timer.nsecsElapsed()) / 1e9;
}

void replaceSchedules(const QString& path, int count, quint32 seed) {
    Connection connection;
    connection.open(path, QString());
    // The delete and every insert share one transaction, which is committed only by guard.commit()
    // at the end.
    TransactionGuard guard(connection);
    connection.execute(QStringLiteral("DELETE FROM schedule"));
    std::vector<std::pair<int, int>> categories; // catid, typeid
    {
        Statement read(connection, QStringLiteral("SELECT catid, typeid FROM categories ORDER BY catid"));
        while (read.step())
            categories.emplace_back(int(read.integer(0)), int(read.integer(1)));
    }
    // With no categories, random.pick would have nothing to choose from, so an empty table stops
    // here.
    if (categories.empty())
        throw DbError(QStringLiteral("The budget has no categories to schedule."));

    DemoBudgetParts::DemoRandom random(seed);
    const QDate today = Clock::today();
    Statement insert(connection, QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, "
                                                "typeid, notes, hold) VALUES (:tnext, :tend, :stype, :inflow, "
                                                ":outflow, :catid, :typeid, :notes, :hold)"));
    for (int i = 0; i < count; ++i) {
        const std::pair<int, int>& category = random.pick(categories);
        const Money amount = DemoBudgetParts::fromCents(random.between(500, 250000));
        // Every hundred schedules are alike, so a thousand hold ten times the work of a hundred: four in ten
        // overdue by up to three years, four waiting, two ended; a third of the others with an end day.
        const int pattern = i % 100;
        // For i = 137: pattern is 37, state is 7 (waiting), and spread is 37 * 7919 % 1000 =
        // 293003 % 1000 = 3. So next is today + 3, and since 37 % 3 != 0 there is no end day.
        const int state = pattern % 10;
        const int spread = (pattern * 7919) % 1000;
        QDate next;
        QDate end;
        if (state < 4) {
            // spread runs from 0 to 999, so overdue schedules lie 30 to 1029 days back.
            next = today.addDays(-(30 + spread));
        } else if (state < 8) {
            next = today.addDays(spread % 90);
        } else {
            // The end day lies 1 to 60 days before next, so these schedules have passed their end.
            next = today.addDays(-(spread % 400));
            end = next.addDays(-(1 + spread % 60));
        }
        // For pattern 0, next is today - 30, and the end becomes next + 30 + 0, which is today.
        if (state < 8 && pattern % 3 == 0)
            end = next.addDays(30 + spread);
        insert.bindDate(QStringLiteral("tnext"), next);
        insert.bindDate(QStringLiteral("tend"), end);
        insert.bindInt(QStringLiteral("stype"), pattern % 12);
        // Categories of type 2 get the amount as inflow and typeid 2. Every other type gets it as
        // outflow and is stored with typeid 1.
        insert.bindMoney(QStringLiteral("inflow"), category.second == 2 ? amount : Money());
        insert.bindMoney(QStringLiteral("outflow"), category.second == 2 ? Money() : amount);
        insert.bindInt(QStringLiteral("catid"), category.first);
        insert.bindInt(QStringLiteral("typeid"), category.second == 2 ? 2 : 1);
        insert.bindText(QStringLiteral("notes"), QStringLiteral("Bench schedule %1").arg(i + 1));
        // Only state 5, one in each ten schedules, is held.
        insert.bindInt(QStringLiteral("hold"), state == 5 ? 1 : 0);
        insert.exec();
    }
    guard.commit();
}

// Members are built in declaration order (m_dialogs, m_settings, m_dm), so the Tdm receives both
// references already constructed.
OpenedBudget::OpenedBudget(const QString& path)
    : m_settings(path + QStringLiteral(".ini"))
    , m_dm(m_settings, m_dialogs) {
    TBudgetFile file;
    file.FileName = path;
    file.Alias = QStringLiteral("Bench");
    // path is written into the settings as the default file before Start, which reads it from
    // there.
    m_dm.WriteDefaultFile(&file);
    // A failed Start and a missing connection both throw.
    if (!m_dm.Start() || !m_dm.IsConnected())
        throw DbError(QStringLiteral("The budget file \"%1\" did not open.").arg(path));
    // The engine's check that the window runs on a worker thread once it shows the budget; the figures time the
    // changes after it.
    if (!m_dm.MayChange())
        throw DbError(QStringLiteral("The budget file \"%1\" is damaged.").arg(path));
}
