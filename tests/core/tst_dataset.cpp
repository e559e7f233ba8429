/*
 * Exercises Dataset, an item model over rows of named, typed fields. It keeps a current-row cursor
 * and supports an optional filter, multi-key stable sorting, bookmarks, suspension of change
 * signals, SQL statements with named parameters and master-detail linking. In-memory tests wrap
 * the dataset in CheckedDataset, so QAbstractItemModelTester validates every model signal it
 * emits. Database tests share one SQLite file that is created once in a temporary directory and
 * reset to four sample transactions before each test function. The seven-row sample from
 * fillSample has names that differ only in letter case and repeated dates and amounts, so case
 * handling, null placement and tie order all show in the expected tid lists.
 */
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "model/Money.h"

#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// Seven fields in column order: tid has no title, so its header falls back to the field name, and
// catid is hidden yet still counts as a column.
QVector<DatasetField> transactionFields() {
    return {
        DatasetField(str("tid"), FieldType::Integer),
        DatasetField(str("tdate"), FieldType::Date, str("Date")),
        DatasetField(str("name"), FieldType::Text, str("Category")),
        DatasetField(str("notes"), FieldType::Text, str("Notes")),
        DatasetField(str("inflow"), FieldType::Money, str("In")),
        DatasetField(str("outflow"), FieldType::Money, str("Out")),
        DatasetField(str("catid"), FieldType::Integer).hidden(),
    };
}

// A dataset whose every model signal is checked by the item model tester for the whole test.
struct CheckedDataset {
    CheckedDataset()
        : tester(&dataset, QAbstractItemModelTester::FailureReportingMode::QtTest) {}
    // Declared before the tester, so the dataset exists when the tester attaches to it and is
    // destroyed after the tester.
    Dataset dataset;
    QAbstractItemModelTester tester;
};

// A null name becomes a null QVariant rather than empty text, which sorting and locate treat as
// null; outflow defaults to null, and catid is never set.
void appendTransaction(Dataset& ds, qint64 tid, const QDate& date, const char* name, const char* notes,
                       const QVariant& inflow, const QVariant& outflow = QVariant()) {
    ds.appendRow(QVariantMap{{str("tid"), tid},
                             {str("tdate"), date},
                             {str("name"), name ? QVariant(str(name)) : QVariant()},
                             {str("notes"), str(notes)},
                             {str("inflow"), inflow},
                             {str("outflow"), outflow}});
}

// Seven transactions whose names differ in letter case and whose amounts and dates repeat.
void fillSample(Dataset& ds) {
    ds.setFields(transactionFields());
    // Sample by tid: 1 apple/fruit out 12.5; 2 Zebra/zoo in 100; 3 banana/fruit out 3.2; 4
    // Apple/pie out 12.5; 5 null/no category in 7; 6 apple/cider out 1.0; 7 Zebra/stripes in 100.
    // Inflow 0.0 is a value, not null.
    appendTransaction(ds, 1, QDate(2024, 3, 5), "apple", "fruit", 0.0, 12.5);
    appendTransaction(ds, 2, QDate(2024, 3, 1), "Zebra", "zoo", 100.0);
    appendTransaction(ds, 3, QDate(2024, 3, 5), "banana", "fruit", 0.0, 3.2);
    appendTransaction(ds, 4, QDate(2024, 3, 2), "Apple", "pie", 0.0, 12.5);
    appendTransaction(ds, 5, QDate(2024, 3, 9), nullptr, "no category", 7.0);
    appendTransaction(ds, 6, QDate(2024, 3, 2), "apple", "cider", 0.0, 1.0);
    appendTransaction(ds, 7, QDate(2024, 3, 5), "Zebra", "stripes", 100.0);
}

// Walks the rows the model shows, so filtering and sorting are reflected, and reads by row number
// without moving the cursor.
QList<qint64> visibleTids(const Dataset& ds) {
    QList<qint64> tids;
    for (int row = 0; row < ds.rowCount(); ++row)
        tids.append(ds.value(row, str("tid")).toLongLong());
    return tids;
}

// value() without a row reads from the current row.
qint64 currentTid(const Dataset& ds) {
    return ds.value(str("tid")).toLongLong();
}

// "name,-inflow": fields in order, a leading '-' for descending.
QVector<Dataset::SortKey> parseKeys(const QString& text) {
    QVector<Dataset::SortKey> keys;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const bool descending = part.startsWith(QLatin1Char('-'));
        keys.append(Dataset::SortKey{descending ? part.mid(1) : part, descending});
    }
    return keys;
}

// Receives a source row number, so it reads sourceValue; in the sample it accepts tids 1 and 3.
bool notesContainFruit(const Dataset& ds, int sourceRow) {
    return ds.sourceValue(sourceRow, str("notes")).toString().contains(str("fruit"));
}

} // namespace

