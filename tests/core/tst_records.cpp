/*
 * Tests the owning string list TUniStringList and a few record types: their defaults, daily
 * totals, import patterns and the checked transaction list. Tracked objects append their tag to a
 * static list when destroyed, and init clears that list before each test. This lets a test assert
 * exactly which objects a list deleted, and in what order. fill, textsOf and tagsOf build a list
 * and read back its texts and the tags of its objects. The ownership tests show that a list
 * deletes its objects on Delete, Clear and its own destruction, but not on ClearKeepObjects, and
 * that Assign shares the source's objects.
 */
#include "model/Colors.h"
#include "model/Records.h"
#include "model/TransactionList.h"
#include "model/UniStringList.h"
#include "TestSupport.h"

#include <QTest>

#include <memory>

namespace {

// An item that records its own destruction, so the tests see exactly which objects a list released.
struct Tracked {
    // One list is shared by every Tracked instance and keeps growing across tests unless init
    // clears it.
    static inline QStringList destroyed;
    QString tag;
    int value = 0;
    ~Tracked() { destroyed << tag; }
};

// The object is heap-allocated, and the list that receives it through AddObject becomes
// responsible for deleting it.
Tracked* tracked(const QString& tag) {
    auto* item = new Tracked;
    item->tag = tag;
    return item;
}

// A list holding one tracked object per text, tagged with its text.
void fill(TUniStringList<Tracked>& list, const QStringList& texts) {
    for (const QString& text : texts)
        list.AddObject(text, tracked(text));
}

QStringList textsOf(const TUniStringList<Tracked>& list) {
    QStringList texts;
    for (int i = 0; i < list.Count(); ++i)
        texts << list.Strings(i);
    return texts;
}

// An entry without an object reads as "<blank>", so a null object is visible in the compared
// lists.
QStringList tagsOf(const TUniStringList<Tracked>& list) {
    QStringList tags;
    for (int i = 0; i < list.Count(); ++i)
        tags << (list.Objects(i) ? list.Objects(i)->tag : QStringLiteral("<blank>"));
    return tags;
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    // QTest calls init before every test function, so each test sees only the destructions it
    // caused itself.
    void init() { Tracked::destroyed.clear(); }

    void insertOnlyInsideTheList_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        const QStringList unchanged{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // Insert accepts only 0 to Count-1. Inserting at Count is ignored, unlike InsertObject,
        // which appends there.
        QTest::newRow("insert below zero leaves the list unchanged") << -1 << unchanged;
        QTest::newRow("insert at the count leaves the list unchanged") << 3 << unchanged;
        QTest::newRow("insert past the count leaves the list unchanged") << 7 << unchanged;
        QTest::newRow("insert at zero puts the text first")
            << 0 << QStringList{QStringLiteral("new"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("insert at the last index puts the text before the last")
            << 2 << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("new"), QStringLiteral("c")};
    }
    void insertOnlyInsideTheList() {
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        TUniStringList<Tracked> list;
        fill(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        list.Insert(index, QStringLiteral("new"));
        QCOMPARE(textsOf(list), expected);
        // at is -1 for the rows that leave the list unchanged, so the item checks run only when an
        // entry was inserted.
        const int at = expected.indexOf(QStringLiteral("new"));
        if (at >= 0) {
            // The inserted entry gets a blank item of its own.
            QVERIFY(list.Objects(at) != nullptr);
            QCOMPARE(list.Objects(at)->tag, QString());
            QCOMPARE(list.Objects(at)->value, 0);
        }
        // No Tracked object is destroyed, which shows that an ignored insert neither made nor
        // released a blank item.
        QVERIFY(Tracked::destroyed.isEmpty());
    }

    void insertObjectAcceptsTheCount() {
        TUniStringList<Tracked> list;
        fill(list, {QStringLiteral("a")});
        // Index 1 equals the count, so InsertObject appends here; the next call at 0 prepends.
        list.InsertObject(1, QStringLiteral("b"), tracked(QStringLiteral("b")));
        list.InsertObject(0, QStringLiteral("z"), tracked(QStringLiteral("z")));
        QCOMPARE(textsOf(list), (QStringList{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(tagsOf(list), textsOf(list));
    }

    // Add returns the new entry's index, starting at 0, and each entry gets its own zeroed
    // TCategory.
    void addAttachesABlankItemAndReturnsItsIndex() {
        TUniStringList<TCategory> list;
        QCOMPARE(list.Add(QStringLiteral("Food")), 0);
        QCOMPARE(list.Add(QStringLiteral("Rent")), 1);
        QCOMPARE(list.Count(), 2);
        const TCategory* category = list.Objects(1);
        QVERIFY(category != nullptr);
        QVERIFY(category != list.Objects(0));
        QCOMPARE(category->catid, 0);
        QCOMPARE(category->name, QString());
        QCOMPARE(category->color, quint32(0));
    }

    void deleteReleasesOnlyThatObject() {
        TUniStringList<Tracked> list;
        fill(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // The later entries shift down, and only b's destructor runs.
        list.Delete(1);
        QCOMPARE(Tracked::destroyed, QStringList{QStringLiteral("b")});
        QCOMPARE(textsOf(list), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        QCOMPARE(tagsOf(list), textsOf(list));
    }

    void deleteOfAnEntryWithoutObjectReleasesNothing() {
        TUniStringList<Tracked> list;
        // An entry may hold a null object, and deleting it must not touch anything.
        list.AddObject(QStringLiteral("none"), nullptr);
        list.Delete(0);
        QCOMPARE(list.Count(), 0);
        QVERIFY(Tracked::destroyed.isEmpty());
    }

    void clearReleasesEveryObjectFromTheFirst() {
        TUniStringList<Tracked> list;
        fill(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        list.Clear();
        QCOMPARE(list.Count(), 0);
        // Objects are destroyed in list order, from the first entry on.
        QCOMPARE(Tracked::destroyed, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    }

    void destructionReleasesEveryObject() {
        {
            TUniStringList<Tracked> list;
            fill(list, {QStringLiteral("a"), QStringLiteral("b")});
        }
        QCOMPARE(Tracked::destroyed, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // Both lists hold the same pointers. Because a list deletes its objects when it is destroyed,
    // the borrower must drop them with ClearKeepObjects; otherwise they would be deleted while the
    // owner still holds them.
    void clearKeepObjectsLeavesThemAlive() {
        TUniStringList<Tracked> owner;
        fill(owner, {QStringLiteral("a"), QStringLiteral("b")});
        {
            TUniStringList<Tracked> borrower;
            borrower.AddObject(QStringLiteral("a"), owner.Objects(0));
            borrower.AddObject(QStringLiteral("b"), owner.Objects(1));
            borrower.ClearKeepObjects();
            QCOMPARE(borrower.Count(), 0);
        }
        QVERIFY(Tracked::destroyed.isEmpty());
        QCOMPARE(tagsOf(owner), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    void assignReleasesOwnEntriesAndSharesTheSourceObjects() {
        TUniStringList<Tracked> source;
        fill(source, {QStringLiteral("x"), QStringLiteral("y")});
        TUniStringList<Tracked> copy;
        fill(copy, {QStringLiteral("old")});
        // Assign deletes the copy's own "old" object, then takes over the source's texts and the
        // same object pointers.
        copy.Assign(source);
        QCOMPARE(Tracked::destroyed, QStringList{QStringLiteral("old")});
        QCOMPARE(textsOf(copy), textsOf(source));
        QCOMPARE(copy.Objects(0), source.Objects(0));
        QCOMPARE(copy.Objects(1), source.Objects(1));
        // copy and source now share x and y, so copy must drop them without deleting them;
        // otherwise both lists would delete the same objects when they leave scope.
        copy.ClearKeepObjects();
        QCOMPARE(Tracked::destroyed, QStringList{QStringLiteral("old")});
    }

    void indexOfFindsTheFirstEntryWhateverTheCase_data() {
        QTest::addColumn<QString>("searched");
        QTest::addColumn<int>("expected");
        // Food and fOOd both match, and the first of them, at index 1, is returned.
        QTest::newRow("the same letters find the first of two equal texts") << QStringLiteral("Food") << 1;
        QTest::newRow("upper case finds the first of two equal texts") << QStringLiteral("FOOD") << 1;
        QTest::newRow("lower case finds the first of two equal texts") << QStringLiteral("food") << 1;
        // Case folding reaches beyond ASCII, so ÉPICERIE finds "épicerie" at index 3.
        QTest::newRow("accented letters ignore case too") << QStringLiteral("ÉPICERIE") << 3;
        // Only whole texts match, so a prefix gives -1.
        QTest::newRow("a text that is only a prefix is not found") << QStringLiteral("Foo") << -1;
        QTest::newRow("an absent text is not found") << QStringLiteral("Rent") << -1;
    }
    void indexOfFindsTheFirstEntryWhateverTheCase() {
        QFETCH(QString, searched);
        QFETCH(int, expected);
        TUniStringList<Tracked> list;
        fill(list, {QStringLiteral("Car"), QStringLiteral("Food"), QStringLiteral("fOOd"), QStringLiteral("épicerie")});
        QCOMPARE(list.Count(), 4);
        QCOMPARE(list.IndexOf(searched), expected);
    }

    // Tags 1 to 5 record the insertion order. The sort ignores case, keeps equal texts such as
    // beta (1) and BETA (3) in their original order, and moves each object with its text without
    // destroying any.
    void sortIgnoresCaseKeepsEqualTextsInOrderAndMovesObjects() {
        TUniStringList<Tracked> list;
        list.AddObject(QStringLiteral("beta"), tracked(QStringLiteral("1")));
        list.AddObject(QStringLiteral("Alpha"), tracked(QStringLiteral("2")));
        list.AddObject(QStringLiteral("BETA"), tracked(QStringLiteral("3")));
        list.AddObject(QStringLiteral("alpha"), tracked(QStringLiteral("4")));
        list.AddObject(QStringLiteral("Gamma"), tracked(QStringLiteral("5")));
        list.Sort();
        QCOMPARE(textsOf(list), (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("beta"),
                                             QStringLiteral("BETA"), QStringLiteral("Gamma")}));
        QCOMPARE(tagsOf(list), (QStringList{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("1"),
                                            QStringLiteral("3"), QStringLiteral("5")}));
        QVERIFY(Tracked::destroyed.isEmpty());
    }

    // A default-built record starts zeroed, with null dates and empty Money.
    void recordsStartEmpty() {
        const TTransaction transaction;
        QCOMPARE(transaction.id, 0);
        QVERIFY(transaction.date.isNull());
        QCOMPARE(transaction.inflow, Money());
        QCOMPARE(transaction.outflow, Money());
        QCOMPARE(transaction.reference, QString());
        QCOMPARE(transaction.statementKind, quint8(0));
        const TSchedule schedule;
        QVERIFY(schedule.tend.isNull());
        QCOMPARE(schedule.hold, false);
        QCOMPARE(TCategory().backcolor, quint32(0));
        QVERIFY(clWindow != clWindowText);
    }

    // TTransaction and TSchedule both derive from TBaseTransaction, and neither is the other, so
    // dynamic_cast tells them apart.
    void aTransactionStandsForABaseTransaction() {
        std::unique_ptr<TBaseTransaction> record = std::make_unique<TTransaction>();
        record->catid = 7;
        QVERIFY(dynamic_cast<TTransaction*>(record.get()) != nullptr);
        QVERIFY(dynamic_cast<TSchedule*>(record.get()) == nullptr);
        std::unique_ptr<TBaseTransaction> schedule = std::make_unique<TSchedule>();
        QVERIFY(dynamic_cast<TSchedule*>(schedule.get()) != nullptr);
        QVERIFY(dynamic_cast<TTransaction*>(schedule.get()) == nullptr);
    }

    void dailyTotalsFindsOnlyDaysThatWereAdded() {
        TDailyTotals totals;
        // Find returns null until a day has been added.
        QVERIFY(totals.Find(5) == nullptr);
        TDailyTotal& fifth = totals.Add(5);
        QCOMPARE(fifth.day, 5);
        QCOMPARE(fifth.income, Money());
        QCOMPARE(fifth.expenses, Money());
        QCOMPARE(fifth.refunds, Money());
        fifth.expenses += Money::fromDouble(12.5);
        // Adding days 6 to 31 makes 27 items in all. The reference taken for day 5 must still
        // point to the same item after these additions.
        for (int day = 6; day <= 31; ++day)
            totals.Add(day);
        // An item handed out earlier is still the one Find gives after many more were added.
        QCOMPARE(totals.Find(5), &fifth);
        QCOMPARE(totals.Find(5)->expenses, Money::fromDouble(12.5));
        QVERIFY(totals.Find(4) == nullptr);
        QCOMPARE(totals.Count(), 27);
        // Items keep the order in which they were added, so index 1 is day 6.
        QCOMPARE(totals.Items(1).day, 6);
        totals.Clear();
        QVERIFY(totals.Find(5) == nullptr);
    }

    void dailyTotalsFindGivesTheFirstOfTwoItemsForADay() {
        TDailyTotals totals;
        TDailyTotal& first = totals.Add(3);
        // Adding the same day twice makes two items, and Find returns the first one.
        totals.Add(3).income = Money::fromDouble(1.0);
        QCOMPARE(totals.Find(3), &first);
    }

    void importPatternsAddMakesAnUnstoredPatternOfTypeOne() {
        TCategoryImportPatterns patterns;
        TCategoryImportPattern& first = patterns.Add();
        first.pattern = QStringLiteral("SHOP");
        // Each Add returns a new pattern with cilid 0, type 1 and no category, and earlier
        // patterns keep their edits.
        const TCategoryImportPattern& second = patterns.Add();
        QCOMPARE(second.cilid, 0);
        QCOMPARE(second.patterntype, quint8(1));
        QCOMPARE(second.pattern, QString());
        QCOMPARE(second.catid, 0);
        QCOMPARE(patterns.Count(), 2);
        QCOMPARE(patterns.Items(0).pattern, QStringLiteral("SHOP"));
    }

    void transactionListChecksNewItemsAndSelectsAll() {
        TTransactionList list;
        auto occurrence = std::make_unique<TTransaction>();
        occurrence->atid = 4;
        // The list takes ownership through the unique_ptr, and every new item starts checked.
        list.Add(std::move(occurrence));
        list.Add(std::make_unique<TTransaction>());
        QCOMPARE(list.Count(), 2);
        QVERIFY(list.Item(0).checked);
        QCOMPARE(list.Item(0).transaction->atid, 4);
        list.SelectAll(false);
        QVERIFY(!list.Item(0).checked && !list.Item(1).checked);
        // checked is a plain field on each item, so one item can be set alone without touching the
        // other.
        list.Item(1).checked = true;
        QVERIFY(!list.Item(0).checked && list.Item(1).checked);
        list.SelectAll(true);
        QVERIFY(list.Item(0).checked && list.Item(1).checked);
        list.Clear();
        QCOMPARE(list.Count(), 0);
    }
};

// The generated main runs without a GUI application, and the .moc include is needed for the
// Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
