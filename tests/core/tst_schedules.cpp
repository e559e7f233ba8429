/*
 * Tests the data module's schedule handling against a budget from BudgetFixture, with the clock
 * fixed at 9:30 on 20 March 2024. It covers which occurrences fall due, how choices in the
 * approval window become transactions and move a schedule's next day, and the all-or-nothing
 * behaviour when the database refuses a write. It also covers the expected income and expense of
 * the shown period and the schedule list's texts, labels, search and current row. Failures are
 * forced with temporary triggers that raise ABORT, and FakeDialogs stands in for the approval
 * window. The helpers store schedules with Groceries as the default category and read back a
 * schedule's stored next day and the transactions made from it.
 */
#include "data/ScheduleKinds.h"
#include "data/Tdm.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "model/Clock.h"
#include "model/TransactionList.h"
#include "text/Formats.h"
#include "BudgetFixture.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Every relative day below counts from here, so Today.addDays(-21) is 28 February 2024, in a leap
// year.
const QDate Today(2024, 3, 20);

QString iso(const QDate& date) {
    // An invalid date becomes an empty string, so lists of days compare as plain text.
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QStringList isoDates(const std::vector<std::unique_ptr<TTransaction>>& occurrences) {
    QStringList dates;
    for (const auto& occurrence : occurrences)
        dates << iso(occurrence->date);
    return dates;
}

// An expense schedule of 45.10 in Groceries unless the caller changes it.
TSchedule makeSchedule(int stype, const QDate& next, const QDate& end = QDate(), bool hold = false) {
    TSchedule schedule;
    schedule.stype = stype;
    schedule.date = next;
    schedule.tend = end;
    schedule.hold = hold;
    // Type 1 is an expense; catid stays 0 so that store fills in Groceries.
    schedule.typeId = 1;
    schedule.outflow = Money::fromDouble(45.10);
    schedule.notes = QStringLiteral("weekly shop");
    return schedule;
}

} // namespace

