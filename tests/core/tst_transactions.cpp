/*
 * Exercises the data module's transaction handling against a fixture budget. It covers setting
 * periods, reloading the period copy tmTransactions and its query quTransactions, keeping or
 * moving the current row across reloads, search filtering, how stored amounts are read per type,
 * and adding, editing, deleting and recategorising rows singly or in sets. It also covers sorting,
 * date ranges, exact money sums and key lookups. Each test builds its own BudgetFixture, and most
 * rely on its January 2024 rows. A period is set, then ReloadTransactions runs, before the copy is
 * read. Helpers write rows straight through SQL to reach states the normal operations would not
 * produce.
 */
#include "data/PeriodParams.h"
#include "data/Tdm.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "model/Money.h"
#include "model/Records.h"
#include "text/SearchRules.h"

#include "BudgetFixture.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>

namespace {

// Converting from UTF-8 keeps accented literals such as "Épicerie" intact.
QString str(const char* text) {
    return QString::fromUtf8(text);
}

QVariant amount(double value) {
    return QVariant::fromValue(Money::fromDouble(value));
}

// A row written past the program's own operations, as another tool or an older version may have left it.
// An invalid amount or catid is stored as NULL.
int insertRow(Tdm& dm, const QDate& date, int typeId, const QVariant& inflow, const QVariant& outflow,
              const QVariant& catid, const QString& notes) {
    // The atid column is always 0 here. The caller's catid, which may be null, 0 or a catid no
    // category has, is written as given.
    Statement insert(dm.connection(), str("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, "
                                          "notes) VALUES (:tdate, :inflow, :outflow, :catid, :typeid, 0, :notes)"));
    insert.bindDate(str(":tdate"), date);
    insert.bind(str(":inflow"), inflow);
    insert.bind(str(":outflow"), outflow);
    insert.bind(str(":catid"), catid);
    insert.bindInt(str(":typeid"), typeId);
    insert.bindText(str(":notes"), notes);
    insert.exec();
    // The new row's tid, taken from the connection right after the insert.
    return int(dm.connection().lastInsertId());
}

int insertCategory(Tdm& dm, const QString& name, int typeId) {
    Statement insert(dm.connection(), str("INSERT INTO categories (name, typeid, color, backcolor) "
                                          "VALUES (:name, :typeid, 'clWindowText', 'clWindow')"));
    insert.bindText(str(":name"), name);
    insert.bindInt(str(":typeid"), typeId);
    insert.exec();
    return int(dm.connection().lastInsertId());
}

// Returns the tid of the row with this date and type. With no such row the null result converts to
// 0.
int tidOn(Tdm& dm, const QDate& day, int typeId) {
    return dm
        .QueryValue(str("select tid from transactions where tdate=:day and typeid=:type"),
                    {{str("day"), day}, {str("type"), typeId}})
        .toInt();
}

// Reads rows in the dataset's present order, after any filter and sort, so comparisons check order
// as well as content.
QStringList columnTexts(const Dataset& dataset, const char* field) {
    QStringList texts;
    for (int row = 0; row < dataset.rowCount(); ++row)
        texts.append(dataset.value(row, str(field)).toString());
    return texts;
}

QStringList isoDates(const Dataset& dataset) {
    QStringList dates;
    for (int row = 0; row < dataset.rowCount(); ++row)
        dates.append(dataset.value(row, str("tdate")).toDate().toString(Qt::ISODate));
    return dates;
}

// Without a row index, value reads the current row.
int currentTid(const Dataset& dataset) {
    return dataset.value(str("tid")).toInt();
}

// Reloading with tid 0 keeps the current transaction when it is still in the new period.
void showMonth(Tdm& dm, const QDate& day) {
    dm.SetMonthPeriod(day);
    dm.ReloadTransactions(0);
}

} // namespace

class TestTransactions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void periods_data();
    void periods();
    void periodsNeedAConnection();
    void reloadWithTheSamePeriodRequeriesWithoutRewritingParameters();
    void reloadSelection_data();
    void reloadSelection();
    void search_data();
    void search();
    void storedAmounts_data();
    void storedAmounts();
    void editingAnImportedRowKeepsItsAmounts();
    void addReselectsTheNewRow();
    void editOnThePeriodCopy();
    void editOnAnotherList();
    void deleteReselectsTheNeighbour();
    void deleteSeveralIsAllOrNone();
    void recategoriseSeveralIsAllOrNone();
    void editKeepsWhatTheDialogDoesNotShow();
    void recategoriseReselectsTheRow();
    void neighbourKey_data();
    void neighbourKey();
    void sortIsCaseSensitiveAndSurvivesReload();
    void locateTransactionDate();
    void transactionsRange_data();
    void transactionsRange();
    void tenDimesSumExactly();
    void rowsByKey();
    void rowsByKeyRefusesOtherNames_data();
    void rowsByKeyRefusesOtherNames();
    void periodCopyPassesTheModelTester();
};