class TestDataset : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void displayTexts_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* name, const char* field, const QVariant& value, const char* text) {
            QTest::newRow(name) << str(field) << value << str(text);
        };
        row("money has group separators and two decimals", "inflow", 1234.5, "1,234.50");
        // Money keeps four decimal places (fromUnits(123456) equals 12.3456 below), so 10050 units
        // is 1.0050 and rounds to 1.01.
        row("money rounds half a cent away from zero", "inflow", QVariant::fromValue(Money::fromUnits(10050)), "1.01");
        row("negative money has a minus sign", "outflow", -0.5, "-0.50");
        row("zero money shows empty", "inflow", 0.0, "");
        row("null money shows empty", "inflow", QVariant(), "");
        row("a date shows in the short format", "tdate", QDate(2024, 3, 5), "3/5/2024");
        row("a date-time shows its day", "tdate", QDateTime(QDate(2024, 3, 5), QTime(14, 0)), "3/5/2024");
        row("an integer has no group separators", "tid", 123456, "123456");
        row("text shows as it is", "notes", str("Rent"), "Rent");
    }
    void displayTexts() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        ds.setFields(transactionFields());
        // appendRow returns the new row's index, 0 here; every field not in the map stays unset.
        QCOMPARE(ds.appendRow(QVariantMap{{field, value}}), 0);
        const QModelIndex cell = ds.index(0, ds.fieldIndex(field));
        QCOMPARE(ds.data(cell, Qt::DisplayRole).toString(), text);
        QCOMPARE(ds.displayText(0, field), text);
    }

    void valuesKeepTheirKindAndHandlersShape() {
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        QVector<DatasetField> fields = transactionFields();
        // The text handler gets the dataset, the row and the raw value, so it can mix in other
        // fields: "Food" in the row with tid 9 shows as "Food#9".
        fields[2].text([](const Dataset& d, int row, const QVariant& value) {
            return value.toString() + QLatin1Char('#') + d.value(row, str("tid")).toString();
        });
        ds.setFields(fields);
        appendTransaction(ds, 9, QDate(2024, 1, 31), "Food", "lunch", 0.0, 12.3456);

        // Field lookup ignores letter case; an unknown name gives -1.
        QCOMPARE(ds.fieldIndex(str("OUTFLOW")), 5);
        QCOMPARE(ds.fieldIndex(str("reference")), -1);
        const QVariant outflow = ds.value(0, str("Outflow"));
        QCOMPARE(outflow.metaType(), QMetaType::fromType<Money>());
        // The double 12.3456 was converted to Money when appended, so edit role and value() both
        // give exactly 123456 units.
        QCOMPARE(outflow.value<Money>(), Money::fromUnits(123456));
        QCOMPARE(ds.data(ds.index(0, 5), Qt::EditRole).value<Money>(), Money::fromUnits(123456));
        QCOMPARE(ds.value(0, str("tid")).metaType(), QMetaType::fromType<qint64>());
        QCOMPARE(ds.value(0, str("reference")), QVariant());
        QCOMPARE(ds.data(ds.index(0, 2)).toString(), str("Food#9"));
        QCOMPARE(ds.headerData(2, Qt::Horizontal).toString(), str("Category"));
        QCOMPARE(ds.headerData(0, Qt::Horizontal).toString(), str("tid"));
        // UserRole gives the field name while the display role gives the title.
        QCOMPARE(ds.headerData(2, Qt::Horizontal, Qt::UserRole).toString(), str("name"));
        QCOMPARE(ds.columnCount(), 7); // the hidden catid is still a column
        QVERIFY(!ds.field(6).visible);
        QCOMPARE(Qt::Alignment(ds.data(ds.index(0, 5), Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);

        QSignalSpy changed(&ds, &QAbstractItemModel::dataChanged);
        // Without a row, setValue writes to the current row, here the only row.
        QVERIFY(ds.setValue(str("NOTES"), str("dinner")));
        QVERIFY(ds.setValue(0, str("tdate"), QDateTime(QDate(2024, 2, 1), QTime(23, 59))));
        // An unknown field and an out-of-range row both return false and emit nothing, so only the
        // two writes above produce dataChanged.
        QVERIFY(!ds.setValue(0, str("reference"), str("x")));
        QVERIFY(!ds.setValue(1, str("notes"), str("x")));
        QCOMPARE(changed.count(), 2);
        // The first signal covers just the notes cell of row 0.
        QCOMPARE(changed.at(0).at(0).toModelIndex(), ds.index(0, 3));
        QCOMPARE(ds.value(str("notes")).toString(), str("dinner"));
        QCOMPARE(ds.value(0, str("tdate")), QVariant(QDate(2024, 2, 1)));
    }

    void cursorWalksAndStopsAtTheEnd() {
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        ds.setFields(transactionFields());
        QCOMPARE(ds.currentRow(), -1);
        QVERIFY(ds.eof());
        QVERIFY(ds.hasNoRows());
        QVERIFY(!ds.first());

        fillSample(ds);
        QSignalSpy moved(&ds, &Dataset::currentRowChanged);
        // Each appended row becomes current, so after the seven appends the cursor is on row 6.
        QCOMPARE(ds.currentRow(), 6); // an appended row becomes current
        // Out of range: returns false and leaves the cursor where it was, so the spy records only
        // the move by first() to row 0.
        QVERIFY(!ds.setCurrentRow(7));
        QVERIFY(ds.first());
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.takeFirst().at(0).toInt(), 0);

        QList<qint64> walked;
        // At the last row next() fails and sets eof without moving, which ends the loop with the
        // cursor still on the last row.
        for (ds.first(); !ds.eof(); ds.next())
            walked.append(currentTid(ds));
        QCOMPARE(walked, (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(ds.currentRow(), 6); // next() at the end stays on the last row

        // What a neighbour lookup does before the current row goes away: the next row, else the one before.
        QVERIFY(ds.prior());
        QVERIFY(!ds.eof());
        QVERIFY(ds.next());
        QVERIFY(!ds.next());
        QVERIFY(ds.eof());
        QVERIFY(ds.prior());
        QCOMPARE(currentTid(ds), qint64(6));
        QVERIFY(ds.first());
        // prior() on the first row fails and stays on row 0.
        QVERIFY(!ds.prior());
        QCOMPARE(ds.currentRow(), 0);
    }

    void removingRowsMovesTheCursorToTheNeighbour() {
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        fillSample(ds);
        QVERIFY(ds.setCurrentRow(2));
        // The removed row's successor, tid 4, slides into row 2 and becomes current.
        QVERIFY(ds.removeRowAt(2));
        QCOMPARE(currentTid(ds), qint64(4));
        // Removing a row above the cursor keeps the same record current; its row number drops from
        // 2 to 1.
        QVERIFY(ds.removeRowAt(0));
        QCOMPARE(currentTid(ds), qint64(4));
        QCOMPARE(ds.currentRow(), 1);
        QVERIFY(ds.last());
        // The last row has no successor, so the cursor falls back to the row before it, tid 6.
        QVERIFY(ds.removeRowAt(ds.currentRow()));
        QCOMPARE(currentTid(ds), qint64(6));
        QCOMPARE(visibleTids(ds), (QList<qint64>{2, 4, 5, 6}));
        // Only four rows are left, numbered 0 to 3.
        QVERIFY(!ds.removeRowAt(4));
        ds.removeAllRows();
        QCOMPARE(ds.rowCount(), 0);
        QCOMPARE(ds.currentRow(), -1);
        QVERIFY(ds.isOpen());
    }

    void filterShowsAcceptedRowsAndMovesToTheFirst() {
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        fillSample(ds);
        ds.setFilter(notesContainFruit);
        // setFilter alone changes nothing; the predicate only applies once filtering is switched
        // on.
        QCOMPARE(ds.rowCount(), 7); // a filter counts only while filtering is on
        QVERIFY(ds.setCurrentRow(5));

        QSignalSpy reset(&ds, &Dataset::dataReset);
        // Switching filtering on resets the data once and moves the cursor to the first visible
        // row, even though it was on row 5 before.
        ds.setFiltered(true);
        QCOMPARE(visibleTids(ds), (QList<qint64>{1, 3}));
        QCOMPARE(ds.currentRow(), 0);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(ds.sourceRowCount(), 7);

        QVERIFY(ds.setCurrentRow(1));
        ds.setFiltered(true); // no switch, no move
        QCOMPARE(ds.currentRow(), 1);
        // Switching off shows all seven rows again and also puts the cursor on row 0.
        ds.setFiltered(false);
        QCOMPARE(ds.rowCount(), 7);
        QCOMPARE(ds.currentRow(), 0);

        ds.setFiltered(true);
        // Each append is tested against the filter: tid 8 ("more fruit") shows, while tid 9
        // ("bread") is kept in the source but hidden, leaving the cursor on tid 8.
        appendTransaction(ds, 8, QDate(2024, 3, 6), "apple", "more fruit", 1.0);
        appendTransaction(ds, 9, QDate(2024, 3, 6), "apple", "bread", 1.0);
        QCOMPARE(visibleTids(ds), (QList<qint64>{1, 3, 8}));
        QCOMPARE(currentTid(ds), qint64(8));

        // An edit is filtered again only when asked; the cursor keeps its record.
        QVERIFY(ds.setValue(0, str("notes"), str("cake")));
        QCOMPARE(ds.rowCount(), 3);
        ds.refilter();
        // refilter drops tid 1, whose notes no longer contain "fruit"; tid 8 stays current, now on
        // row 1.
        QCOMPARE(visibleTids(ds), (QList<qint64>{3, 8}));
        QCOMPARE(currentTid(ds), qint64(8));

        // With filtering already on, a new predicate applies at once; only tid 5 has a null name.
        ds.setFilter([](const Dataset& d, int sourceRow) { return d.sourceValue(sourceRow, str("name")).isNull(); });
        QCOMPARE(visibleTids(ds), (QList<qint64>{5}));
        // When every row is rejected the cursor has nowhere to go: row -1 and eof.
        ds.setFilter([](const Dataset&, int) { return false; });
        QVERIFY(ds.hasNoRows());
        QCOMPARE(ds.currentRow(), -1);
        QVERIFY(ds.eof());
    }

    void sortOrders_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QList<qint64>>("order");
        const auto row = [](const char* name, const char* keys, bool caseSensitive, QList<qint64> order) {
            QTest::newRow(name) << str(keys) << caseSensitive << order;
        };
        // Case-sensitive ascending: null first (5), then capitals before small letters (Apple 4,
        // Zebra 2 and 7, apple 1 and 6, banana 3), with equal names kept in entry order.
        row("by case, capitals come before small letters", "name", true, {5, 4, 2, 7, 1, 6, 3});
        row("without case, equal names keep their entry order", "name", false, {5, 1, 4, 6, 3, 2, 7});
        // Descending reverses the values but not the tie order (1 before 6, 2 before 7), and the
        // null name goes last.
        row("descending text puts null last", "-name", true, {3, 1, 6, 2, 7, 4, 5});
        // Outflow is null for tids 2, 5 and 7, so they come first; then 1.0 (6), 3.2 (3) and 12.5
        // (1 before 4).
        row("money by value, null first, ties in entry order", "outflow", false, {2, 5, 7, 6, 3, 1, 4});
        // For 3/5 the outflows are 12.5 (1), 3.2 (3) and null (7); descending puts the null after
        // them.
        row("dates then amounts descending", "tdate,-outflow", false, {2, 4, 6, 1, 3, 7, 5});
        // The second key only breaks ties: tids 1 and 3 share "fruit" and are ordered apple before
        // banana.
        row("two text keys", "notes,name", true, {6, 1, 3, 5, 4, 7, 2});
        // The unknown key is dropped from ordering, so this sorts by inflow descending: 100 (2,
        // 7), 7 (5), then the zeros in entry order.
        row("a key naming no field is skipped", "nothing,-inflow", false, {2, 7, 5, 1, 3, 4, 6});
    }
    void sortOrders() {
        QFETCH(QString, keys);
        QFETCH(bool, caseSensitive);
        QFETCH(QList<qint64>, order);
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        fillSample(ds);
        const Qt::CaseSensitivity textCase = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        ds.sortBy(parseKeys(keys), textCase);
        QCOMPARE(visibleTids(ds), order);
        // sortKeys reports the keys exactly as given, including any that name no field.
        QCOMPARE(ds.sortKeys(), parseKeys(keys));
        QCOMPARE(ds.sortCaseSensitivity(), textCase);
    }

    void sortIsStableOverManyRows() {
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        ds.setFields(transactionFields());
        const char* names[] = {"b", "a", "B", "A", "c"};
        for (qint64 tid = 1; tid <= 200; ++tid)
            appendTransaction(ds, tid, QDate(2024, 3, 1), names[(tid * 7) % 5], "", 1.0);
        ds.sortBy({{str("name"), false}}, Qt::CaseInsensitive);
        for (int row = 1; row < ds.rowCount(); ++row) {
            const QString before = ds.value(row - 1, str("name")).toString().toLower();
            const QString here = ds.value(row, str("name")).toString().toLower();
            QVERIFY(before <= here);
            if (before == here)
                QVERIFY(ds.value(row - 1, str("tid")).toLongLong() < ds.value(row, str("tid")).toLongLong());
        }
    }

    void sortKeepsTheCursorOnItsRecord() {
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        fillSample(ds);
        QVERIFY(ds.locate(str("tid"), 3));
        QSignalSpy moved(&ds, &Dataset::currentRowChanged);
        QSignalSpy layout(&ds, &QAbstractItemModel::layoutChanged);
        // A persistent index on tid 3's notes cell, used below to check that layout changes move
        // it with its record.
        const QPersistentModelIndex held = ds.index(2, 3); // tid 3's notes

        // Descending without case: Zebra (2, 7), banana (3), apple (1, 4, 6), null (5). tid 3
        // stays on row 2, so only layoutChanged fires.
        ds.sort(ds.fieldIndex(str("name")), Qt::DescendingOrder); // header sorting: without case
        QCOMPARE(visibleTids(ds), (QList<qint64>{2, 7, 3, 1, 4, 6, 5}));
        QCOMPARE(currentTid(ds), qint64(3));
        QCOMPARE(ds.currentRow(), 2);
        QCOMPARE(moved.count(), 0); // same row, same record
        QCOMPARE(layout.count(), 1);

        ds.sort(ds.fieldIndex(str("tid")), Qt::AscendingOrder);
        QCOMPARE(ds.currentRow(), 2);
        // Inflow descending puts tid 3 among the zeros on row 4; the cursor follows its record,
        // which now counts as a move, and the persistent index follows too.
        ds.sort(ds.fieldIndex(str("inflow")), Qt::DescendingOrder);
        QCOMPARE(visibleTids(ds), (QList<qint64>{2, 7, 5, 1, 3, 4, 6}));
        QCOMPARE(currentTid(ds), qint64(3));
        QCOMPARE(ds.currentRow(), 4);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(held.row(), 4);
        QCOMPARE(held.data().toString(), str("fruit"));
        // Header sorting records a single key for the clicked column.
        QCOMPARE(ds.sortKeys(), (QVector<Dataset::SortKey>{{str("inflow"), true}}));

        appendTransaction(ds, 8, QDate(2024, 1, 1), "a", "appended", 1000.0);
        QCOMPARE(visibleTids(ds).last(), qint64(8)); // a sort is not kept up by appending
    }

    void locateFindsTheFirstVisibleMatch_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("tid"); // 0: not found
        QTest::newRow("an integer given as int") << str("tid") << QVariant(4) << qint64(4);
        // The field name matches regardless of case, and the text "6" matches the integer tid.
        QTest::newRow("an integer given as text") << str("TID") << QVariant(str("6")) << qint64(6);
        // A double matches the Money outflow; tids 1 and 4 both have 12.5, and the first row wins.
        QTest::newRow("an amount given as double") << str("outflow") << QVariant(12.5) << qint64(1);
        QTest::newRow("a day") << str("tdate") << QVariant(QDate(2024, 3, 2)) << qint64(4);
        QTest::newRow("text is matched by case") << str("name") << QVariant(str("Apple")) << qint64(4);
        QTest::newRow("null finds the row without category") << str("name") << QVariant() << qint64(5);
        QTest::newRow("a missing value") << str("tid") << QVariant(99) << qint64(0);
        QTest::newRow("text of another case is missing") << str("name") << QVariant(str("ZEBRA")) << qint64(0);
        QTest::newRow("an unknown field") << str("reference") << QVariant(str("x")) << qint64(0);
    }
    void locateFindsTheFirstVisibleMatch() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(qint64, tid);
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        fillSample(ds);
        // The cursor starts on tid 7, so a failed search shows it left in place while a found
        // match is still the first row, before it.
        QVERIFY(ds.setCurrentRow(6));
        QCOMPARE(ds.locate(field, value), tid != 0);
        QCOMPARE(currentTid(ds), tid != 0 ? tid : qint64(7));
    }

    void locateSkipsHiddenRows() {
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        fillSample(ds);
        ds.setFilter(notesContainFruit);
        ds.setFiltered(true);
        // tid 2 is hidden by the filter, so locate does not find it.
        QVERIFY(!ds.locate(str("tid"), 2));
        // tids 1, 3 and 7 fall on 3/5, but only 1 and 3 are visible, so the first visible one is
        // taken.
        QVERIFY(ds.locate(str("tdate"), QDate(2024, 3, 5)));
        QCOMPARE(currentTid(ds), qint64(1));
        QVERIFY(ds.locate(str("outflow"), 3.2));
        QCOMPARE(ds.currentRow(), 1);
    }

    void bookmarksSurviveSortAndFilter() {
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        QVERIFY(!ds.bookmark().isSet());
        fillSample(ds);
        QVERIFY(ds.locate(str("tid"), 6));
        // The bookmark names the record, not a row number, so it still resolves after rows are
        // reordered.
        const Dataset::Bookmark mark = ds.bookmark();
        QVERIFY(mark.isSet());

        ds.sortBy({{str("notes"), false}}, Qt::CaseSensitive);
        ds.first();
        QVERIFY(ds.gotoBookmark(mark));
        QCOMPARE(currentTid(ds), qint64(6));
        QCOMPARE(ds.currentRow(), 0);

        ds.setFilter(notesContainFruit);
        ds.setFiltered(true);
        // Once filtering is on, the cursor is on the first visible row, tid 1 (the "cider" row is
        // hidden). The hidden record has no row, and the failed goto leaves the cursor there.
        QCOMPARE(ds.rowOf(mark), -1);
        QVERIFY(!ds.gotoBookmark(mark));
        QCOMPARE(currentTid(ds), qint64(1));
        ds.setFiltered(false);
        QVERIFY(ds.gotoBookmark(mark));
        QCOMPARE(currentTid(ds), qint64(6));

        // After its record is removed, the bookmark no longer resolves, even with rows left.
        QVERIFY(ds.removeRowAt(ds.currentRow()));
        QVERIFY(!ds.gotoBookmark(mark));
        ds.removeAllRows();
        QVERIFY(!ds.gotoBookmark(mark));
    }

    void suspendedChangesGiveOneReset() {
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        fillSample(ds);
        ds.first();
        QSignalSpy resets(&ds, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&ds, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&ds, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&ds, &QAbstractItemModel::dataChanged);
        QSignalSpy layout(&ds, &QAbstractItemModel::layoutChanged);
        QSignalSpy moved(&ds, &Dataset::currentRowChanged);
        QSignalSpy dataResets(&ds, &Dataset::dataReset);

        // suspend() plus the nested suspender make two levels; the inner scope's end only drops
        // one, so the dataset is still suspended afterwards.
        ds.suspend();
        {
            DatasetSuspender inner(ds);
            appendTransaction(ds, 8, QDate(2024, 3, 3), "fig", "fruit", 2.0);
            // This writes by row number to row 0, tid 1, even though the appended row is current;
            // replacing "fruit" is what later filters tid 1 out.
            QVERIFY(ds.setValue(0, str("notes"), str("changed")));
            QVERIFY(ds.removeRowAt(1));
            ds.sortBy({{str("tdate"), true}});
            for (ds.first(); !ds.eof(); ds.next()) {
            }
            ds.setFilter(notesContainFruit);
            ds.setFiltered(true);
            ds.locate(str("tid"), 8);
        }
        QVERIFY(ds.isSuspended());
        QCOMPARE(resets.count() + inserted.count() + removed.count() + changed.count() + layout.count(), 0);
        QCOMPARE(moved.count(), 0);
        ds.resume();
        QVERIFY(!ds.isSuspended());
        // Everything done while suspended is reported as one model reset, one data reset and one
        // cursor move carrying the final row. Of tids 3 and 8, the only rows left with "fruit",
        // the date-descending sort puts 3/5 before 3/3.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(dataResets.count(), 1);
        QCOMPARE(inserted.count() + removed.count() + changed.count() + layout.count(), 0);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).toInt(), ds.currentRow());
        QCOMPARE(visibleTids(ds), (QList<qint64>{3, 8}));
        QCOMPARE(currentTid(ds), qint64(8));

        // Only moving the cursor and coming back changes nothing.
        {
            DatasetSuspender scope(ds);
            ds.first();
            ds.last();
        }
        QCOMPARE(resets.count(), 1);
        QCOMPARE(moved.count(), 1);
        // Suspension nests as a count; a resume with nothing to match leaves the count alone and
        // emits nothing.
        ds.resume(); // an unmatched resume is ignored
        QCOMPARE(resets.count(), 1);
    }

    void suspenderResumesWhenAnExceptionLeaves() {
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        fillSample(ds);
        QSignalSpy resets(&ds, &QAbstractItemModel::modelReset);
        try {
            // The suspender's destructor runs while the exception unwinds, so the dataset resumes
            // and reports the removal as one reset.
            DatasetSuspender scope(ds);
            ds.removeAllRows();
            throw std::runtime_error("failed");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!ds.isSuspended());
        QCOMPARE(resets.count(), 1);
        QCOMPARE(ds.rowCount(), 0);
    }

    void queryReadsRowsByFieldName() {
        QVERIFY(m_dir.isValid());
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        QVector<DatasetField> fields = transactionFields();
        // The statement returns no such column, so the field stays null in every row.
        fields.append(DatasetField(str("reference"), FieldType::Text)); // no such column: stays null
        fields.append(DatasetField(str("hold"), FieldType::Float));
        ds.setFields(fields);
        // A carriage return and line feed sit inside the statement text before the order clause.
        ds.setQuery(m_db.get(), str("select t.*, c.name, 0.5 as hold from transactions t left join categories c "
                                    "on c.catid=t.catid where tdate >= :from_date and tdate < :to_date\r\n"
                                    "order by tdate, tid"));
        // setQuery does not read any rows; open() must be called.
        QVERIFY(!ds.isOpen());
        QVERIFY(ds.setParameter(str("from_date"), QDate(2024, 3, 1)));
        // A parameter may be named with or without its leading colon.
        QVERIFY(ds.setParameter(str(":to_date"), QDate(2024, 5, 1)));
        ds.open();
        QVERIFY(ds.isOpen());
        // Dates from 3/1 to before 5/1 include all four sample rows, ordered by date: 2 (3/1), 1
        // (3/5), 3 (3/9), 4 (4/2).
        QCOMPARE(visibleTids(ds), (QList<qint64>{2, 1, 3, 4}));
        QCOMPARE(ds.currentRow(), 0);
        QCOMPARE(ds.value(0, str("tdate")), QVariant(QDate(2024, 3, 1)));
        QCOMPARE(ds.value(0, str("name")).toString(), str("Salary"));
        QCOMPARE(ds.value(1, str("outflow")).value<Money>(), Money::fromUnits(125050));
        // 125050 units is 12.5050, which displays rounded to 12.51.
        QCOMPARE(ds.displayText(1, str("outflow")), str("12.51"));
        QCOMPARE(ds.value(2, str("name")).toString(), str("Food"));
        QCOMPARE(ds.value(2, str("notes")), QVariant());
        // tid 4 points to category 9, so the left join gives a null name.
        QCOMPARE(ds.value(3, str("name")), QVariant()); // no such category
        QCOMPARE(ds.value(1, str("reference")), QVariant());
        QCOMPARE(ds.value(1, str("hold")).toDouble(), 0.5);

        // Changing a parameter does not reread the rows; only requery does, and then only tid 2
        // falls before 3/2.
        QVERIFY(ds.setParameter(str("to_date"), QDate(2024, 3, 2)));
        ds.open(); // already open: nothing happens
        QCOMPARE(ds.rowCount(), 4);
        ds.requery();
        QCOMPARE(visibleTids(ds), (QList<qint64>{2}));
        ds.close();
        QVERIFY(!ds.isOpen());
        QCOMPARE(ds.rowCount(), 0);
    }

    void parametersComeFromTheStatement() {
        Dataset ds;
        ds.setQuery(m_db.get(), str("select ':quoted' as a, \":dq\" as b, [x:y] as c -- :comment\n"
                                    "from transactions where catid = :catid and tdate >= :From_Date /* :no */ "
                                    "and tdate < :to_date and catid <> :catid"));
        // Names inside quotes, brackets, line comments and block comments are skipped. A repeated
        // :catid is listed once, names come in order of first appearance, and each keeps its
        // spelling even though lookup ignores case.
        QCOMPARE(ds.parameterNames(), (QStringList{str("catid"), str("From_Date"), str("to_date")}));
        QVERIFY(ds.hasParameter(str("from_date")));
        QVERIFY(ds.hasParameter(str(":catid")));
        QVERIFY(!ds.hasParameter(str("quoted")));
        QVERIFY(!ds.hasParameter(str("comment")));
        QVERIFY(!ds.hasParameter(str("tdate")));

        QVERIFY(!ds.setParameter(str("tdate"), QDate(2024, 1, 1)));
        QCOMPARE(ds.parameter(str("tdate")), QVariant());
        // setParameter returns true only when the stored value changes: null to null is no change,
        // and neither is int 5 after qint64 5 nor the same date under another letter case.
        QVERIFY(!ds.setParameter(str("catid"), QVariant())); // null to null
        QVERIFY(ds.setParameter(str("catid"), 5));
        QVERIFY(!ds.setParameter(str("catid"), qint64(5)));
        QVERIFY(ds.setParameter(str("catid"), 6));
        QVERIFY(ds.setParameter(str("from_date"), QDate(2024, 3, 1)));
        QVERIFY(!ds.setParameter(str("FROM_DATE"), QDate(2024, 3, 1)));
        QVERIFY(ds.setParameter(str("from_date"), QDate(2024, 3, 2)));
        QVERIFY(ds.setParameter(str("from_date"), QDate()));
        // After an invalid QDate, a null value counts as no change.
        QVERIFY(!ds.setParameter(str("from_date"), QVariant()));
        QCOMPARE(ds.parameter(str("catid")), QVariant(6));

        // A new statement keeps the values of the parameters it still has.
        ds.setQuery(m_db.get(), str("select * from transactions where catid = :catid"));
        QCOMPARE(ds.parameterNames(), QStringList{str("catid")});
        QCOMPARE(ds.parameter(str("catid")), QVariant(6));
    }

    void requeryPicksUpNewRowsAndKeepsTheKey() {
        CheckedDataset checked;
        Dataset& ds = checked.dataset;
        ds.setFields(transactionFields());
        ds.setQuery(m_db.get(), str("select * from transactions order by tdate desc, tid"));
        ds.setKeyField(str("tid"));
        // setKeyField makes a reread keep the current record by its tid.
        ds.requery(); // a closed dataset opens
        QCOMPARE(visibleTids(ds), (QList<qint64>{4, 3, 1, 2}));
        QVERIFY(ds.locate(str("tid"), 1));
        QCOMPARE(ds.currentRow(), 2);

        // Dated 3/20, the new row sorts between tid 4 (4/2) and tid 3 (3/9), pushing tid 1 from
        // row 2 to row 3.
        const qint64 added = insertTransaction(QDate(2024, 3, 20), 1, "new", 0, 50000);
        QSignalSpy moved(&ds, &Dataset::currentRowChanged);
        ds.requery();
        QCOMPARE(ds.rowCount(), 5);
        QCOMPARE(ds.value(1, str("tid")).toLongLong(), added);
        QCOMPARE(currentTid(ds), qint64(1));
        QCOMPARE(ds.currentRow(), 3);
        QCOMPARE(moved.count(), 1);

        // The kept record is gone: the same row number within the new rows.
        deleteTransaction(1);
        deleteTransaction(added);
        ds.requery();
        QCOMPARE(visibleTids(ds), (QList<qint64>{4, 3, 2}));
        QCOMPARE(ds.currentRow(), 2);

        // Without a key field, the same row number.
        ds.setKeyField(QString());
        ds.first();
        // AUTOINCREMENT never reuses the deleted id, so this row gets added + 1; dated 12/1, it
        // becomes row 0, where the cursor stays.
        insertTransaction(QDate(2024, 12, 1), 1, "latest", 0, 100);
        ds.requery();
        QCOMPARE(ds.currentRow(), 0);
        QCOMPARE(currentTid(ds), added + 1);

        // A sort is applied again after reading.
        ds.sortBy({{str("tid"), false}});
        ds.requery();
        QCOMPARE(visibleTids(ds), (QList<qint64>{2, 3, 4, added + 1}));
    }

    void detailFollowsTheMastersCursor() {
        CheckedDataset masterChecked;
        CheckedDataset detailChecked;
        Dataset& master = masterChecked.dataset;
        Dataset& detail = detailChecked.dataset;
        master.setFields({DatasetField(str("catid"), FieldType::Integer), DatasetField(str("name"), FieldType::Text)});
        master.setQuery(m_db.get(), str("select catid, name from categories order by catid"));
        detail.setFields(transactionFields());
        detail.setQuery(m_db.get(), str("select * from transactions where catid = :catid order by tid"));
        detail.setMaster(&master, str("catid"), str("catid"));
        QCOMPARE(detail.parameter(str("catid")), QVariant()); // the master has no row yet
        master.open();
        // Opening the master puts its cursor on row 0, catid 1, which is copied into the detail's
        // parameter.
        QCOMPARE(detail.parameter(str("catid")), QVariant(qint64(1)));
        QVERIFY(!detail.isOpen()); // a closed detail is not opened by its master

        detail.open();
        QCOMPARE(visibleTids(detail), (QList<qint64>{1, 3}));
        QSignalSpy detailResets(&detail, &Dataset::dataReset);
        // Moving the master to catid 2 makes the open detail reread its rows with one data reset,
        // leaving only tid 2.
        QVERIFY(master.next());
        QCOMPARE(visibleTids(detail), (QList<qint64>{2}));
        QCOMPARE(detailResets.count(), 1);
        QVERIFY(master.prior());
        QCOMPARE(visibleTids(detail), (QList<qint64>{1, 3}));
        QCOMPARE(detail.currentRow(), 0);

        // The master reloaded on the same row: the detail reads again and keeps its row.
        detail.last();
        const qint64 added = insertTransaction(QDate(2024, 3, 15), 1, "more", 0, 10000);
        // The master rereads onto the same catid 1 row; the detail rereads too and keeps the
        // cursor on row 1, which still holds tid 3.
        master.requery();
        QCOMPARE(visibleTids(detail), (QList<qint64>{1, 3, added}));
        QCOMPARE(detail.currentRow(), 1);

        // Moving the master while suspended reaches the detail once, at the resume.
        const int resetsBefore = int(detailResets.count());
        {
            DatasetSuspender scope(master);
            // Three moves end on catid 2; the detail updates once, when the suspender's scope
            // ends.
            master.next();
            master.prior();
            master.next();
        }
        QCOMPARE(visibleTids(detail), (QList<qint64>{2}));
        QCOMPARE(int(detailResets.count()), resetsBefore + 1);

        master.close();
        QCOMPARE(detail.parameter(str("catid")), QVariant());
        QVERIFY(detail.hasNoRows());

        // After detaching, opening the master no longer sets the detail's parameter or fills it.
        detail.setMaster(nullptr, QString(), QString());
        master.open();
        QVERIFY(detail.hasNoRows());
    }

    // The database is created once and outlives each test function, since the connection is a
    // member; every test still starts from the same four transactions.
    void init() {
        QVERIFY(m_dir.isValid());
        if (!m_db)
            createDatabase();
        restoreSample();
    }

