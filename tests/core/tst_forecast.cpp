/*
 * Checks the balance forecast against a BudgetFixture whose transactions up to Today sum to
 * TodaysTotal: each scheduled occurrence inside the horizon becomes a dated step carrying a
 * running balance, and occurrences already due are moved onto today. init pins the clock to Today
 * at 9:30 and builds a fresh fixture, and cleanup drops the fixture and resets the clock. Most
 * tests store schedules, call ReadBalanceForecast through forecast(), and compare the steps with
 * what CollectDueOccurrences yields when the clock is moved to the horizon's last day. lowestPoint
 * calls ForecastBalance directly, and the last test covers the stored horizon and warning balance.
 */
#include "data/ScheduleKinds.h"
#include "data/Tdm.h"
#include "forecast/ForecastSettings.h"
#include "forecast/ForecastSource.h"
#include "model/Clock.h"
#include "model/TransactionList.h"
#include "settings/SettingsStore.h"
#include "BudgetFixture.h"
#include "TestSupport.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The fixture's transactions up to and including this day sum to 3,319.45.
const QDate Today(2024, 3, 20);
// Every expected balance below is derived from this start; for example, one 45.10 step gives
// 3,274.35.
const Money TodaysTotal = Money::fromDouble(3319.45);

// A string that does not parse gives a null QDate, so a mistyped data row compares against an
// invalid day instead of failing here.
QDate day(const char* iso) {
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

// Keeps the steps' order, so QCOMPARE on the list checks order as well as dates and prints
// readable ISO days on a mismatch.
QStringList isoDates(const QVector<ForecastStep>& steps) {
    QStringList dates;
    for (const ForecastStep& step : steps)
        dates << step.date.toString(Qt::ISODate);
    return dates;
}

// A schedule of 45.10 out unless the caller changes it.
TSchedule makeSchedule(int stype, const QDate& next, const QDate& end = QDate(), bool hold = false) {
    TSchedule schedule;
    schedule.stype = stype;
    schedule.date = next;
    schedule.tend = end;
    schedule.hold = hold;
    // Outgoing schedules keep typeId 1 with an outflow, and income() switches to typeId 2 with an
    // inflow.
    schedule.typeId = 1;
    schedule.outflow = Money::fromDouble(45.10);
    schedule.notes = QStringLiteral("standing order");
    return schedule;
}

TSchedule income(int stype, const QDate& next, double amount, const QString& notes) {
    TSchedule schedule = makeSchedule(stype, next);
    schedule.typeId = 2;
    // Clears the inherited 45.10 outflow so the income step carries only its inflow.
    schedule.outflow = Money();
    schedule.inflow = Money::fromDouble(amount);
    schedule.notes = notes;
    return schedule;
}

TSchedule expense(int stype, const QDate& next, double amount, const QString& notes) {
    TSchedule schedule = makeSchedule(stype, next);
    schedule.outflow = Money::fromDouble(amount);
    schedule.notes = notes;
    return schedule;
}

} // namespace

// Lets lowestPoint_data use a vector of schedules as a QTest column.
Q_DECLARE_METATYPE(std::vector<TSchedule>)