void TestTransactions::periods_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to"); // null with from: a single day; null from: the month of moment
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QDate>("periodFrom");
    QTest::addColumn<QDate>("periodTo");
    QTest::addColumn<QStringList>("dates");

    // The period's end is exclusive. A moment in January gives 1 Jan to 1 Feb, and a single day 5
    // Mar gives 5 Mar to 6 Mar.
    QTest::newRow("a moment on the afternoon of 31 January shows the whole of January")
        << QDate() << QDate() << QDateTime(QDate(2008, 1, 31), QTime(14, 0)) << QDate(2008, 1, 1) << QDate(2008, 2, 1)
        << QStringList{str("2008-01-01"), str("2008-01-31")};
    QTest::newRow("a single day shows that day only")
        << QDate(2008, 3, 5) << QDate() << QDateTime() << QDate(2008, 3, 5) << QDate(2008, 3, 6)
        << QStringList{str("2008-03-05")};
    // 5 to 7 March becomes 5 Mar to 8 Mar, so the 7th is in and the 8th, which has a row, is out.
    QTest::newRow("a range of days includes its last day")
        << QDate(2008, 3, 5) << QDate(2008, 3, 7) << QDateTime() << QDate(2008, 3, 5) << QDate(2008, 3, 8)
        << QStringList{str("2008-03-05"), str("2008-03-06"), str("2008-03-07")};
}

void TestTransactions::periods() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QDateTime, moment);
    QFETCH(QDate, periodFrom);
    QFETCH(QDate, periodTo);
    QFETCH(QStringList, dates);

    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    // Rows sit on each side of every period's ends (31 Dec, 1 Feb, 4 Mar, 8 Mar), so a boundary
    // off by one day would change the listed dates.
    for (const QDate& day :
         {QDate(2007, 12, 31), QDate(2008, 1, 1), QDate(2008, 1, 31), QDate(2008, 2, 1), QDate(2008, 3, 4),
          QDate(2008, 3, 5), QDate(2008, 3, 6), QDate(2008, 3, 7), QDate(2008, 3, 8)})
        insertRow(dm, day, 1, amount(0), amount(1), fixture.rent, day.toString(Qt::ISODate));

    if (from.isNull())
        dm.SetMonthPeriod(moment);
    else
        dm.SetDaysPeriod(from, to);
    QCOMPARE(dm.PeriodFrom, periodFrom);
    QCOMPARE(dm.PeriodTo, periodTo);
    dm.ReloadTransactions(0);
    QCOMPARE(isoDates(dm.tmTransactions), dates);
}

// Once the database is closed, period changes are ignored and the period stays February 2024.
// Adding or updating a transaction then returns false.
void TestTransactions::periodsNeedAConnection() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    dm.SetMonthPeriod(QDate(2024, 2, 10));
    dm.CloseDatabase();
    dm.SetMonthPeriod(QDate(2030, 6, 1));
    dm.SetDaysPeriod(QDate(2030, 6, 1));
    QCOMPARE(dm.PeriodFrom, QDate(2024, 2, 1));
    QCOMPARE(dm.PeriodTo, QDate(2024, 3, 1));
    TTransaction t;
    QVERIFY(!dm.AddTransaction(t));
    QVERIFY(!dm.UpdateTransaction(t, dm.tmTransactions));
}

void TestTransactions::reloadWithTheSamePeriodRequeriesWithoutRewritingParameters() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    dm.SetMonthPeriod(QDate(2024, 1, 20));
    // SetPeriodParams returns true only when it changes the query's parameters.
    QVERIFY(SetPeriodParams(dm.quTransactions, dm.PeriodFrom, dm.PeriodTo));
    dm.ReloadTransactions(0);
    // The fixture has four January 2024 rows.
    QCOMPARE(dm.tmTransactions.rowCount(), 4);
    QCOMPARE(dm.quTransactions.parameter(str("from_date")).toDate(), QDate(2024, 1, 1));
    QCOMPARE(dm.quTransactions.parameter(str("to_date")).toDate(), QDate(2024, 2, 1));

    // Written behind the data module's back, so only a fresh query can show it.
    const int added = insertRow(dm, QDate(2024, 1, 31), 1, amount(0), amount(3), fixture.rent, str("late"));
    dm.ReloadTransactions(0);
    // The same period leaves the parameters as they were, yet the reload still ran the query
    // again: the new row appears as row 4, the last.
    QVERIFY(!SetPeriodParams(dm.quTransactions, dm.PeriodFrom, dm.PeriodTo));
    QCOMPARE(dm.tmTransactions.rowCount(), 5);
    QCOMPARE(dm.tmTransactions.findRow(str("tid"), added), 4);

    // A query without the period parameters ignores them.
    Dataset plain;
    // Both calls return false: the plain dataset has no period parameters, and the query has no
    // date parameter named catid.
    QVERIFY(!SetPeriodParams(plain, dm.PeriodFrom, dm.PeriodTo));
    QVERIFY(!SetDateParam(dm.quTransactions, str("catid"), QDate(2024, 1, 1)));
}

void TestTransactions::reloadSelection_data() {
    QTest::addColumn<QString>("sortField");
    QTest::addColumn<int>("keep"); // 0 the current row, 1 a tid of the period, 2 a tid outside it
    QTest::addColumn<QDate>("expectedDay");

    QTest::newRow("tid 0 keeps the current transaction") << QString() << 0 << QDate(2024, 1, 5);
    QTest::newRow("a tid of the period selects that transaction") << QString() << 1 << QDate(2024, 1, 12);
    QTest::newRow("a tid outside the period leaves the last appended row") << QString() << 2 << QDate(2024, 1, 25);
    QTest::newRow("a sorted copy keeps the current transaction") << str("notes") << 0 << QDate(2024, 1, 5);
    QTest::newRow("a sorted copy stays on the row appended last") << str("notes") << 2 << QDate(2024, 1, 25);
}