private:
    void createDatabase() {
        const QString path = m_dir.filePath(str("dataset.tvdb"));
        Connection::createEmpty(path);
        m_db = std::make_unique<Connection>();
        m_db->open(path, QString());
        // AUTOINCREMENT ids start at 1, so Food gets catid 1 and Salary catid 2.
        m_db->execute(str("CREATE TABLE categories (catid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
                          "name TEXT(31), typeid TINYINT)"));
        m_db->execute(str("CREATE TABLE transactions (tid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
                          "tdate DATETIME, notes TEXT(50), inflow MONEY, outflow MONEY, catid INTEGER)"));
        Statement category(*m_db, str("INSERT INTO categories (name, typeid) VALUES (:name, :typeid)"));
        // One prepared insert is rebound and executed for each category.
        for (const auto& [name, typeId] : {std::pair<const char*, int>{"Food", 1}, {"Salary", 2}}) {
            category.bindText(str("name"), str(name));
            category.bindInt(str("typeid"), typeId);
            category.exec();
        }
    }

    // Four transactions: tid 1 and 3 in Food, 2 in Salary, 4 in a category that does not exist.
    void restoreSample() {
        m_db->execute(str("DELETE FROM transactions"));
        // Clearing the sequence row restarts the autoincrement, so the sample transactions get
        // tids 1 to 4 again each time.
        m_db->execute(str("DELETE FROM sqlite_sequence WHERE name = 'transactions'"));
        insertTransaction(QDate(2024, 3, 5), 1, "lunch", 0, 125050);
        insertTransaction(QDate(2024, 3, 1), 2, "March", 25000000, 0);
        insertTransaction(QDate(2024, 3, 9), 1, nullptr, 0, 30000);
        insertTransaction(QDate(2024, 4, 2), 9, "April", 0, 10000);
    }

    // Amounts are in Money units, four decimal places; the return is the new row's autoincrement
    // tid.
    qint64 insertTransaction(const QDate& date, qint64 catid, const char* notes, qint64 inflowUnits,
                             qint64 outflowUnits) {
        Statement insert(*m_db, str("INSERT INTO transactions (tdate, notes, inflow, outflow, catid) "
                                    "VALUES (:tdate, :notes, :inflow, :outflow, :catid)"));
        insert.bindDate(str("tdate"), date);
        // A missing note is bound as SQL NULL rather than empty text, so it reads back as a null
        // value.
        if (notes)
            insert.bindText(str("notes"), str(notes));
        else
            insert.bindNull(str("notes"));
        insert.bindMoney(str("inflow"), Money::fromUnits(inflowUnits));
        insert.bindMoney(str("outflow"), Money::fromUnits(outflowUnits));
        insert.bindInt(str("catid"), catid);
        insert.exec();
        return m_db->lastInsertId();
    }

    void deleteTransaction(qint64 tid) {
        Statement remove(*m_db, str("DELETE FROM transactions WHERE tid = :tid"));
        remove.bindInt(str("tid"), tid);
        remove.exec();
    }

    // One directory serves the whole test object; members are destroyed in reverse order, so the
    // connection below goes before the directory.
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_db;
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
