/*
 * Pins the schedule kind table: the twelve names in the order a list shows them, the mapping
 * between stored kind codes and list positions in both directions, and the handling of codes and
 * positions outside the table. It also pins the date arithmetic of NextScheduleDate and
 * AdvanceMonths. Each data function feeds rows to the test function of the same name, and each
 * row's name states its case. In month steps, a day past the end of the target month is clamped to
 * that month's last day, and a day on the last of its month goes to the last of the next; yearly
 * steps keep the day instead.
 */
#include "data/ScheduleKinds.h"

#include "TestSupport.h"

#include <QTest>

class TestScheduleKinds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    // The positions in this list are what KindToListIndex returns, not stored codes.
    void namesAreInListOrder() {
        const QStringList expected{
            "Random",  "Daily",  "Weekly",           "Bi-Weekly",          "Semi-Monthly",      "Every four weeks",
            "Monthly", "Yearly", "Every two months", "Every three months", "Every four months", "Every half-year"};
        QCOMPARE(ScheduleKindNames(), expected);
    }

    void kindsAndPositions_data() {
        QTest::addColumn<int>("stype");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        const auto row = [](int stype, int position, const char* text) {
            QTest::newRow(text) << stype << position << QString::fromUtf8(text);
        };
        // Codes 0 to 5 and 7 to 10 keep their relative order, but Random (code 6) comes first at
        // position 0 and Every four weeks (code 11) sits at position 5, between Semi-Monthly and
        // Monthly, so no kind's code equals its position.
        row(0, 1, "Daily");
        row(1, 2, "Weekly");
        row(2, 3, "Bi-Weekly");
        row(3, 4, "Semi-Monthly");
        row(4, 6, "Monthly");
        row(5, 7, "Yearly");
        row(6, 0, "Random");
        row(7, 8, "Every two months");
        row(8, 9, "Every three months");
        row(9, 10, "Every four months");
        row(10, 11, "Every half-year");
        row(11, 5, "Every four weeks");
    }
    void kindsAndPositions() {
        QFETCH(int, stype);
        QFETCH(int, position);
        QFETCH(QString, text);
        // Each row is checked in both directions, so the two mappings undo each other over the
        // whole table.
        QCOMPARE(KindToListIndex(stype), position);
        QCOMPARE(ListIndexToKind(position), stype);
        QCOMPARE(ScheduleKindText(stype), text);
        QCOMPARE(ScheduleKindNames().at(position), text);
    }

    void codesOutsideTheList_data() {
        QTest::addColumn<int>("stype");
        QTest::newRow("code 12 has no position") << 12;
        QTest::newRow("code 255 has no position") << 255;
        QTest::newRow("a negative code has no position") << -1;
    }
    void codesOutsideTheList() {
        QFETCH(int, stype);
        QCOMPARE(KindToListIndex(stype), -1);
        // A code outside the table shows as '#' followed by its number, for example '#255' or
        // '#-1'.
        QCOMPARE(ScheduleKindText(stype), QLatin1Char('#') + QString::number(stype));
    }

    void positionsOutsideTheListAreRandom_data() {
        QTest::addColumn<int>("position");
        QTest::newRow("position 0") << 0;
        QTest::newRow("position 12") << 12;
        QTest::newRow("position -1") << -1;
    }
    void positionsOutsideTheListAreRandom() {
        QFETCH(int, position);
        // Any position outside the table gives code 6, Random, the same code that position 0
        // gives.
        QCOMPARE(ListIndexToKind(position), 6);
    }

    void nextDueDays_data() {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("next");
        // Daily, weekly, bi-weekly and every-four-weeks steps add a fixed number of days across
        // month and year ends; 28 February 2024 plus one day is the leap day.
        QTest::newRow("daily adds one day") << 0 << QDate(2024, 2, 28) << QDate(2024, 2, 29);
        QTest::newRow("weekly adds seven days") << 1 << QDate(2024, 12, 28) << QDate(2025, 1, 4);
        QTest::newRow("bi-weekly adds fourteen days") << 2 << QDate(2023, 2, 20) << QDate(2023, 3, 6);
        QTest::newRow("every four weeks adds 28 days") << 11 << QDate(2024, 1, 31) << QDate(2024, 2, 28);
        QTest::newRow("monthly keeps the day") << 4 << QDate(2024, 1, 15) << QDate(2024, 2, 15);
        // Monthly steps clamp to a shorter month: 31 January gives 28 February, or 29 February in
        // a leap year.
        QTest::newRow("monthly from 31 January gives 28 February") << 4 << QDate(2023, 1, 31) << QDate(2023, 2, 28);
        QTest::newRow("monthly from 31 January of a leap year gives 29 February")
            << 4 << QDate(2024, 1, 31) << QDate(2024, 2, 29);
        // A day on the last of its month moves to the last of the next: 28 February 2023 and 29
        // February 2024 both give 31 March, and 30 April gives 31 May, while 30 March is no month
        // end and gives 30 April.
        QTest::newRow("monthly from 28 February gives 31 March") << 4 << QDate(2023, 2, 28) << QDate(2023, 3, 31);
        QTest::newRow("monthly from 29 February gives 31 March") << 4 << QDate(2024, 2, 29) << QDate(2024, 3, 31);
        QTest::newRow("monthly from 30 April gives 31 May") << 4 << QDate(2024, 4, 30) << QDate(2024, 5, 31);
        QTest::newRow("monthly from 30 March gives 30 April") << 4 << QDate(2024, 3, 30) << QDate(2024, 4, 30);
        // Longer month steps follow the same rules: 30 November is a month end, so two months on
        // is 31 January, and six months from 31 August clamps to 29 February 2024.
        QTest::newRow("every two months from 30 November gives 31 January")
            << 7 << QDate(2023, 11, 30) << QDate(2024, 1, 31);
        QTest::newRow("every three months crosses the year") << 8 << QDate(2023, 11, 15) << QDate(2024, 2, 15);
        QTest::newRow("every four months") << 9 << QDate(2024, 1, 10) << QDate(2024, 5, 10);
        QTest::newRow("every half-year from 31 August gives 29 February of a leap year")
            << 10 << QDate(2023, 8, 31) << QDate(2024, 2, 29);
        QTest::newRow("yearly keeps month and day") << 5 << QDate(2023, 6, 15) << QDate(2024, 6, 15);
        // Yearly steps clamp 29 February to 28 February but never turn 28 February into a leap
        // day, unlike the monthly month-end rule.
        QTest::newRow("yearly from 29 February 2024 gives 28 February 2025")
            << 5 << QDate(2024, 2, 29) << QDate(2025, 2, 28);
        QTest::newRow("yearly from 28 February 2025 stays on 28 February")
            << 5 << QDate(2025, 2, 28) << QDate(2026, 2, 28);
        QTest::newRow("yearly from 28 February 2023 stays on 28 February in a leap year")
            << 5 << QDate(2023, 2, 28) << QDate(2024, 2, 28);
        // Semi-monthly step lengths depend on the month and the half: 1 January gives the 16th, 15
        // days on, but 1 February gives the 15th, 14 days on. The rows below pin each case,
        // including the crossings into the next month and year.
        QTest::newRow("semi-monthly from 1 January gives 16 January") << 3 << QDate(2023, 1, 1) << QDate(2023, 1, 16);
        QTest::newRow("semi-monthly from 16 January gives 1 February") << 3 << QDate(2023, 1, 16) << QDate(2023, 2, 1);
        QTest::newRow("semi-monthly from 1 February gives 15 February") << 3 << QDate(2023, 2, 1) << QDate(2023, 2, 15);
        QTest::newRow("semi-monthly from the 15th of a 28-day February gives 28 February")
            << 3 << QDate(2023, 2, 15) << QDate(2023, 2, 28);
        QTest::newRow("semi-monthly from 28 February gives 14 March") << 3 << QDate(2023, 2, 28) << QDate(2023, 3, 14);
        QTest::newRow("semi-monthly from 31 January gives 15 February")
            << 3 << QDate(2023, 1, 31) << QDate(2023, 2, 15);
        QTest::newRow("semi-monthly from 30 April gives 15 May") << 3 << QDate(2024, 4, 30) << QDate(2024, 5, 15);
        QTest::newRow("semi-monthly from 16 February gives 2 March") << 3 << QDate(2023, 2, 16) << QDate(2023, 3, 2);
        QTest::newRow("semi-monthly from 15 April gives 30 April") << 3 << QDate(2024, 4, 15) << QDate(2024, 4, 30);
        QTest::newRow("semi-monthly from 14 February gives 28 February")
            << 3 << QDate(2023, 2, 14) << QDate(2023, 2, 28);
        QTest::newRow("semi-monthly from 15 February of a leap year gives 29 February")
            << 3 << QDate(2024, 2, 15) << QDate(2024, 2, 29);
        QTest::newRow("semi-monthly from 16 December crosses the year")
            << 3 << QDate(2023, 12, 16) << QDate(2024, 1, 1);
        // No next day is an invalid QDate, for Random, for any code outside the table and for a
        // null start.
        QTest::newRow("random has no next day") << 6 << QDate(2024, 1, 15) << QDate();
        QTest::newRow("code 12 has no next day") << 12 << QDate(2024, 1, 15) << QDate();
        QTest::newRow("a negative code has no next day") << -1 << QDate(2024, 1, 15) << QDate();
        QTest::newRow("a null day has no next day") << 0 << QDate() << QDate();
    }
    void nextDueDays() {
        QFETCH(int, stype);
        QFETCH(QDate, day);
        QFETCH(QDate, next);
        QCOMPARE(NextScheduleDate(stype, day), next);
    }

    void dueDaysFollowOneAnother_data() {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QList<QDate>>("days");
        // Each day must follow from the one before, so a clamped day does not lose the month end:
        // 29 February 2024 still leads on to 31 March.
        QTest::newRow("monthly from 31 January 2023")
            << 4 << QList<QDate>{QDate(2023, 1, 31), QDate(2023, 2, 28), QDate(2023, 3, 31)};
        QTest::newRow("monthly from 31 January 2024")
            << 4 << QList<QDate>{QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31)};
        QTest::newRow("yearly from 29 February 2024")
            << 5 << QList<QDate>{QDate(2024, 2, 29), QDate(2025, 2, 28), QDate(2026, 2, 28)};
        // The semi-monthly chain through February 2023 lands on 15 and 28 February, then on 14
        // March.
        QTest::newRow("semi-monthly from 1 January 2023")
            << 3 << QList<QDate>{QDate(2023, 1, 1),  QDate(2023, 1, 16), QDate(2023, 2, 1),
                                 QDate(2023, 2, 15), QDate(2023, 2, 28), QDate(2023, 3, 14)};
    }
    void dueDaysFollowOneAnother() {
        QFETCH(int, stype);
        QFETCH(QList<QDate>, days);
        for (qsizetype i = 1; i < days.size(); ++i)
            QCOMPARE(NextScheduleDate(stype, days.at(i - 1)), days.at(i));
    }

    void advancingMonths_data() {
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("result");
        QTest::newRow("15 January plus one month is 15 February") << 1 << QDate(2023, 1, 15) << QDate(2023, 2, 15);
        QTest::newRow("31 January plus one month is 28 February") << 1 << QDate(2023, 1, 31) << QDate(2023, 2, 28);
        QTest::newRow("31 January plus one month is 29 February in a leap year")
            << 1 << QDate(2024, 1, 31) << QDate(2024, 2, 29);
        QTest::newRow("30 April plus one month is 31 May") << 1 << QDate(2023, 4, 30) << QDate(2023, 5, 31);
        // 28 February is a month end only in a common year: 2023 gives 31 March, but 2024 gives 28
        // March.
        QTest::newRow("28 February of a common year plus one month is 31 March")
            << 1 << QDate(2023, 2, 28) << QDate(2023, 3, 31);
        QTest::newRow("28 February of a leap year plus one month is 28 March")
            << 1 << QDate(2024, 2, 28) << QDate(2024, 3, 28);
        QTest::newRow("30 November plus two months is 31 January") << 2 << QDate(2023, 11, 30) << QDate(2024, 1, 31);
        // 29 January clamps to 28 February in a common year.
        QTest::newRow("29 January plus one month is 28 February") << 1 << QDate(2023, 1, 29) << QDate(2023, 2, 28);
        QTest::newRow("plus twelve months is the same day a year later")
            << 12 << QDate(2023, 5, 20) << QDate(2024, 5, 20);
        QTest::newRow("zero months keeps the day") << 0 << QDate(2023, 5, 20) << QDate(2023, 5, 20);
        // Negative counts step back with the same clamping: 31 March 2024 minus one month is 29
        // February.
        QTest::newRow("minus one month from 31 March is 29 February") << -1 << QDate(2024, 3, 31) << QDate(2024, 2, 29);
        QTest::newRow("a null day stays null") << 1 << QDate() << QDate();
    }
    void advancingMonths() {
        QFETCH(int, months);
        QFETCH(QDate, day);
        QFETCH(QDate, result);
        QCOMPARE(AdvanceMonths(months, day), result);
    }
};

QTEST_GUILESS_MAIN(TestScheduleKinds)
#include "tst_schedulekinds.moc"