void TestTransactions::reloadSelection() {
    QFETCH(QString, sortField);
    QFETCH(int, keep);
    QFETCH(QDate, expectedDay);

    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    showMonth(dm, QDate(2024, 1, 1));
    if (!sortField.isEmpty())
        dm.SortTransactions(sortField, true);
    // Starting on the 5th gives "keep the current row" a row other than the one the reload would
    // choose by default.
    QVERIFY(dm.tmTransactions.locate(str("tdate"), QDate(2024, 1, 5)));

    int tid = 0;
    if (keep == 1)
        tid = tidOn(dm, QDate(2024, 1, 12), 3);
    else if (keep == 2)
        tid = tidOn(dm, QDate(2024, 2, 5), 1);
    // In both rows with keep 2, the Feb 5 tid is outside January, so selection falls to the row
    // appended last (25 Jan), even when the copy is sorted by notes.
    dm.ReloadTransactions(tid);
    QCOMPARE(dm.tmTransactions.value(str("tdate")).toDate(), expectedDay);
}

void TestTransactions::search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("notes");

    // Order of all: 125.5 groceries (Grocery), 312 lunch (FOOD), 12.5 food stall (no category),
    // inflow 12.55 refund (Grocery), 125 misc (Grocery), 7 O'Brien (Grocery), 8 bakery (Épicerie).
    const QStringList all{str("groceries"),           str("lunch"), str("food stall"), str("refund"), str("misc"),
                          str("O'Brien 50% C:\\tmp"), str("bakery")};
    QTest::newRow("no text shows every row") << QString() << all;
    // Amounts must start with the text. 125.5, 12.5, 12.55 and 125 match "12", while 312 only
    // contains it, so lunch is left out.
    QTest::newRow("a number starts the amount's text")
        << str("12") << QStringList{str("groceries"), str("food stall"), str("refund"), str("misc")};
    // "12.5" starts 12.5 and 12.55 but not 125.5.
    QTest::newRow("a decimal number matches the amounts it starts")
        << str("12.5") << QStringList{str("food stall"), str("refund")};
    // The surrounding spaces are dropped and letter case is ignored. lunch matches through its
    // FOOD category, and food stall through its notes.
    QTest::newRow("a word matches the category or the notes in any letter case")
        << str(" Food ") << QStringList{str("lunch"), str("food stall")};
    // The text spans the end of "Grocery", the separator and the start of "groceries". misc and
    // refund share the category, but their notes do not start with "gro".
    QTest::newRow("the separator joins category and notes") << str("ry_@_gro") << QStringList{str("groceries")};
    QTest::newRow("the separator itself matches every row") << str("_@_") << all;
    QTest::newRow("an apostrophe is text like any other") << str("o'brien") << QStringList{str("O'Brien 50% C:\\tmp")};
    QTest::newRow("a percent sign is text like any other") << str("50%") << QStringList{str("O'Brien 50% C:\\tmp")};
    QTest::newRow("a backslash is text like any other") << str("c:\\t") << QStringList{str("O'Brien 50% C:\\tmp")};
    // Case is ignored for unaccented letters only. "é" therefore misses "Épicerie", while "É"
    // below finds bakery through that category.
    QTest::newRow("a lower-case accented letter does not find its upper-case form") << str("é") << QStringList{};
    QTest::newRow("an upper-case accented letter finds itself") << str("É") << QStringList{str("bakery")};
    QTest::newRow("nothing matches") << str("zzz") << QStringList{};
}

void TestTransactions::search() {
    QFETCH(QString, text);
    QFETCH(QStringList, notes);

    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    const int food = insertCategory(dm, str("FOOD"), 1);
    const int grocery = insertCategory(dm, str("Grocery"), 1);
    const int epicerie = insertCategory(dm, str("Épicerie"), 1);
    const QDate day(2030, 5, 1);
    insertRow(dm, day, 1, amount(0), amount(125.5), grocery, str("groceries"));
    insertRow(dm, day.addDays(1), 1, amount(0), amount(312), food, str("lunch"));
    // No category here, so this row can match only through its amount or notes.
    insertRow(dm, day.addDays(2), 1, amount(0), amount(12.5), QVariant(), str("food stall"));
    insertRow(dm, day.addDays(3), 3, amount(12.55), amount(0), grocery, str("refund"));
    insertRow(dm, day.addDays(4), 1, QVariant(), amount(125), grocery, str("misc"));
    insertRow(dm, day.addDays(5), 1, amount(0), amount(7), grocery, str("O'Brien 50% C:\\tmp"));
    insertRow(dm, day.addDays(6), 1, amount(0), amount(8), epicerie, str("bakery"));
    showMonth(dm, day);

    // The test reads slot 0 of SearchTexts for this list. It holds the normalized text, not the
    // raw input.
    dm.SetSearchFilter(SearchList::Transactions, text);
    QCOMPARE(dm.SearchTexts[0], NormalizeSearchText(text));
    QCOMPARE(columnTexts(dm.tmTransactions, "notes"), notes);
    // Switching the filter on moves to the first row it shows.
    if (!text.isEmpty())
        QCOMPARE(dm.tmTransactions.currentRow(), notes.isEmpty() ? -1 : 0);

    // A reload keeps the filter.
    dm.ReloadTransactions(0);
    // The same rows after reloading show that the filter is applied again, not dropped.
    QCOMPARE(columnTexts(dm.tmTransactions, "notes"), notes);
}