class TestSchedules : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BudgetFixture> m_fixture;

    Tdm& dm() { return m_fixture->dm(); }
    FakeDialogs& dialogs() { return m_fixture->dialogs(); }

    // Fills in Groceries only when no category was set. Returns the id that InsertSchedule writes
    // into this copy, or 0 when the insert fails, so callers check for a positive id.
    int store(TSchedule schedule) {
        if (schedule.catid == 0)
            schedule.catid = m_fixture->groceries;
        if (!dm().InsertSchedule(schedule))
            return 0;
        return schedule.id;
    }

    // Both read through the fixture: the schedule's stored next day, and the ISO days of the
    // transactions made from it.
    QDate storedNext(int atid) { return m_fixture->storedNext(atid); }
    QStringList madeFrom(int atid) { return m_fixture->madeFrom(atid); }

    std::vector<std::unique_ptr<TTransaction>> collect(int atid) {
        std::vector<std::unique_ptr<TTransaction>> occurrences;
        // An atid of 0 collects from every schedule; each occurrence is handed to the sink as it
        // is made.
        dm().CollectDueOccurrences(atid, [&occurrences](std::unique_ptr<TTransaction> occurrence) {
            occurrences.push_back(std::move(occurrence));
        });
        return occurrences;
    }

    // The approval window checks only the occurrences marked '1' in mask, in list order.
    void approveByMask(const QString& mask, bool proceed) {
        // Positions past the end of mask are unchecked; the returned flag says whether the window
        // was accepted.
        dialogs().approveOccurrences = [mask, proceed](TTransactionList& list) {
            for (int i = 0; i < list.Count(); ++i)
                list.Item(i).checked = i < mask.size() && mask.at(i) == QLatin1Char('1');
            return proceed;
        };
    }

    // A negative row means the schedule is not shown in the list.
    int visibleRowOf(int atid) { return dm().quSchedule.findRow(QStringLiteral("atid"), atid); }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        Clock::setFixed(QDateTime(Today, QTime(9, 30)));
        m_fixture = std::make_unique<BudgetFixture>();
    }

    void cleanup() {
        // The fixture goes first, while the clock is still fixed.
        m_fixture.reset();
        Clock::reset();
    }

    void kindNamesAreLoadedWithTheBudget() {
        // The names come loaded with the budget, and loading them again gives the same list as
        // ScheduleKindNames.
        QCOMPARE(dm().ScheduleKindNames.size(), 12);
        QCOMPARE(dm().ScheduleKindNames.first(), QStringLiteral("Random"));
        QCOMPARE(dm().ScheduleKindNames.at(KindToListIndex(4)), QStringLiteral("Monthly"));
        dm().LoadScheduleKindNames();
        QCOMPARE(dm().ScheduleKindNames, ScheduleKindNames());
    }

    void dueOccurrences_data() {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("next");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<QStringList>("expected");

        // Today itself is included: weekly from 28 February gives 28 February and 6, 13 and 20
        // March.
        QTest::newRow("a weekly schedule three weeks before today offers four occurrences")
            << 1 << Today.addDays(-21) << QDate() << false
            << QStringList{QStringLiteral("2024-02-28"), QStringLiteral("2024-03-06"), QStringLiteral("2024-03-13"),
                           QStringLiteral("2024-03-20")};
        QTest::newRow("a monthly schedule not looked at for three months yields three")
            << 4 << QDate(2024, 1, 10) << QDate() << false
            << QStringList{QStringLiteral("2024-01-10"), QStringLiteral("2024-02-10"), QStringLiteral("2024-03-10")};
        // From 31 January the next due day is 29 February, and 31 March lies after Today, so it is
        // not offered.
        QTest::newRow("a monthly schedule due on 31 January keeps to the month ends")
            << 4 << QDate(2024, 1, 31) << QDate() << false
            << QStringList{QStringLiteral("2024-01-31"), QStringLiteral("2024-02-29")};
        // With the end on 12 March, 13 March is past it and only two occurrences remain.
        QTest::newRow("no occurrence falls after the end day")
            << 1 << Today.addDays(-21) << Today.addDays(-8) << false
            << QStringList{QStringLiteral("2024-02-28"), QStringLiteral("2024-03-06")};
        QTest::newRow("an end day before the next day offers none")
            << 4 << Today.addDays(-10) << Today.addDays(-20) << false << QStringList();
        QTest::newRow("a schedule due tomorrow offers nothing yet")
            << 0 << Today.addDays(1) << QDate() << false << QStringList();
        QTest::newRow("a Random schedule offers nothing")
            << 6 << Today.addDays(-5) << QDate() << false << QStringList();
        QTest::newRow("a held schedule offers nothing") << 1 << Today.addDays(-14) << QDate() << true << QStringList();
        QTest::newRow("an unknown kind offers nothing") << 12 << Today.addDays(-3) << QDate() << false << QStringList();
    }
    void dueOccurrences() {
        QFETCH(int, stype);
        QFETCH(QDate, next);
        QFETCH(QDate, end);
        QFETCH(bool, hold);
        QFETCH(QStringList, expected);

        TSchedule schedule = makeSchedule(stype, next, end, hold);
        // The schedule is turned into an income, so the checks below show that each field is
        // copied from the schedule and not left at a default.
        schedule.typeId = 2;
        schedule.inflow = Money::fromDouble(1234.5678);
        schedule.outflow = Money();
        schedule.catid = m_fixture->salary;
        const int atid = store(schedule);
        QVERIFY(atid > 0);

        const auto occurrences = collect(atid);
        QCOMPARE(isoDates(occurrences), expected);
        for (const auto& occurrence : occurrences) {
            QCOMPARE(occurrence->atid, atid);
            QCOMPARE(occurrence->stype, stype);
            QCOMPARE(occurrence->typeId, 2);
            QCOMPARE(occurrence->inflow, Money::fromDouble(1234.5678));
            QCOMPARE(occurrence->outflow, Money());
            QCOMPARE(occurrence->catid, m_fixture->salary);
            QCOMPARE(occurrence->notes, QStringLiteral("weekly shop"));
            // An occurrence is not stored yet: its id is 0 and it has no reference.
            QCOMPARE(occurrence->id, 0);
            QVERIFY(occurrence->reference.isEmpty());
        }
        // The same through the count and through the run over every schedule.
        QCOMPARE(dm().CollectScheduleOccurrences(atid, OccurrenceSink()), int(expected.size()));
        QCOMPARE(isoDates(collect(0)), expected);
        // Collecting does not move the schedule's next day.
        QCOMPARE(storedNext(atid), next);
    }

    void collectingEverySchedulesGoesInStoredOrder() {
        const int monthly = store(makeSchedule(4, QDate(2024, 2, 10)));
        const int weekly = store(makeSchedule(1, Today.addDays(-7)));
        store(makeSchedule(6, Today));
        const auto occurrences = collect(0);
        // Occurrences come schedule by schedule in stored order, not sorted by date: both monthly
        // days come before the weekly ones, and the Random schedule adds none.
        QCOMPARE(isoDates(occurrences), (QStringList{QStringLiteral("2024-02-10"), QStringLiteral("2024-03-10"),
                                                     QStringLiteral("2024-03-13"), QStringLiteral("2024-03-20")}));
        QCOMPARE(occurrences.at(1)->atid, monthly);
        QCOMPARE(occurrences.at(2)->atid, weekly);
        // An unknown atid yields a count of 0.
        QCOMPARE(dm().CollectDueOccurrences(weekly + 100, OccurrenceSink()), 0);
    }

    void approval_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("proceed");
        QTest::addColumn<int>("processed");
        QTest::addColumn<QDate>("next");
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QStringList>("offeredAgain");

        const QString jan = QStringLiteral("2024-01-10");
        const QString feb = QStringLiteral("2024-02-10");
        const QString mar = QStringLiteral("2024-03-10");
        // The schedule due on 10 January offers three monthly occurrences: 10 January, 10 February
        // and 10 March.
        QTest::newRow("approving all three moves the next day past today")
            << QStringLiteral("111") << true << 3 << QDate(2024, 4, 10) << QStringList{jan, feb, mar} << QStringList();
        // The next day moves to the step after the latest approved occurrence; earlier unapproved
        // ones are dropped, and later ones are offered again.
        QTest::newRow("approving only the second moves the next day past it and drops the first")
            << QStringLiteral("010") << true << 1 << QDate(2024, 3, 10) << QStringList{feb} << QStringList{mar};
        QTest::newRow("approving only the first offers the others again")
            << QStringLiteral("100") << true << 1 << QDate(2024, 2, 10) << QStringList{jan} << QStringList{feb, mar};
        QTest::newRow("approving none leaves the next day")
            << QStringLiteral("000") << true << 0 << QDate(2024, 1, 10) << QStringList() << QStringList{jan, feb, mar};
        QTest::newRow("cancelling changes nothing")
            << QStringLiteral("111") << false << 0 << QDate(2024, 1, 10) << QStringList() << QStringList{jan, feb, mar};
    }
    void approval() {
        QFETCH(QString, mask);
        QFETCH(bool, proceed);
        QFETCH(int, processed);
        QFETCH(QDate, next);
        QFETCH(QStringList, made);
        QFETCH(QStringList, offeredAgain);

        const int atid = store(makeSchedule(4, QDate(2024, 1, 10)));
        // A schedule due in five days is not due yet, so only three occurrences are offered and it
        // keeps its day.
        const int waiting = store(makeSchedule(4, Today.addDays(5)));
        // Cleared so that Modified afterwards tells whether the approval changed anything.
        dm().ClearModified();
        int offered = -1;
        bool allChecked = false;
        // Records how many occurrences were offered and whether all of them came checked, then
        // applies the mask.
        dialogs().approveOccurrences = [&](TTransactionList& list) {
            offered = list.Count();
            allChecked = true;
            for (int i = 0; i < list.Count(); ++i)
                allChecked = allChecked && list.Item(i).checked;
            for (int i = 0; i < list.Count(); ++i)
                list.Item(i).checked = i < mask.size() && mask.at(i) == QLatin1Char('1');
            return proceed;
        };

        QCOMPARE(dm().ApproveDueOccurrences(0), processed);
        QCOMPARE(offered, 3);
        QVERIFY(allChecked);
        QCOMPARE(storedNext(atid), next);
        QCOMPARE(storedNext(waiting), Today.addDays(5));
        QCOMPARE(madeFrom(atid), made);
        QCOMPARE(dm().Modified(), processed > 0);
        // No transaction is left open, whether the window was accepted or cancelled.
        QVERIFY(!dm().connection().inTransaction());
        QCOMPARE(isoDates(collect(atid)), offeredAgain);
    }

    void approvedOccurrencesBecomeTransactionsOfTheirSchedule() {
        TSchedule schedule = makeSchedule(1, Today.addDays(-7));
        // Money counts ten-thousandths, so 99999999.9999 must be stored as exactly 999999999999
        // units.
        schedule.outflow = Money::fromDouble(99999999.9999);
        const int atid = store(schedule);
        // The shown period is March, which holds both occurrences, 13 March and 20 March.
        dm().SetMonthPeriod(Today);
        dm().ReloadTransactions(0);
        const int before = dm().tmTransactions.rowCount();
        approveByMask(QStringLiteral("11"), true);

        QCOMPARE(dm().ApproveDueOccurrences(atid), 2);
        Statement select(dm().connection(),
                         QStringLiteral("SELECT * FROM transactions WHERE atid=:atid ORDER BY tdate"));
        select.bindInt(QStringLiteral(":atid"), atid);
        QVERIFY(select.step());
        QCOMPARE(select.date(QStringLiteral("tdate")), Today.addDays(-7));
        QCOMPARE(select.money(QStringLiteral("outflow")), Money::fromUnits(999999999999LL));
        QCOMPARE(select.money(QStringLiteral("inflow")), Money());
        QCOMPARE(select.integer(QStringLiteral("catid")), qint64(m_fixture->groceries));
        QCOMPARE(select.integer(QStringLiteral("typeid")), qint64(1));
        QCOMPARE(select.text(QStringLiteral("notes")), QStringLiteral("weekly shop"));
        QVERIFY(select.step());
        QCOMPARE(select.date(QStringLiteral("tdate")), Today);
        QVERIFY(!select.step());
        // Both days lie in the shown month, so the period copy holds them at once.
        QCOMPARE(dm().tmTransactions.rowCount(), before + 2);
        // Having approved Today's occurrence, the weekly schedule moves on to 27 March.
        QCOMPARE(storedNext(atid), Today.addDays(7));
    }

    void nothingDueShowsNoWindow() {
        store(makeSchedule(4, Today.addDays(1)));
        store(makeSchedule(1, Today.addDays(-7), QDate(), true));
        QCOMPARE(dm().ApproveDueOccurrences(0), 0);
        // An atid with no schedule also gives 0, and the window is never shown when nothing is
        // due.
        QCOMPARE(dm().ApproveDueOccurrences(4711), 0);
        QCOMPARE(dialogs().approveCalls, 0);
    }

    void processNowAddsOneTransaction_data() {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("next");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QDate>("nextAfter");

        // A held schedule is still processed on demand and still moves on a month.
        QTest::newRow("a held monthly schedule due on 10 March moves on to 10 April")
            << 4 << QDate(2024, 3, 10) << QDate() << true << false << QDate(2024, 4, 10);
        // With isNew set, the same call stores the schedule and gives it an id.
        QTest::newRow("a new held monthly schedule is stored with its next day")
            << 4 << QDate(2024, 3, 10) << QDate() << true << true << QDate(2024, 4, 10);
        QTest::newRow("a Random schedule keeps its day")
            << RandomScheduleKind << QDate(2024, 3, 18) << QDate() << false << false << QDate(2024, 3, 18);
        // An end of 1 March lies before the next day, so the next day stays put, but the
        // transaction is still made.
        QTest::newRow("a held schedule past its end does not move")
            << 4 << QDate(2024, 3, 10) << QDate(2024, 3, 1) << true << false << QDate(2024, 3, 10);
    }

    void processNowAddsOneTransaction() {
        QFETCH(int, stype);
        QFETCH(QDate, next);
        QFETCH(QDate, end);
        QFETCH(bool, hold);
        QFETCH(bool, isNew);
        QFETCH(QDate, nextAfter);
        TSchedule schedule = makeSchedule(stype, next, end, hold);
        schedule.catid = m_fixture->groceries;
        if (!isNew)
            QVERIFY(dm().InsertSchedule(schedule));
        QVERIFY(dm().ProcessScheduleNow(schedule, isNew));
        QVERIFY(schedule.id > 0);
        QCOMPARE(storedNext(schedule.id), nextAfter);
        QCOMPARE(madeFrom(schedule.id), QStringList{iso(next)});
        // Whether new or stored before, exactly one schedule row exists afterwards.
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT count(*) FROM schedule")), qint64(1));
    }

    void processNowStoresNothingWhenTheTransactionFails() {
        TSchedule schedule = makeSchedule(4, QDate(2024, 3, 10), QDate(), true);
        const int atid = store(schedule);
        schedule.id = atid;
        schedule.catid = m_fixture->groceries;
        // A temporary trigger fails every insert into transactions with the message 'disk full'.
        dm().connection().execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.transactions "
                                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        QVERIFY_THROWS_EXCEPTION(DbError, dm().ProcessScheduleNow(schedule, false));
        QVERIFY(!dm().connection().inTransaction());
        // The occurrence is still due: the schedule did not move on without its transaction.
        QCOMPARE(storedNext(atid), QDate(2024, 3, 10));
        QVERIFY(madeFrom(atid).isEmpty());

        TSchedule fresh = makeSchedule(4, QDate(2024, 3, 10), QDate(), true);
        // A new schedule whose transaction fails is not stored either: the count stays at the one
        // schedule stored above.
        QVERIFY_THROWS_EXCEPTION(DbError, dm().ProcessScheduleNow(fresh, true));
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT count(*) FROM schedule")), qint64(1));
    }

    void deletingSeveralIsAllOrNone() {
        const int first = store(makeSchedule(4, QDate(2024, 1, 10)));
        const int refused = store(makeSchedule(1, Today.addDays(-7)));
        const int last = store(makeSchedule(0, Today));
        TTransaction transaction;
        transaction.date = QDate(2024, 1, 10);
        transaction.typeId = 1;
        transaction.outflow = Money::fromDouble(5);
        // A transaction linked to the first schedule, so that after the deletion the kept link can
        // be checked.
        transaction.atid = first;
        QVERIFY(dm().AddTransaction(transaction));
        const auto count = [this] { return m_fixture->scalar(QStringLiteral("SELECT count(*) FROM schedule")); };
        // The second deletion fails inside the engine, after the first one has run.
        dm().connection().execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON schedule WHEN "
                                                 "old.atid = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                      .arg(refused));
        // The first deletion has run when the second fails; the whole call is rolled back, so all
        // three schedules remain.
        QVERIFY_THROWS_EXCEPTION(DbError, dm().DeleteSchedules({first, refused, last}));
        QCOMPARE(count(), qint64(3));
        QVERIFY(!dm().connection().inTransaction());

        dm().connection().execute(QStringLiteral("DROP TRIGGER refuse"));
        // An id of 0 in the list deletes nothing and is not counted, so four ids give 3.
        QCOMPARE(dm().DeleteSchedules({first, 0, refused, last}), 3);
        QCOMPARE(count(), qint64(0));
        // The transaction made from a deleted schedule stays, with its link as history.
        QCOMPARE(madeFrom(first).size(), 1);
    }

    void aFailureInTheRunStoresNothing() {
        const int atid = store(makeSchedule(4, QDate(2024, 1, 10)));
        const int weekly = store(makeSchedule(1, Today.addDays(-7)));
        // The shown period is January, so only the 10 January occurrence belongs in the period
        // copy.
        dm().SetMonthPeriod(QDate(2024, 1, 1));
        dm().ReloadTransactions(0);
        const int copyRows = dm().tmTransactions.rowCount();
        const qint64 transactions = m_fixture->scalar(QStringLiteral("SELECT count(*) FROM transactions"));
        // The second insert of the run fails as a full disk would.
        dm().connection().execute(QStringLiteral(
            "CREATE TEMP TRIGGER refuse_second BEFORE INSERT ON main.transactions WHEN NEW.tdate = '2024-02-10' "
            "BEGIN SELECT RAISE(ABORT, 'no room for the second'); END"));
        // Five occurrences are due: monthly on 10 January, February and March, then weekly on 13
        // and 20 March. The monthly ones come first, so the 10 February insert is the second.
        approveByMask(QStringLiteral("11111"), true);

        bool failed = false;
        try {
            dm().ApproveDueOccurrences(0);
        } catch (const DbError& error) {
            failed = true;
            // The engine's message reaches the caller inside the DbError.
            QVERIFY(error.message().contains(QStringLiteral("no room for the second")));
        }
        QVERIFY(failed);
        QVERIFY(!dm().connection().inTransaction());
        // Neither the inserted January transaction nor any move of a next day survives the
        // failure.
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT count(*) FROM transactions")), transactions);
        QCOMPARE(storedNext(atid), QDate(2024, 1, 10));
        QCOMPARE(storedNext(weekly), Today.addDays(-7));
        // The first occurrence reached the period copy before the failure; the copy no longer shows it.
        QCOMPARE(dm().tmTransactions.rowCount(), copyRows);

        dm().connection().execute(QStringLiteral("DROP TRIGGER refuse_second"));
        // Without the trigger the same run stores all five, and the monthly schedule moves past 10
        // March to 10 April.
        QCOMPARE(dm().ApproveDueOccurrences(0), 5);
        QCOMPARE(storedNext(atid), QDate(2024, 4, 10));
    }

    void processingOnlyMovesForward_data() {
        QTest::addColumn<QVector<QDate>>("days");
        QTest::addColumn<QDate>("next");
        QTest::newRow("in date order") << QVector<QDate>{QDate(2024, 1, 10), QDate(2024, 2, 10)} << QDate(2024, 3, 10);
        QTest::newRow("the latest first")
            << QVector<QDate>{QDate(2024, 2, 10), QDate(2024, 1, 10)} << QDate(2024, 3, 10);
        // Processing moves the next day only forward, to the step after the processed day: 10
        // February gives 10 March, and a later 10 January does not pull it back.
        QTest::newRow("a day moved later in the window advances from that day")
            << QVector<QDate>{QDate(2024, 1, 25)} << QDate(2024, 2, 25);
        // A day before the stored next day still makes its transaction, but the next day stays at
        // 10 January.
        QTest::newRow("a day moved before the next day leaves it")
            << QVector<QDate>{QDate(2023, 11, 30)} << QDate(2024, 1, 10);
    }
    void processingOnlyMovesForward() {
        QFETCH(QVector<QDate>, days);
        QFETCH(QDate, next);
        const int atid = store(makeSchedule(4, QDate(2024, 1, 10)));
        for (const QDate& day : days) {
            TTransaction occurrence;
            // Each occurrence is built from a schedule due on that day and then linked to the
            // stored schedule by hand.
            ScheduleEngine::ScheduleToTransaction(makeSchedule(4, day), occurrence);
            occurrence.atid = atid;
            occurrence.stype = 4;
            QVERIFY(dm().ProcessOccurrence(occurrence));
            QVERIFY(occurrence.id > 0);
        }
        QCOMPARE(storedNext(atid), next);
        QCOMPARE(madeFrom(atid).size(), days.size());
    }

    void withoutAConnectionNothingHappens() {
        const int atid = store(makeSchedule(1, Today.addDays(-7)));
        // With the database closed, every call below refuses: they give false or 0, no window
        // appears, and the expected totals stay as they were.
        dm().CloseDatabase();
        TTransaction occurrence;
        occurrence.atid = atid;
        occurrence.date = Today;
        occurrence.stype = 1;
        QVERIFY(!dm().ProcessOccurrence(occurrence));
        TSchedule schedule = makeSchedule(1, Today);
        schedule.id = atid;
        QVERIFY(!dm().UpdateSchedule(schedule));
        QVERIFY(!dm().InsertSchedule(schedule));
        QCOMPARE(dm().ApproveDueOccurrences(0), 0);
        QCOMPARE(dialogs().approveCalls, 0);
        // Set beforehand, so an untouched value can be seen afterwards.
        dm().ExpectedIncome = Money::fromUnits(1);
        dm().ComputeExpectedTotals();
        QCOMPARE(dm().ExpectedIncome, Money::fromUnits(1));
    }

    void expectedTotals_data() {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("next");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<qint64>("times"); // how often the amount counts

        const QDate march1(2024, 3, 1);
        const QDate march31(2024, 3, 31);
        QTest::newRow("a monthly schedule on 10 March counts once")
            << 4 << QDate(2024, 3, 10) << QDate() << false << march1 << march31 << qint64(1);
        // Weekly from 28 February 2024 falls on four days of March.
        QTest::newRow("a weekly schedule from 28 February counts 7, 14, 21 and 28 March")
            << 1 << QDate(2024, 2, 28) << QDate() << false << march1 << march31 << qint64(4);
        QTest::newRow("an ended schedule counts nothing")
            << 4 << QDate(2024, 3, 10) << QDate(2024, 3, 5) << false << march1 << march31 << qint64(0);
        // Weekly from 7 March with an end on 21 March counts 7, 14 and 21 March.
        QTest::newRow("the end day itself still counts")
            << 1 << QDate(2024, 3, 7) << QDate(2024, 3, 21) << false << march1 << march31 << qint64(3);
        QTest::newRow("a held schedule counts like the others")
            << 4 << QDate(2024, 3, 31) << QDate() << true << march1 << march31 << qint64(1);
        QTest::newRow("a Random schedule counts nothing")
            << 6 << QDate(2024, 3, 15) << QDate() << false << march1 << march31 << qint64(0);
        QTest::newRow("a schedule due after the shown month counts nothing")
            << 4 << QDate(2024, 4, 1) << QDate() << false << march1 << march31 << qint64(0);
        // Daily from 29 March counts 29, 30 and 31 March; the earlier days of March do not count.
        QTest::newRow("days before the next day are not counted again")
            << 0 << QDate(2024, 3, 29) << QDate() << false << march1 << march31 << qint64(3);
        // A window of just 15 March widens to all of March: weekly from 1 March gives 1, 8, 15, 22
        // and 29 March.
        QTest::newRow("a single shown day counts its whole month")
            << 1 << QDate(2024, 3, 1) << QDate() << false << QDate(2024, 3, 15) << QDate(2024, 3, 15) << qint64(5);
        // For March and April, monthly from 31 January counts 31 March and 30 April, but not 29
        // February, which lies before the window.
        QTest::newRow("two shown months count both")
            << 4 << QDate(2024, 1, 31) << QDate() << false << march1 << QDate(2024, 4, 30) << qint64(2);
    }
    void expectedTotals() {
        QFETCH(int, stype);
        QFETCH(QDate, next);
        QFETCH(QDate, end);
        QFETCH(bool, hold);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(qint64, times);

        TSchedule expense = makeSchedule(stype, next, end, hold);
        // 25.0001 is 250001 units and 100.10 is 1001000 units, so each total is its amount times
        // how often it counts.
        expense.outflow = Money::fromDouble(25.0001);
        store(expense);
        TSchedule income = makeSchedule(stype, next, end, hold);
        income.typeId = 2;
        income.outflow = Money();
        income.inflow = Money::fromDouble(100.10);
        income.catid = m_fixture->salary;
        store(income);
        // Both schedules share the same kind and days, so one count covers both the expense and
        // the income.
        dm().SetDaysPeriod(from, to);

        dm().ComputeExpectedTotals();
        QCOMPARE(dm().ExpectedExpense, Money::fromUnits(250001 * times));
        QCOMPARE(dm().ExpectedIncome, Money::fromUnits(1001000 * times));
        // The schedules' search filter hides rows from the list, not from the totals.
        dm().SetSearchFilter(SearchList::Schedules, QStringLiteral("nothing like this"));
        QCOMPARE(dm().quSchedule.rowCount(), 0);
        dm().ComputeExpectedTotals();
        QCOMPARE(dm().ExpectedExpense, Money::fromUnits(250001 * times));
        // Computing the totals leaves the filter in place on the list.
        QVERIFY(dm().quSchedule.isFiltered());
        QCOMPARE(dm().quSchedule.rowCount(), 0);
    }

    void listTexts_data() {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("next");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<QStringList>("texts"); // Type, Schedule, Next Date, End Date, Hold

        const QDate next(2024, 4, 2);
        const QString nextText = Formats::formatDate(next);
        QTest::newRow("a weekly expense shows its kind and next day")
            << 1 << 1 << next << QDate() << false
            << QStringList{QStringLiteral("Expense"), QStringLiteral("Weekly"), nextText, QString(), QString()};
        QTest::newRow("an income with an end day shows both days")
            << 2 << 10 << next << QDate(2025, 1, 1) << false
            << QStringList{QStringLiteral("Income"), QStringLiteral("Every half-year"), nextText,
                           Formats::formatDate(QDate(2025, 1, 1)), QString()};
        // A refund, type 3, shows an empty Type column.
        QTest::newRow("a refund shows no type")
            << 3 << 4 << next << QDate() << false
            << QStringList{QString(), QStringLiteral("Monthly"), nextText, QString(), QString()};
        QTest::newRow("a Random schedule has no next day")
            << 1 << 6 << next << QDate() << false
            << QStringList{QStringLiteral("Expense"), QStringLiteral("Random"), QString(), QString(), QString()};
        // An end before the next day means the next day is not shown, only the end.
        QTest::newRow("an ended schedule has no next day")
            << 1 << 4 << next << QDate(2024, 4, 1) << false
            << QStringList{QStringLiteral("Expense"), QStringLiteral("Monthly"), QString(),
                           Formats::formatDate(QDate(2024, 4, 1)), QString()};
        QTest::newRow("a schedule ending on its next day still shows it")
            << 1 << 4 << next << next << false
            << QStringList{QStringLiteral("Expense"), QStringLiteral("Monthly"), nextText, nextText, QString()};
        QTest::newRow("a held schedule shows the tick")
            << 1 << 11 << next << QDate() << true
            << QStringList{QStringLiteral("Expense"), QStringLiteral("Every four weeks"), nextText, QString(),
                           QStringLiteral("\u2713")};
        // The list shows an unknown code as 'Type #12', unlike the '#12' that ScheduleKindText
        // gives.
        QTest::newRow("a code without a kind shows its number")
            << 1 << 12 << next << QDate() << false
            << QStringList{QStringLiteral("Expense"), QStringLiteral("Type #12"), nextText, QString(), QString()};
    }
    void listTexts() {
        QFETCH(int, typeId);
        QFETCH(int, stype);
        QFETCH(QDate, next);
        QFETCH(QDate, end);
        QFETCH(bool, hold);
        QFETCH(QStringList, texts);

        TSchedule schedule = makeSchedule(stype, next, end, hold);
        schedule.typeId = typeId;
        const int atid = store(schedule);
        // Refreshing with an atid makes that schedule the current row.
        dm().RefreshScheduleList(atid);
        const Dataset& list = dm().quSchedule;
        const int row = list.currentRow();
        QCOMPARE(list.value(row, QStringLiteral("atid")).toInt(), atid);
        QStringList shown;
        for (const char* field : {"typeid", "stype", "tnext", "tend", "hold"})
            shown << list.displayText(row, QString::fromLatin1(field));
        QCOMPARE(shown, texts);
        QCOMPARE(list.displayText(row, QStringLiteral("name")), QStringLiteral("Groceries"));
        // Amounts show with two decimals, and a zero amount shows empty.
        QCOMPARE(list.displayText(row, QStringLiteral("outflow")), QStringLiteral("45.10"));
        QCOMPARE(list.displayText(row, QStringLiteral("inflow")), QString());
    }

    void listFieldsAndLabels() {
        QStringList labels;
        const Dataset& list = dm().quSchedule;
        for (int i = 0; i < list.columnCount(); ++i)
            labels << list.headerData(i, Qt::Horizontal).toString();
        // Eleven columns, where atid, catid and hold show their field names as labels.
        QCOMPARE(labels, (QStringList{QStringLiteral("atid"), QStringLiteral("Type"), QStringLiteral("Category"),
                                      QStringLiteral("Schedule"), QStringLiteral("Next Date"),
                                      QStringLiteral("End Date"), QStringLiteral("Notes"), QStringLiteral("In"),
                                      QStringLiteral("Out"), QStringLiteral("catid"), QStringLiteral("hold")}));
    }

    void searchFilter_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("passes");

        // Amounts do not match as a plain substring: 312.00 holds '12' and still fails, while
        // 125.40 and 12.55 pass.
        QTest::newRow("the search 12 passes 125.40") << QStringLiteral("bus") << 125.40 << QStringLiteral("12") << true;
        QTest::newRow("the search 12 does not pass 312.00")
            << QStringLiteral("bus") << 312.0 << QStringLiteral("12") << false;
        QTest::newRow("the search 12.5 passes 12.55")
            << QStringLiteral("bus") << 12.55 << QStringLiteral("12.5") << true;
        QTest::newRow("the category name matches in any case")
            << QStringLiteral("bus") << 1.0 << QStringLiteral("GROCER") << true;
        QTest::newRow("the notes match") << QStringLiteral("Bus Pass") << 1.0 << QStringLiteral("s pa") << true;
        // The category name and the notes are searched as one text joined by '_@_', with the name
        // first and nothing after the notes.
        QTest::newRow("name and notes are joined by the separator")
            << QStringLiteral("bus") << 1.0 << QStringLiteral("ries_@_bu") << true;
        QTest::newRow("the separator is not appended after the notes")
            << QStringLiteral("bus") << 1.0 << QStringLiteral("bus_@_") << false;
        // 'École' is not found by 'éc', so the case folding does not reach the accented capital.
        QTest::newRow("an accented capital is not lowered")
            << QStringLiteral("École") << 1.0 << QStringLiteral("éc") << false;
        // A search of spaces only counts as empty.
        QTest::newRow("an empty search shows every schedule")
            << QStringLiteral("bus") << 1.0 << QStringLiteral("  ") << true;
        QTest::newRow("other words hide the schedule")
            << QStringLiteral("bus") << 1.0 << QStringLiteral("train") << false;
    }
    void searchFilter() {
        QFETCH(QString, notes);
        QFETCH(double, amount);
        QFETCH(QString, search);
        QFETCH(bool, passes);

        TSchedule schedule = makeSchedule(4, Today);
        schedule.notes = notes;
        schedule.outflow = Money::fromDouble(amount);
        const int atid = store(schedule);
        TSchedule other = makeSchedule(4, Today);
        other.notes = QStringLiteral("zzz");
        other.outflow = Money::fromDouble(7.0);
        other.catid = m_fixture->rent;
        // A second schedule, in Rent, whose texts and amount match none of the searches, so it
        // shows only when the search is blank.
        const int otherAtid = store(other);
        dm().RefreshScheduleList(0);
        QCOMPARE(dm().quSchedule.rowCount(), 2);

        dm().SetSearchFilter(SearchList::Schedules, search);
        QCOMPARE(visibleRowOf(atid) >= 0, passes);
        QCOMPARE(visibleRowOf(otherAtid) >= 0, search.trimmed().isEmpty());
        // Clearing the search shows both schedules again.
        dm().SetSearchFilter(SearchList::Schedules, QString());
        QCOMPARE(dm().quSchedule.rowCount(), 2);
    }

    void storedSchedulesRoundTrip_data() {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<int>("stype");

        QTest::newRow("an expense without end") << 1 << 1234.5678 << QDate() << false << 4;
        QTest::newRow("an income with an end day, held") << 2 << 0.0001 << QDate(2026, 12, 31) << true << 5;
        QTest::newRow("a refund keeps its amount as inflow") << 3 << 99999999.99 << QDate(2024, 5, 1) << false << 11;
    }
    void storedSchedulesRoundTrip() {
        QFETCH(int, typeId);
        QFETCH(double, amount);
        QFETCH(QDate, end);
        QFETCH(bool, hold);
        QFETCH(int, stype);

        // The list is loaded before the insert, which then adds the new schedule to it as the
        // current row.
        dm().RefreshScheduleList(0);
        TSchedule schedule;
        schedule.date = QDate(2024, 4, 15);
        schedule.tend = end;
        schedule.hold = hold;
        schedule.stype = stype;
        schedule.typeId = typeId;
        (typeId == 1 ? schedule.outflow : schedule.inflow) = Money::fromDouble(amount);
        schedule.catid = typeId == 2 ? m_fixture->salary : m_fixture->groceries;
        schedule.notes = QStringLiteral("round trip");
        // Cleared so that Modified afterwards shows the insert marked the budget as changed.
        dm().ClearModified();
        QVERIFY(dm().InsertSchedule(schedule));
        QVERIFY(schedule.id > 0);
        QVERIFY(dm().Modified());
        // A schedule without an end stores NULL in tend.
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT count(*) FROM schedule WHERE tend IS NULL")),
                 qint64(end.isValid() ? 0 : 1));
        // The new schedule is in the list at once and stays current through a refresh.
        QCOMPARE(dm().quSchedule.value(QStringLiteral("atid")).toInt(), schedule.id);
        dm().RefreshScheduleList(0);
        QCOMPARE(dm().quSchedule.value(QStringLiteral("atid")).toInt(), schedule.id);

        TSchedule read;
        // ReadSchedule reads the list's current row.
        QVERIFY(dm().ReadSchedule(read));
        QCOMPARE(read.id, schedule.id);
        QCOMPARE(read.date, schedule.date);
        QCOMPARE(read.tend, end);
        QCOMPARE(read.hold, hold);
        QCOMPARE(read.stype, stype);
        QCOMPARE(read.typeId, typeId);
        QCOMPARE(read.inflow, schedule.inflow);
        QCOMPARE(read.outflow, schedule.outflow);
        QCOMPARE(read.catid, schedule.catid);
        QCOMPARE(read.notes, schedule.notes);

        // Edited: the end flips between a day and none, the hold flips, the amount changes.
        read.tend = end.isValid() ? QDate() : QDate(2030, 1, 31);
        read.hold = !hold;
        (typeId == 1 ? read.outflow : read.inflow) = Money::fromDouble(0.5);
        read.catid = m_fixture->rent;
        dm().ClearModified();
        QVERIFY(dm().UpdateSchedule(read));
        QVERIFY(dm().Modified());
        // The list row shows the new category at once, before any refresh.
        QCOMPARE(dm().quSchedule.value(QStringLiteral("name")).toString(), QStringLiteral("Rent"));
        dm().RefreshScheduleList(0);
        TSchedule again;
        QVERIFY(dm().ReadSchedule(again));
        QCOMPARE(again.tend, read.tend);
        QCOMPARE(again.hold, !hold);
        // 0.5 comes back as 5000 units.
        QCOMPARE(typeId == 1 ? again.outflow : again.inflow, Money::fromUnits(5000));
        QCOMPARE(dm().quSchedule.value(QStringLiteral("name")).toString(), QStringLiteral("Rent"));
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT count(*) FROM schedule WHERE tend IS NULL")),
                 qint64(end.isValid() ? 1 : 0));

        // Deleted: the row goes, a transaction made from it keeps its link.
        TTransaction made;
        ScheduleEngine::ScheduleToTransaction(again, made);
        QVERIFY(dm().AddTransaction(made));
        dm().ClearModified();
        // DeleteSchedule gives no result, so the row count and the kept link are checked instead.
        dm().DeleteSchedule(again.id);
        QVERIFY(dm().Modified());
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT count(*) FROM schedule")), qint64(0));
        QCOMPARE(madeFrom(again.id).size(), 1);
        dm().RefreshScheduleList(0);
        QVERIFY(dm().quSchedule.hasNoRows());
        // With the list empty, ReadSchedule finds nothing to read.
        QVERIFY(!dm().ReadSchedule(read));

        TSchedule gone = again;
        // Updating a schedule that no longer exists fails.
        QVERIFY(!dm().UpdateSchedule(gone));
    }

    void refreshKeepsOrMovesTheCurrentSchedule() {
        const int first = store(makeSchedule(4, Today));
        const int second = store(makeSchedule(4, Today));
        dm().RefreshScheduleList(0);
        // The second schedule is made current, then a third is stored and the first is located
        // again.
        QVERIFY(dm().quSchedule.locate(QStringLiteral("atid"), second));
        const int third = store(makeSchedule(4, Today));
        QVERIFY(dm().quSchedule.locate(QStringLiteral("atid"), first));
        // A refresh with 0 keeps the current schedule, and one with an atid moves to that
        // schedule.
        dm().RefreshScheduleList(0);
        QCOMPARE(dm().quSchedule.rowCount(), 3);
        QCOMPARE(dm().quSchedule.value(QStringLiteral("atid")).toInt(), first);
        dm().RefreshScheduleList(third);
        QCOMPARE(dm().quSchedule.value(QStringLiteral("atid")).toInt(), third);
    }

    void recordsFromOtherRecords() {
        TTransaction source;
        source.id = 77;
        source.date = QDate(2024, 3, 2);
        source.typeId = 3;
        source.inflow = Money::fromDouble(12.34);
        source.catid = m_fixture->groceries;
        source.notes = QStringLiteral("deposit back");
        TSchedule schedule;
        schedule.id = 5;
        schedule.tend = QDate(2025, 1, 1);
        schedule.hold = true;
        // The template keeps the schedule's id but turns it into a Random schedule with no hold
        // and no end, copying the date, type, amount, category and notes from the transaction.
        ScheduleEngine::ScheduleFromTemplate(source, schedule);
        QCOMPARE(schedule.id, 5);
        QCOMPARE(schedule.stype, 6);
        QVERIFY(!schedule.hold);
        QVERIFY(schedule.tend.isNull());
        QCOMPARE(schedule.date, source.date);
        QCOMPARE(schedule.typeId, 3);
        QCOMPARE(schedule.inflow, Money::fromDouble(12.34));
        QCOMPARE(schedule.catid, source.catid);
        QCOMPARE(schedule.notes, source.notes);

        TTransaction made;
        // A transaction made from the schedule is linked back to it through atid.
        ScheduleEngine::ScheduleToTransaction(schedule, made);
        QCOMPARE(made.atid, 5);
        QCOMPARE(made.date, source.date);
        QCOMPARE(made.inflow, Money::fromDouble(12.34));
        QCOMPARE(made.typeId, 3);
        QCOMPARE(made.notes, source.notes);
    }

    void dialogValues_data() {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<int>("kindPosition");
        QTest::addColumn<QString>("category"); // empty: a position outside the list
        QTest::addColumn<int>("stype");

        QTest::newRow("an expense, monthly") << 1 << 6 << QStringLiteral("Rent") << 4;
        QTest::newRow("an income, every four weeks") << 2 << 5 << QStringLiteral("Salary") << 11;
        QTest::newRow("position 0 is Random") << 1 << 0 << QStringLiteral("Groceries") << 6;
        QTest::newRow("a category outside the list stores none") << 1 << 2 << QString() << 1;
    }
    void dialogValues() {
        QFETCH(int, typeId);
        QFETCH(int, kindPosition);
        QFETCH(QString, category);
        QFETCH(int, stype);

        const TUniStringList<TCategory>* list = dm().CategoryList(typeId);
        QVERIFY(list);
        // A position past the end of the list, used when the row gives no category.
        int position = list->Count() + 3;
        for (int i = 0; !category.isEmpty() && i < list->Count(); ++i) {
            if (list->Strings(i) == category)
                position = i;
        }
        TSchedule schedule;
        schedule.id = 9;
        schedule.inflow = Money::fromDouble(5.0);
        schedule.outflow = Money::fromDouble(5.0);
        // The arguments, in order: type, hold, notes, amount, category position, kind position,
        // end day and next day.
        dm().SetScheduleFromDialog(schedule, typeId, true, QStringLiteral("from the dialog"), 66.6, position,
                                   kindPosition, QDate(2024, 12, 31), QDate(2024, 4, 1));
        QCOMPARE(schedule.id, 9);
        QCOMPARE(schedule.stype, stype);
        QCOMPARE(schedule.typeId, typeId);
        // A position outside the category list stores catid 0, and the name of that category is
        // empty.
        QCOMPARE(schedule.catid, category.isEmpty() ? 0 : dm().CategoryIdAt(typeId, position));
        QCOMPARE(dm().CategoryName(0, schedule.catid), category);
        // The amount goes to inflow for an income, type 2, and to outflow otherwise; the other
        // side is set to zero, although both started at 5.0.
        QCOMPARE(schedule.inflow, Money::fromDouble(typeId == 2 ? 66.6 : 0.0));
        QCOMPARE(schedule.outflow, Money::fromDouble(typeId == 2 ? 0.0 : 66.6));
        QCOMPARE(schedule.date, QDate(2024, 4, 1));
        QCOMPARE(schedule.tend, QDate(2024, 12, 31));
        QVERIFY(schedule.hold);
        QCOMPARE(schedule.notes, QStringLiteral("from the dialog"));
    }

    void listPassesTheModelTester() {
        // The tester watches the model from before the first change, so every insert, filter
        // change, update and delete below is checked for consistent model signals.
        QAbstractItemModelTester tester(&dm().quSchedule, QAbstractItemModelTester::FailureReportingMode::QtTest);
        store(makeSchedule(4, Today));
        dm().RefreshScheduleList(0);
        TSchedule more = makeSchedule(1, Today.addDays(3));
        more.notes = QStringLiteral("bus");
        QVERIFY(dm().InsertSchedule(more));
        // Only the schedule with 'bus' in its notes passes this search, leaving one row.
        dm().SetSearchFilter(SearchList::Schedules, QStringLiteral("bus"));
        QCOMPARE(dm().quSchedule.rowCount(), 1);
        more.outflow = Money::fromDouble(3.0);
        QVERIFY(dm().UpdateSchedule(more));
        dm().SetSearchFilter(SearchList::Schedules, QString());
        dm().ComputeExpectedTotals();
        dm().DeleteSchedule(more.id);
        dm().RefreshScheduleList(0);
        QCOMPARE(dm().quSchedule.rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSchedules)
#include "tst_schedules.moc"