class TestForecast : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BudgetFixture> m_fixture;

    Tdm& dm() { return m_fixture->dm(); }

    // A catid of 0 is replaced with the fixture's groceries category, which is why steps show
    // "Groceries". Returns the schedule's id after InsertSchedule, or 0 when the insert fails, so
    // callers check for a value above 0.
    int store(TSchedule schedule) {
        if (schedule.catid == 0)
            schedule.catid = m_fixture->groceries;
        return dm().InsertSchedule(schedule) ? schedule.id : 0;
    }

    BalanceForecast forecast(int months) {
        // Clock::today() is the pinned Today, so result.today and result.end follow from the day
        // set in init.
        return ReadBalanceForecast(dm().connection(), dm(), Clock::today(), months);
    }

    // The recurring engine's own answer: every occurrence it would offer for approval if today were the last day
    // of the horizon, as (day, atid) pairs with the days before today moved to today.
    QVector<QPair<QDate, int>> engineOccurrences(const QDate& lastDay) {
        // With the clock on the horizon's last day, the engine offers every occurrence up to and
        // including that day, which is the set the forecast should cover.
        Clock::setFixed(QDateTime(lastDay, QTime(9, 30)));
        QVector<QPair<QDate, int>> found;
        dm().CollectDueOccurrences(0, [&found](std::unique_ptr<TTransaction> occurrence) {
            // Days before Today are raised to Today, the same move the forecast makes for overdue
            // occurrences.
            found.append({std::max(occurrence->date, Today), occurrence->atid});
        });
        // Restores Today so any forecast made after this call still starts from the same day.
        Clock::setFixed(QDateTime(Today, QTime(9, 30)));
        // Pairs sort by day, then atid, so the comparison does not depend on the order in which
        // the engine reports them.
        std::sort(found.begin(), found.end());
        return found;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        // The clock is fixed before the fixture is built and before any forecast is made.
        Clock::setFixed(QDateTime(Today, QTime(9, 30)));
        m_fixture = std::make_unique<BudgetFixture>();
    }

    void cleanup() {
        m_fixture.reset();
        Clock::reset();
    }

    void occurrencesOfEveryKind_data() {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("next");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("months");
        QTest::addColumn<QStringList>("expected");

        // The horizon end is Today plus the given months and is exclusive: one month ends on
        // 2024-04-20, so 2024-04-19 is the last day counted. Overdue days 03-18 and 03-19 and the
        // day 03-20 all land on today.
        QTest::newRow("Daily from two days ago counts three on today, then each day to its end")
            << 0 << day("2024-03-18") << day("2024-03-23") << 1
            << QStringList{"2024-03-20", "2024-03-20", "2024-03-20", "2024-03-21", "2024-03-22", "2024-03-23"};
        QTest::newRow("Weekly from tomorrow over one month")
            << 1 << day("2024-03-21") << QDate() << 1
            << QStringList{"2024-03-21", "2024-03-28", "2024-04-04", "2024-04-11", "2024-04-18"};
        // 03-13 is overdue and moves to today; adding two weeks gives 03-27 and 04-10, and 04-24
        // lies past the horizon.
        QTest::newRow("Bi-Weekly due a week ago counts it on today")
            << 2 << day("2024-03-13") << QDate() << 1 << QStringList{"2024-03-20", "2024-03-27", "2024-04-10"};
        QTest::newRow("Every four weeks over three months")
            << 11 << day("2024-03-25") << QDate() << 3
            << QStringList{"2024-03-25", "2024-04-22", "2024-05-20", "2024-06-17"};
        QTest::newRow("Monthly on the 31st keeps to the month ends")
            << 4 << day("2024-03-31") << QDate() << 3 << QStringList{"2024-03-31", "2024-04-30", "2024-05-31"};
        QTest::newRow("Monthly due in January and February counts both on today")
            << 4 << day("2024-01-20") << QDate() << 1 << QStringList{"2024-03-20", "2024-03-20", "2024-03-20"};
        // The steps are 15 days apart: 03-15 moves to today, then 03-30 and 04-14.
        QTest::newRow("Semi-Monthly from the 15th")
            << 3 << day("2024-03-15") << QDate() << 1 << QStringList{"2024-03-20", "2024-03-30", "2024-04-14"};
        QTest::newRow("Yearly next March falls outside twelve months")
            << 5 << day("2025-03-21") << QDate() << 12 << QStringList{};
        // The overdue 02-29 lands on today, and the next year's occurrence falls on 2025-02-28,
        // inside the twelve-month end of 2025-03-20.
        QTest::newRow("Yearly on 29 February counts on today and moves to the 28th")
            << 5 << day("2024-02-29") << QDate() << 12 << QStringList{"2024-03-20", "2025-02-28"};
        QTest::newRow("Every two months")
            << 7 << day("2024-04-30") << QDate() << 6 << QStringList{"2024-04-30", "2024-06-30", "2024-08-31"};
        QTest::newRow("Every three months") << 8 << day("2024-04-01") << QDate() << 12
                                            << QStringList{"2024-04-01", "2024-07-01", "2024-10-01", "2025-01-01"};
        QTest::newRow("Every four months up to its end")
            << 9 << day("2024-04-10") << day("2024-08-10") << 12 << QStringList{"2024-04-10", "2024-08-10"};
        QTest::newRow("Every half-year") << 10 << day("2024-05-31") << QDate() << 12
                                         << QStringList{"2024-05-31", "2024-11-30"};
        QTest::newRow("an end before the next day gives nothing")
            << 4 << day("2024-04-05") << day("2024-04-01") << 3 << QStringList{};
        QTest::newRow("the horizon's last day counts, the day after it does not")
            << 4 << day("2024-04-19") << QDate() << 1 << QStringList{"2024-04-19"};
        QTest::newRow("a day one month from today is past a horizon of one month")
            << 4 << day("2024-04-20") << QDate() << 1 << QStringList{};
    }

    void occurrencesOfEveryKind() {
        QFETCH(int, stype);
        QFETCH(QDate, next);
        QFETCH(QDate, end);
        QFETCH(int, months);
        QFETCH(QStringList, expected);
        const int atid = store(makeSchedule(stype, next, end));
        QVERIFY(atid > 0);

        const BalanceForecast result = forecast(months);

        QCOMPARE(result.today, Today);
        QCOMPARE(result.end, Today.addMonths(months));
        QCOMPARE(result.start, TodaysTotal);
        QCOMPARE(isoDates(result.steps), expected);
        QVector<QPair<QDate, int>> steps;
        for (int i = 0; i < result.steps.size(); ++i) {
            const ForecastStep& step = result.steps.at(i);
            QCOMPARE(step.atid, atid);
            QCOMPARE(step.schedule, QStringLiteral("standing order"));
            QCOMPARE(step.category, QStringLiteral("Groceries"));
            QCOMPARE(step.amount, -Money::fromDouble(45.10));
            // Each step takes off 45.10, which is 451000 units. For example, the second step is
            // 3,319.45 minus 90.20, which is 3,229.25.
            QCOMPARE(step.balance, TodaysTotal - Money::fromUnits(451000 * (i + 1)));
            // A step moved onto today keeps its original day as dueDate, so dueDate can be earlier
            // than date but never later.
            QVERIFY(step.dueDate <= step.date);
            steps.append({step.date, step.atid});
        }
        // end is exclusive, so the day before it is the last day the engine should see.
        QCOMPARE(steps, engineOccurrences(result.end.addDays(-1)));
    }

    void everyKindTogetherFollowsTheEngineInDateOrder() {
        // Each kind gets a next day from 03-11 to 03-22, so some kinds start overdue and others
        // start after today.
        const QDate start = Today.addDays(-9);
        for (int stype = 0; stype < 12; ++stype)
            QVERIFY(store(makeSchedule(stype, start.addDays(stype))) > 0);

        const BalanceForecast result = forecast(12);

        QVector<QPair<QDate, int>> steps;
        Money balance = result.start;
        for (int i = 0; i < result.steps.size(); ++i) {
            const ForecastStep& step = result.steps.at(i);
            if (i > 0)
                QVERIFY(result.steps.at(i - 1).date <= step.date);
            // Each step's balance must equal the start plus every amount up to and including that
            // step.
            balance += step.amount;
            QCOMPARE(step.balance, balance);
            steps.append({step.date, step.atid});
        }
        // Sorted into the engine's pair order, because steps on the same day need not be ordered
        // by atid.
        std::sort(steps.begin(), steps.end());
        QCOMPARE(steps, engineOccurrences(result.end.addDays(-1)));
        QVERIFY(std::none_of(result.steps.begin(), result.steps.end(),
                             [](const ForecastStep& step) { return step.date < Today; }));
    }

    void heldAndRandomSchedulesAreLeftOut() {
        // Held schedules are left out, whether they are overdue or in the future. A schedule of
        // RandomScheduleKind is left out as well.
        store(makeSchedule(4, day("2024-03-10"), QDate(), true));
        store(makeSchedule(4, day("2024-04-10"), QDate(), true));
        store(makeSchedule(RandomScheduleKind, day("2024-04-10")));
        TSchedule kept = income(4, day("2024-04-02"), 100, QStringLiteral("allowance"));
        kept.catid = m_fixture->salary;
        const int atid = store(kept);

        const BalanceForecast result = forecast(1);

        QCOMPARE(result.steps.size(), 1);
        QCOMPARE(result.steps.at(0).atid, atid);
        QCOMPARE(result.steps.at(0).date, day("2024-04-02"));
        QCOMPARE(result.steps.at(0).category, QStringLiteral("Salary"));
        // The kept income adds 100 to the start and uses the Salary category set on it.
        QCOMPARE(result.steps.at(0).balance, TodaysTotal + Money::fromDouble(100));
    }

    void dueOccurrencesCountOnTodayBeforeLaterOnes() {
        // paper falls due on today itself. phone is overdue for 02-05 and 03-05 and comes again on
        // 04-05. paper's next day, 04-20, is past the horizon.
        const int later = store(expense(4, day("2024-03-20"), 10, QStringLiteral("paper")));
        const int older = store(expense(4, day("2024-02-05"), 20, QStringLiteral("phone")));

        const BalanceForecast result = forecast(1);

        QCOMPARE(isoDates(result.steps), (QStringList{"2024-03-20", "2024-03-20", "2024-03-20", "2024-04-05"}));
        // Steps that share a day are ordered by dueDate, so phone's two overdue occurrences come
        // before paper's.
        QCOMPARE(result.steps.at(0).dueDate, day("2024-02-05"));
        QCOMPARE(result.steps.at(1).dueDate, day("2024-03-05"));
        QCOMPARE(result.steps.at(2).atid, later);
        QCOMPARE(result.steps.at(3).atid, older);
        QCOMPARE(result.stepsOn(Today).size(), 3);
        // After the three steps on today, 10 + 20 + 20 = 50 has been taken off.
        QCOMPARE(result.steps.at(2).balance, TodaysTotal - Money::fromDouble(50));
    }

    void approvedOccurrencesLeaveTheForecastForTheTotal() {
        store(expense(4, day("2024-03-15"), 200, QStringLiteral("insurance")));
        const BalanceForecast before = forecast(1);
        // Accepts the approval without a dialog, so exactly one overdue occurrence becomes a
        // transaction.
        m_fixture->dialogs().approveOccurrences = [](TTransactionList&) { return true; };
        QCOMPARE(dm().ApproveDueOccurrences(0), 1);

        const BalanceForecast after = forecast(1);

        // The approved transaction is dated 03-15, which is on or before today, so it moves out of
        // the steps and into the start. The final balance therefore stays the same.
        QCOMPARE(after.start, before.start - Money::fromDouble(200));
        QCOMPARE(after.steps.size(), before.steps.size() - 1);
        QCOMPARE(after.steps.last().balance, before.steps.last().balance);
    }

    void todaysTotalTakesTodayButNotTomorrow() {
        TTransaction today;
        today.date = Today;
        today.typeId = 2;
        today.inflow = Money::fromDouble(12.34);
        // Only transactions dated up to and including today count toward the start, so the one
        // dated tomorrow must leave it unchanged.
        QVERIFY(dm().AddTransaction(today));
        TTransaction tomorrow = today;
        tomorrow.date = Today.addDays(1);
        QVERIFY(dm().AddTransaction(tomorrow));

        QCOMPARE(forecast(3).start, TodaysTotal + Money::fromDouble(12.34));
    }

    void namesFallBackToTheCategory() {
        // Empty notes make the step's name fall back to the category name. A catid with no
        // category gives the category text "Unknown".
        TSchedule unnamed = expense(4, day("2024-04-01"), 950, QString());
        unnamed.catid = m_fixture->rent;
        store(unnamed);
        TSchedule uncategorised = expense(4, day("2024-04-02"), 5, QStringLiteral("fee"));
        uncategorised.catid = 9999;
        store(uncategorised);

        const BalanceForecast result = forecast(1);

        QCOMPARE(result.steps.at(0).schedule, QStringLiteral("Rent"));
        QCOMPARE(result.steps.at(1).category, QStringLiteral("Unknown"));
    }

    void lowestPoint_data() {
        QTest::addColumn<std::vector<TSchedule>>("schedules");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<QDate>("lowestDate");

        // Each row runs over three months from Today, so the horizon ends on 06-20.
        QTest::newRow("without schedules the lowest is today's total")
            << std::vector<TSchedule>{} << 250.0 << 250.0 << Today;
        // Starting from 500, each month's rent comes before pay day: 04-01 gives -700, 05-01 gives
        // -900 and 06-01 gives -1100, so the first of June is the lowest.
        QTest::newRow("rent before pay day dips lower each month")
            << std::vector<TSchedule>{expense(4, day("2024-04-01"), 1200, QStringLiteral("rent")),
                                      income(4, day("2024-04-05"), 1000, QStringLiteral("salary"))}
            << 500.0 << -1100.0 << day("2024-06-01");
        // The row expects no dip below the 100 start, so the 900 paid on 04-01 is not counted
        // apart from the 1000 received that day.
        QTest::newRow("an income on the same day covers the payment")
            << std::vector<TSchedule>{expense(4, day("2024-04-01"), 900, QStringLiteral("rent")),
                                      income(4, day("2024-04-01"), 1000, QStringLiteral("salary"))}
            << 100.0 << 100.0 << Today;
        // -10 is reached on 03-21 and again on 03-28, and the earlier day is the one reported.
        QTest::newRow("the same low twice is reported on its first day")
            << std::vector<TSchedule>{expense(1, day("2024-03-21"), 10, QStringLiteral("bus")),
                                      income(1, day("2024-03-22"), 10, QStringLiteral("refund"))}
            << 0.0 << -10.0 << day("2024-03-21");
        // The overdue 300 lands on today and takes 100 down to -200. Later days never go that low:
        // 04-01 gives -100.
        QTest::newRow("a due payment makes today the lowest")
            << std::vector<TSchedule>{expense(4, day("2024-03-01"), 300, QStringLiteral("loan")),
                                      income(1, day("2024-03-21"), 200, QStringLiteral("wage"))}
            << 100.0 << -200.0 << Today;
    }

    void lowestPoint() {
        QFETCH(std::vector<TSchedule>, schedules);
        QFETCH(double, start);
        QFETCH(double, lowest);
        QFETCH(QDate, lowestDate);
        // These schedules go straight to ForecastBalance and are not stored through store(), so
        // each gets a distinct id here.
        for (size_t i = 0; i < schedules.size(); ++i)
            schedules[i].id = int(i) + 1;

        const BalanceForecast result = ForecastBalance(schedules, Money::fromDouble(start), Today, 3, CategoryNamer());

        QCOMPARE(result.lowest, Money::fromDouble(lowest));
        QCOMPARE(result.lowestDate, lowestDate);
    }

    void settingsKeepHorizonAndWarningBalance() {
        SettingsStore settings(m_fixture->filePath(QStringLiteral("forecast.ini")));
        // A fresh file gives a horizon of 3 months and a zero warning balance.
        QCOMPARE(ReadForecastMonths(settings), 3);
        QCOMPARE(ReadWarningBalance(settings), Money());
        WriteForecastMonths(settings, 12);
        WriteWarningBalance(settings, Money::fromDouble(-150.25));

        SettingsStore reread(m_fixture->filePath(QStringLiteral("forecast.ini")));
        QCOMPARE(ReadForecastMonths(reread), 12);
        QCOMPARE(ReadWarningBalance(reread), Money::fromDouble(-150.25));
        WriteForecastMonths(reread, 5);
        // A horizon of 5 reads back as 3, the same as the default, while 12 was kept.
        QCOMPARE(ReadForecastMonths(reread), 3);
    }
};

// Runs the test without a GUI application.
QTEST_GUILESS_MAIN(TestForecast)
#include "tst_forecast.moc"