void TestTransactions::storedAmounts_data() {
    QTest::addColumn<int>("typeId");
    QTest::addColumn<double>("storedIn");
    QTest::addColumn<double>("storedOut");
    QTest::addColumn<double>("readIn");
    QTest::addColumn<double>("readOut");

    // The type decides which stored amount is read. Types 1 to 3 show one side and read the other
    // as zero.
    QTest::newRow("an expense reads its outflow and ignores a stored inflow") << 1 << 3.0 << 9.25 << 0.0 << 9.25;
    QTest::newRow("an income reads its inflow only") << 2 << 40.0 << 1.0 << 40.0 << 0.0;
    QTest::newRow("a refund reads its inflow only") << 3 << 2.5 << 1.0 << 2.5 << 0.0;
    // Types 0 and 4 read both stored amounts unchanged.
    QTest::newRow("an imported row of type 0 keeps both amounts") << 0 << 5.0 << 7.75 << 5.0 << 7.75;
    QTest::newRow("a row of an unknown type 4 keeps both amounts") << 4 << 0.0 << 61.0 << 0.0 << 61.0;
}

void TestTransactions::storedAmounts() {
    QFETCH(int, typeId);
    QFETCH(double, storedIn);
    QFETCH(double, storedOut);
    QFETCH(double, readIn);
    QFETCH(double, readOut);

    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    const int tid =
        insertRow(dm, QDate(2030, 1, 9), typeId, amount(storedIn), amount(storedOut), fixture.groceries, str("row"));
    showMonth(dm, QDate(2030, 1, 1));
    QVERIFY(dm.tmTransactions.locate(str("tid"), tid));

    TTransaction t;
    QVERIFY(dm.ReadTransaction(t));
    QCOMPARE(t.id, tid);
    QCOMPARE(t.date, QDate(2030, 1, 9));
    QCOMPARE(t.typeId, typeId);
    QCOMPARE(t.inflow, Money::fromDouble(readIn));
    QCOMPARE(t.outflow, Money::fromDouble(readOut));
    QCOMPARE(t.catid, fixture.groceries);
    QCOMPARE(t.notes, str("row"));
    // With a null argument, ReadBaseTransaction is expected to fail.
    QVERIFY(!dm.ReadBaseTransaction(t, nullptr));
}

void TestTransactions::editingAnImportedRowKeepsItsAmounts() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    // A type 0 row with catid 0, whose outflow the update must not drop.
    const int tid = insertRow(dm, QDate(2030, 1, 9), 0, amount(0), amount(18.4), 0, str("CARD 1234"));
    showMonth(dm, QDate(2030, 1, 1));
    TTransaction t;
    dm.ReadTransaction(t);
    QVERIFY(dm.UpdateTransaction(t, dm.tmTransactions));
    // Amounts are stored as whole units, so the check compares the integer with Money's units.
    QCOMPARE(dm.QueryValue(str("select outflow from transactions where tid=:tid"), {{str("tid"), tid}}).toLongLong(),
             Money::fromDouble(18.4).units());
}

void TestTransactions::addReselectsTheNewRow() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    showMonth(dm, QDate(2024, 1, 1));
    dm.ClearModified();

    // Eighty characters, more than the column shows, to check the stored notes are not cut short.
    const QString longNotes = QString(80, QLatin1Char('n'));
    TTransaction t;
    t.atid = 7;
    // CategoryIndex turns the rent catid into a list position, and FillTransaction turns it back.
    // Type 1 puts 42.5 into the outflow. The atid set beforehand survives the fill.
    dm.FillTransaction(t, 1, longNotes, 42.5, dm.CategoryIndex(1, fixture.rent), QDate(2024, 1, 15));
    QCOMPARE(t.catid, fixture.rent);
    QCOMPARE(t.outflow, Money::fromDouble(42.5));
    QCOMPARE(t.inflow, Money());
    QCOMPARE(t.atid, 7);
    // On success the new tid is written back into t. The budget is marked modified, and the row
    // and its category are recorded for reselection.
    QVERIFY(dm.AddTransaction(t));
    QVERIFY(t.id > 0);
    QVERIFY(dm.Modified());
    QCOMPARE(dm.ReselectTid, t.id);
    QCOMPARE(dm.ReselectCatid, fixture.rent);

    // The copy has the row at once, with its category's name.
    QCOMPARE(dm.tmTransactions.rowCount(), 5);
    // The copy holds the new row before any reload, with the category name and type text filled
    // in. The fixture's four January rows plus this one give five.
    const int row = dm.tmTransactions.findRow(str("tid"), t.id);
    QVERIFY(row >= 0);
    QCOMPARE(dm.tmTransactions.value(row, str("name")).toString(), str("Rent"));
    QCOMPARE(dm.tmTransactions.displayText(row, str("typeid")), str("Expense"));

    // Notes longer than the column are stored whole.
    QCOMPARE(dm.QueryValue(str("select notes from transactions where tid=:tid"), {{str("tid"), t.id}}).toString(),
             longNotes);
    QCOMPARE(dm.QueryValue(str("select atid from transactions where tid=:tid"), {{str("tid"), t.id}}).toInt(), 7);

    // Moving to the first row before the reload makes reselection actually move the cursor.
    dm.tmTransactions.first();
    dm.ReloadTransactions(dm.ReselectTid);
    QCOMPARE(currentTid(dm.tmTransactions), t.id);
    QCOMPARE(dm.tmTransactions.value(str("outflow")).value<Money>(), Money::fromDouble(42.5));

    // An income puts the amount into the inflow; a position outside the list gives no category.
    TTransaction income;
    // Type 2 sends the amount to the inflow. Position 999 lies past the category list, so catid
    // becomes 0.
    dm.FillTransaction(income, 2, str("gift"), 10.0, 999, QDate(2024, 1, 2));
    QCOMPARE(income.catid, 0);
    QCOMPARE(income.inflow, Money::fromDouble(10.0));
    QCOMPARE(income.outflow, Money());
}

void TestTransactions::editOnThePeriodCopy() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    showMonth(dm, QDate(2024, 1, 1));
    const int tid = tidOn(dm, QDate(2024, 1, 5), 1);
    QVERIFY(dm.tmTransactions.locate(str("tid"), tid));
    dm.ClearModified();

    TTransaction t;
    dm.ReadTransaction(t);
    // Editing notes, amount and category at once checks that each lands both in the copy's current
    // row and in the table.
    t.notes = str("farmers' market");
    t.outflow = Money::fromDouble(90.1);
    t.catid = fixture.rent;
    QVERIFY(dm.UpdateTransaction(t, dm.tmTransactions));
    QVERIFY(dm.Modified());
    QCOMPARE(dm.ReselectTid, tid);
    QCOMPARE(dm.ReselectCatid, fixture.rent);
    QCOMPARE(dm.tmTransactions.value(str("name")).toString(), str("Rent"));
    QCOMPARE(dm.tmTransactions.value(str("notes")).toString(), str("farmers' market"));
    QCOMPARE(dm.QueryValue(str("select outflow from transactions where tid=:tid"), {{str("tid"), tid}}).toLongLong(),
             Money::fromDouble(90.1).units());

    // Moving to the last row before the reload makes the reselection by tid observable.
    dm.tmTransactions.last();
    dm.ReloadTransactions(dm.ReselectTid);
    QCOMPARE(currentTid(dm.tmTransactions), tid);
    QCOMPARE(dm.tmTransactions.value(str("notes")).toString(), str("farmers' market"));
    QCOMPARE(dm.tmTransactions.value(str("name")).toString(), str("Rent"));
}

void TestTransactions::editOnAnotherList() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    showMonth(dm, QDate(2024, 1, 1));
    // The groceries category has two rows from 1 to 31 January.
    std::unique_ptr<Dataset> range = dm.OpenTransactionsRange(fixture.groceries, QDate(2024, 1, 1), QDate(2024, 1, 31));
    QCOMPARE(range->rowCount(), 2);
    QVERIFY(range->locate(str("tdate"), QDate(2024, 1, 12)));

    TTransaction t;
    dm.ReadTransaction(t, range.get());
    QCOMPARE(t.typeId, 3);
    t.inflow = Money::fromDouble(8.0);
    t.notes = str("deposit back");
    // An update on a list other than the period copy changes that list's current row as well as
    // the table.
    QVERIFY(dm.UpdateTransaction(t, *range));
    QCOMPARE(range->value(str("notes")).toString(), str("deposit back"));
    QCOMPARE(range->value(str("inflow")).value<Money>(), Money::fromDouble(8.0));
    QCOMPARE(range->value(str("name")).toString(), str("Groceries")); // no name is written to other lists
    QCOMPARE(dm.QueryValue(str("select notes from transactions where tid=:tid"), {{str("tid"), t.id}}).toString(),
             str("deposit back"));

    // The period copy had not been touched, so only a reload shows the edit there.
    dm.ReloadTransactions(t.id);
    QCOMPARE(dm.tmTransactions.value(str("inflow")).value<Money>(), Money::fromDouble(8.0));
}

void TestTransactions::deleteReselectsTheNeighbour() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    showMonth(dm, QDate(2024, 1, 1));
    const int doomed = tidOn(dm, QDate(2024, 1, 5), 1);
    const int after = tidOn(dm, QDate(2024, 1, 12), 3);
    QVERIFY(dm.tmTransactions.locate(str("tid"), doomed));
    dm.ClearModified();
    // ReselectTid points at the row about to go, to check that deleting resets it.
    dm.ReselectTid = doomed;

    // NeighbourKey gives the key of the row after the current one, here the 12th, and moves there.
    const int neighbour = dm.NeighbourKey(dm.tmTransactions, str("tid"));
    QCOMPARE(neighbour, after);
    // Deleting the row ReselectTid named clears it to 0, and ReselectCatid to -1.
    dm.DeleteTransaction(doomed);
    QVERIFY(dm.Modified());
    QCOMPARE(dm.ReselectTid, 0);
    QCOMPARE(dm.ReselectCatid, -1);
    // Four rows minus the deleted one leave three, with the neighbour current.
    dm.ReloadTransactions(neighbour);
    QCOMPARE(dm.tmTransactions.rowCount(), 3);
    QCOMPARE(dm.tmTransactions.findRow(str("tid"), doomed), -1);
    QCOMPARE(currentTid(dm.tmTransactions), after);
}

void TestTransactions::deleteSeveralIsAllOrNone() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    const auto count = [&] { return dm.QueryValue(str("select count(*) from transactions")).toInt(); };
    const int total = count();
    const int first = tidOn(dm, QDate(2024, 1, 5), 1);
    const int refused = tidOn(dm, QDate(2024, 1, 12), 3);
    // A third row with a null inflow and no category, so the set holds more than the fixture's
    // rows.
    const int last = insertRow(dm, QDate(2024, 1, 20), 1, QVariant(), amount(3), QVariant(), str("last"));
    // The second deletion fails inside the engine, after the first one has run.
    dm.connection().execute(str("CREATE TEMP TRIGGER refuse BEFORE DELETE ON transactions WHEN old.tid = %1 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                .arg(refused));
    // The first deletion runs, the trigger stops the second, and DbError is thrown. The count
    // stays total + 1 (the fixture's rows plus the inserted one), so the first deletion was undone
    // as well. No transaction is left open.
    QVERIFY_THROWS_EXCEPTION(DbError, dm.DeleteTransactions({first, refused, last}));
    QCOMPARE(count(), total + 1);
    QVERIFY(!dm.connection().inTransaction());

    dm.connection().execute(str("DROP TRIGGER refuse"));
    // The 0 in the list is skipped. Three rows go, so the count falls from total + 1 to total - 2.
    QCOMPARE(dm.DeleteTransactions({first, 0, refused, last}), 3);
    QCOMPARE(count(), total - 2);
}

void TestTransactions::recategoriseSeveralIsAllOrNone() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    const auto inSalary = [&] {
        return dm.QueryValue(str("select count(*) from transactions where catid=:c"), {{str("c"), fixture.salary}})
            .toInt();
    };
    const int before = inSalary();
    const int first = tidOn(dm, QDate(2024, 1, 5), 1);
    const int refused = tidOn(dm, QDate(2024, 1, 12), 3);
    dm.connection().execute(str("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF catid ON transactions WHEN old.tid = %1 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                .arg(refused));
    // One refusal leaves the count of salary rows as it was, so the change to the first row was
    // undone too.
    QVERIFY_THROWS_EXCEPTION(DbError, dm.SetTransactionsCategory({first, refused}, fixture.salary));
    QCOMPARE(inSalary(), before);
    dm.connection().execute(str("DROP TRIGGER refuse"));
    // The 0 is skipped, and two rows move to salary.
    QCOMPARE(dm.SetTransactionsCategory({first, 0, refused}, fixture.salary), 2);
    QCOMPARE(inSalary(), before + 2);
    // A call with category 0 reports no rows changed.
    QCOMPARE(dm.SetTransactionsCategory({first}, 0), 0);
}

void TestTransactions::editKeepsWhatTheDialogDoesNotShow() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    const int tid = insertRow(dm, QDate(2024, 1, 20), 1, QVariant(), amount(8), QVariant(), str("card"));
    dm.connection().execute(
        str("UPDATE transactions SET reference='FITID-9', account='ACC-1', atid=4 WHERE tid=%1").arg(tid));
    // A list that does not load the statement's columns, as a category's transactions.
    std::unique_ptr<Dataset> range = dm.OpenTransactionsRange(-1, QDate(2024, 1, 20), QDate(2024, 1, 20));
    // Passing -1 as the category selects every category.
    QVERIFY(range->locate(str("tid"), tid));
    TTransaction record;
    QVERIFY(dm.ReadTransaction(record, range.get()));
    // The cleared reference must not reach the table, because this list does not carry that
    // column. The stored reference, account and atid have to survive the update.
    record.reference.clear();
    record.notes = str("card, edited");
    QVERIFY(dm.UpdateTransaction(record, *range));
    const QVariantMap key{{str("tid"), tid}};
    QCOMPARE(dm.QueryValue(str("select reference from transactions where tid=:tid"), key).toString(), str("FITID-9"));
    QCOMPARE(dm.QueryValue(str("select account from transactions where tid=:tid"), key).toString(), str("ACC-1"));
    QCOMPARE(dm.QueryValue(str("select atid from transactions where tid=:tid"), key).toInt(), 4);
    QCOMPARE(dm.QueryValue(str("select notes from transactions where tid=:tid"), key).toString(), str("card, edited"));
}

void TestTransactions::recategoriseReselectsTheRow() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    showMonth(dm, QDate(2024, 1, 1));
    const int tid = tidOn(dm, QDate(2024, 1, 5), 1);
    dm.ClearModified();
    dm.SetTransactionCategory(tid, fixture.salary);
    QVERIFY(dm.Modified());
    dm.ReloadTransactions(tid);
    QCOMPARE(currentTid(dm.tmTransactions), tid);
    QCOMPARE(dm.tmTransactions.value(str("name")).toString(), str("Salary"));
    QCOMPARE(dm.tmTransactions.value(str("catid")).toInt(), fixture.salary);
}

void TestTransactions::neighbourKey_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("startRow");     // -1: past the end
    QTest::addColumn<int>("neighbourRow"); // -1: key 0

    QTest::newRow("a row in the middle gives the next row") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << 1 << 2;
    QTest::newRow("the first row gives the second") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << 0 << 1;
    QTest::newRow("the last row gives the row before it") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << 3 << 2;
    QTest::newRow("the only row gives itself") << QDate(2024, 1, 5) << QDate() << 0 << 0;
    QTest::newRow("past the end gives none") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << -1 << -1;
    QTest::newRow("an empty list gives none") << QDate(2024, 1, 6) << QDate() << 0 << -1;
}

void TestTransactions::neighbourKey() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, startRow);
    QFETCH(int, neighbourRow);

    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    dm.SetDaysPeriod(from, to);
    dm.ReloadTransactions(0);
    Dataset& list = dm.tmTransactions;
    if (startRow < 0) {
        // Stepping past the last row leaves the cursor at eof, the case where no row is current.
        list.last();
        list.next();
        QVERIFY(list.eof());
    } else {
        list.setCurrentRow(startRow);
    }
    // Read before NeighbourKey runs, since that call moves the current row.
    const int expected = neighbourRow < 0 ? 0 : list.value(neighbourRow, str("tid")).toInt();
    QCOMPARE(dm.NeighbourKey(list, str("tid")), expected);
    // A neighbour that was found becomes the current row and leaves eof.
    if (neighbourRow >= 0) {
        QCOMPARE(list.currentRow(), neighbourRow);
        QVERIFY(!list.eof());
    }
}

void TestTransactions::sortIsCaseSensitiveAndSurvivesReload() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    const QDate day(2030, 2, 1);
    insertRow(dm, day, 1, amount(0), amount(1), fixture.rent, str("apple"));
    insertRow(dm, day.addDays(1), 1, amount(0), amount(2), fixture.rent, str("Banana"));
    insertRow(dm, day.addDays(2), 1, amount(0), amount(3), fixture.rent, str("cherry"));
    showMonth(dm, day);

    dm.SortTransactions(str("notes"), false);
    // The sort is by character code, so "Banana" (upper case) comes before "apple" and "cherry".
    QCOMPARE(columnTexts(dm.tmTransactions, "notes"), (QStringList{str("Banana"), str("apple"), str("cherry")}));
    QVERIFY(dm.tmTransactions.locate(str("notes"), str("apple")));
    const int apple = currentTid(dm.tmTransactions);

    // Outflows 3, 2, 1 put cherry, Banana, apple in that order.
    dm.SortTransactions(str("outflow"), true);
    QCOMPARE(dm.SortField, str("outflow"));
    QVERIFY(dm.SortDescending);
    // The reload keeps the sort field, the direction and the current row (apple).
    dm.ReloadTransactions(0);
    QCOMPARE(columnTexts(dm.tmTransactions, "notes"), (QStringList{str("cherry"), str("Banana"), str("apple")}));
    QCOMPARE(currentTid(dm.tmTransactions), apple);
}

void TestTransactions::locateTransactionDate() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    insertRow(dm, QDate(2024, 1, 12), 1, amount(0), amount(2), fixture.rent, str("second on the 12th"));
    showMonth(dm, QDate(2024, 1, 1));
    // Starting at the last row shows that locating a date moves the cursor back to a row on that
    // date.
    dm.tmTransactions.last();

    // The 12th now has two rows. Locating it from the last row lands on row 2.
    dm.LocateTransactionDate(QDate(2024, 1, 12));
    QCOMPARE(dm.tmTransactions.value(str("tdate")).toDate(), QDate(2024, 1, 12));
    QCOMPARE(dm.tmTransactions.currentRow(), 2);

    dm.tmTransactions.first();
    // No row falls on the 13th, so the current row stays at 0.
    dm.LocateTransactionDate(QDate(2024, 1, 13));
    QCOMPARE(dm.tmTransactions.currentRow(), 0);
}

void TestTransactions::transactionsRange_data() {
    QTest::addColumn<int>("selector"); // -2 stands for the groceries category
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("one category, with the range's last day")
        << -2 << QStringList{str("market"), str("bottles"), str("last day")};
    QTest::newRow("no category: catid 0 or null") << 0 << QStringList{str("catid 0"), str("catid null")};
    QTest::newRow("every category") << -1 << QStringList{str("flat"),       str("market"),        str("catid 0"),
                                                         str("catid null"), str("lost category"), str("bottles"),
                                                         str("pay"),        str("last day")};
}

void TestTransactions::transactionsRange() {
    QFETCH(int, selector);
    QFETCH(QStringList, notes);

    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    // Rows with catid 0, null catid and a catid no category has (999) check which rows each
    // selector takes.
    insertRow(dm, QDate(2024, 1, 6), 1, amount(0), amount(1), 0, str("catid 0"));
    insertRow(dm, QDate(2024, 1, 7), 1, amount(0), amount(2), QVariant(), str("catid null"));
    insertRow(dm, QDate(2024, 1, 8), 1, amount(0), amount(3), 999, str("lost category"));
    insertRow(dm, QDate(2024, 1, 31), 1, amount(0), amount(4), fixture.groceries, str("last day"));
    // 1 February is past the range's last day and must not appear.
    insertRow(dm, QDate(2024, 2, 1), 1, amount(0), amount(5), fixture.groceries, str("next month"));

    // From the data rows: a category selects its own rows, 0 selects catid 0 or null, and -1
    // selects every row including the lost category.
    std::unique_ptr<Dataset> range =
        dm.OpenTransactionsRange(selector == -2 ? fixture.groceries : selector, QDate(2024, 1, 1), QDate(2024, 1, 31));
    // The tester checks the model's consistency while the test reads it.
    QAbstractItemModelTester tester(range.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(range->isOpen());
    QCOMPARE(columnTexts(*range, "notes"), notes);
    QCOMPARE(range->currentRow(), 0);
    // Only rows whose catid is one of the fixture's three categories get a name. catid 0, null and
    // 999 give a null name.
    for (int row = 0; row < range->rowCount(); ++row) {
        const int catid = range->value(row, str("catid")).toInt();
        const bool named = catid == fixture.groceries || catid == fixture.rent || catid == fixture.salary;
        QCOMPARE(range->value(row, str("name")).isNull(), !named);
    }
    // Money shows in the grid format: the zero amount is blank.
    const int market = range->findRow(str("notes"), str("market"));
    // The market row appears only for the groceries and every-category selectors. Otherwise
    // findRow gives -1 and the check is skipped.
    if (market >= 0) {
        QCOMPARE(range->displayText(market, str("outflow")), str("84.35"));
        QCOMPARE(range->displayText(market, str("inflow")), QString());
    }
}

void TestTransactions::tenDimesSumExactly() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    const QDate day(2030, 4, 2);
    // Summed as doubles, ten 0.1 values would give 0.9999999999999999. Summed as stored units,
    // they give exactly 1.0.
    for (int i = 0; i < 10; ++i)
        insertRow(dm, day, 1, amount(0), amount(0.1), fixture.groceries, str("dime"));
    // The third argument names the column to return, here total instead of the first column n.
    const QVariant sum =
        dm.QueryValue(str("select count(*) as n, sum(outflow) as total from transactions where tdate=:day"),
                      {{str("day"), day}}, str("total"));
    QCOMPARE(Money::fromUnits(sum.toLongLong()), Money::fromDouble(1.0));
    QCOMPARE(dm.QueryValue(str("select count(*) as n from transactions where tdate=:day"), {{str("day"), day}}).toInt(),
             10);
    // A query that finds no row returns a null QVariant.
    QVERIFY(dm.QueryValue(str("select tid from transactions where notes=:n"), {{str("n"), str("none")}}).isNull());

    // Adding the copy's Money values must also give exactly 1.0.
    showMonth(dm, day);
    Money total;
    for (int row = 0; row < dm.tmTransactions.rowCount(); ++row)
        total += dm.tmTransactions.value(row, str("outflow")).value<Money>();
    QCOMPARE(total, Money::fromDouble(1.0));
}

void TestTransactions::rowsByKey() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    const int tid = tidOn(dm, QDate(2024, 2, 5), 1);
    // The dataset comes back positioned on its only row.
    std::unique_ptr<Dataset> rows = dm.OpenRowsByKey(str("transactions"), str("tid"), tid);
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(rows->currentRow(), 0);
    QCOMPARE(rows->value(str("tid")).toInt(), tid);
    QCOMPARE(rows->value(str("outflow")).value<Money>(), Money::fromDouble(84.35));
    QCOMPARE(rows->value(str("tdate")).toDate(), QDate(2024, 2, 5));
    QCOMPARE(rows->value(str("notes")).toString(), str("market"));

    std::unique_ptr<Dataset> category = dm.OpenRowsByKey(str("categories"), str("catid"), fixture.salary);
    QCOMPARE(category->value(str("name")).toString(), str("Salary"));
    // A key with no row gives an empty dataset, not an error.
    QCOMPARE(dm.OpenRowsByKey(str("schedule"), str("atid"), 1)->rowCount(), 0);
}

void TestTransactions::rowsByKeyRefusesOtherNames_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    // Rows with a foreign table, a column that is not the key, and extra SQL text after a name.
    QTest::newRow("a table that is not ours") << str("sqlite_master") << str("rowid");
    QTest::newRow("a column that is not the table's key") << str("transactions") << str("catid");
    QTest::newRow("text beyond a name") << str("transactions; DELETE FROM transactions") << str("tid");
}

void TestTransactions::rowsByKeyRefusesOtherNames() {
    QFETCH(QString, table);
    QFETCH(QString, key);
    BudgetFixture fixture;
    // Each case throws DbError. The unchanged row count shows that none of the text was run as
    // SQL.
    QVERIFY_THROWS_EXCEPTION(DbError, fixture.dm().OpenRowsByKey(table, key, 1));
    QCOMPARE(fixture.scalar(str("select count(*) from transactions")), qint64(BudgetFixture::TransactionCount));
}

void TestTransactions::periodCopyPassesTheModelTester() {
    BudgetFixture fixture;
    Tdm& dm = fixture.dm();
    // The testers are attached before any operation, so every reset, filter, sort and insertion
    // that follows is checked on both the copy and its query.
    QAbstractItemModelTester tester(&dm.tmTransactions, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester queryTester(&dm.quTransactions, QAbstractItemModelTester::FailureReportingMode::QtTest);
    showMonth(dm, QDate(2024, 1, 1));
    QCOMPARE(dm.tmTransactions.headerData(1, Qt::Horizontal).toString(), str("Date"));
    QCOMPARE(dm.tmTransactions.headerData(2, Qt::Horizontal).toString(), str("Category"));
    QCOMPARE(dm.tmTransactions.headerData(4, Qt::Horizontal).toString(), str("In"));
    QCOMPARE(dm.tmTransactions.headerData(5, Qt::Horizontal).toString(), str("Out"));
    // Sorting by category name and filtering on "market" are active when the row is added, so the
    // insertion is checked under both.
    dm.SortTransactions(str("name"), false);
    dm.SetSearchFilter(SearchList::Transactions, str("market"));
    TTransaction t;
    // The new income row does not match the "market" filter's category test; clearing the filter
    // before the reload lets it be reselected.
    dm.FillTransaction(t, 2, str("market stall"), 5, 0, QDate(2024, 1, 3));
    QVERIFY(dm.AddTransaction(t));
    dm.SetSearchFilter(SearchList::Transactions, QString());
    dm.ReloadTransactions(dm.ReselectTid);
    QCOMPARE(currentTid(dm.tmTransactions), t.id);
    QCOMPARE(dm.tmTransactions.displayText(dm.tmTransactions.currentRow(), str("typeid")), str("Income"));
    dm.LocateTransactionDate(QDate(2024, 1, 25));
    QCOMPARE(dm.TransactionTypeText(3), QString());
}

QTEST_GUILESS_MAIN(TestTransactions)
#include "tst_transactions.moc"
