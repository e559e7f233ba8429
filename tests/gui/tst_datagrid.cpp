/*
 * Drives a DataGrid widget over an in-memory Dataset of six transaction rows through Qt Test. The
 * tests check that the grid's current row and selection follow the dataset, that title clicks, a
 * sort handler and stored settings sort it, and that column widths fit, share spare width and
 * survive a save and restore through SettingsStore. Each test builds a Fixture, which creates the
 * dataset, gives the grid five chosen columns and a category lookup, and shows it before anything
 * is measured. Painting checks grab the viewport as an image and read single pixels. Expected
 * widths are computed from font metrics, so initTestCase pins the application font to 11 pixels
 * before any test runs.
 */
#include "TestSupport.h"
#include "WindowShots.h"

#include "dataset/Dataset.h"
#include "model/Colors.h"
#include "model/Records.h"
#include "settings/SettingsStore.h"
#include "widgets/CategoryMarker.h"
#include "widgets/DataGrid.h"
#include "widgets/DataGridDelegate.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QEnterEvent>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

namespace {

// One transaction as makeTransactions stores it, in the dataset's field order; atid is non-zero
// only on tid 3 (4) and tid 4 (7), and the cell-rule tests expect italics on the atid 4 row.
struct Row {
    int tid;
    QDate tdate;
    QString name;
    int catid;
    int atid;
    double inflow;
    QString notes;
};

// Dates are not in tid order, so sorting by tdate ascending puts tid 2 (1 March) first and
// descending puts tid 3 (9 March) first; two Food and two Salary rows give the name sort ties, and
// tid 6 has catid 0, which the fixture's category lookup does not hold.
const QVector<Row> kRows = {
    {1, QDate(2024, 3, 5), QStringLiteral("Food"), 1, 0, 0.0, QStringLiteral("bread")},
    {2, QDate(2024, 3, 1), QStringLiteral("Salary"), 2, 0, 2500.0, QString()},
    {3, QDate(2024, 3, 9), QStringLiteral("Food"), 1, 4, 0.0, QStringLiteral("weekly market")},
    {4, QDate(2024, 3, 2), QStringLiteral("Rent"), 3, 7, 0.0, QStringLiteral("March")},
    {5, QDate(2024, 3, 7), QStringLiteral("Salary"), 2, 0, 120.5, QStringLiteral("bonus")},
    {6, QDate(2024, 3, 3), QStringLiteral("Fuel"), 0, 0, 0.0, QString()},
};

// Builds a dataset with eight fields but appends seven values per row, so the last field, empty,
// gets no value from the rows; tid, catid and atid have no title and are not among the grid's
// chosen columns.
std::unique_ptr<Dataset> makeTransactions() {
    auto dataset = std::make_unique<Dataset>();
    dataset->setFields({
        DatasetField(QStringLiteral("tid"), FieldType::Integer),
        DatasetField(QStringLiteral("tdate"), FieldType::Date, QStringLiteral("Date")),
        DatasetField(QStringLiteral("name"), FieldType::Text, QStringLiteral("Category")),
        DatasetField(QStringLiteral("catid"), FieldType::Integer),
        DatasetField(QStringLiteral("atid"), FieldType::Integer),
        DatasetField(QStringLiteral("inflow"), FieldType::Money, QStringLiteral("In")),
        DatasetField(QStringLiteral("notes"), FieldType::Text, QStringLiteral("Notes")),
        DatasetField(QStringLiteral("empty"), FieldType::Text),
    });
    // Rows go in kRows order, so before any sort or filter the row index is tid minus one.
    for (const Row& row : kRows)
        dataset->appendRow(QVector<QVariant>{row.tid, row.tdate, row.name, row.catid, row.atid, row.inflow, row.notes});
    // The tests expect the cursor on row 0 afterwards: one Down key press then lands on row 1.
    dataset->first();
    return dataset;
}

// The grid's chosen columns in display order, each with its title and own pixel width; the widths
// add up to 71 + 168 + 55 + 109 + 40 = 443, which decides whether a grid has spare width to share
// among its text columns.
QVector<GridColumn> transactionColumns() {
    return {
        GridColumn{QStringLiteral("tdate"), QStringLiteral("Date"), 71, false, false, {}},
        GridColumn{QStringLiteral("name"), QStringLiteral("Category"), 168, false, false, {}},
        GridColumn{QStringLiteral("inflow"), QStringLiteral("In"), 55, false, false, {}},
        GridColumn{QStringLiteral("notes"), QStringLiteral("Notes"), 109, false, false, {}},
        GridColumn{QStringLiteral("empty"), QStringLiteral(""), 40, false, false, {}},
    };
}

// A grid on its own dataset, shown, with categories 1 (default colours), 2 (coloured) and 3 (text colour only).
struct Fixture {
    // Declared before grid so it is destroyed after it: the grid holds the raw pointer from
    // dataset.get(), and members are destroyed in reverse order of declaration.
    std::unique_ptr<Dataset> dataset = makeTransactions();
    // Keyed by catid; the lookup hands out addresses of mapped values, which std::map keeps in
    // place when other keys are inserted. Like the dataset, it outlives the grid because it is
    // declared first.
    std::map<int, TCategory> categories;
    DataGrid grid;

    // name becomes the grid's object name, which keys its stored layout, alternate colour and
    // sort, so two fixtures with the same name read the same stored settings. The grid is shown
    // and exposed before the constructor returns, so widths and pixels are real.
    explicit Fixture(const QString& name = QStringLiteral("grTransactions")) {
        categories[1] = TCategory{1, QStringLiteral("Food"), 1, clWindowText, clWindow};
        categories[2] = TCategory{2, QStringLiteral("Salary"), 2, 0x000000FFu, 0x00FF8000u}; // red on (0,128,255)
        categories[3] = TCategory{3, QStringLiteral("Rent"), 1, 0x00008000u, clWindow};
        grid.setObjectName(name);
        grid.setDataset(dataset.get());
        grid.setColumns(transactionColumns());
        // A catid missing from the map, such as 0 on tid 6, gives nullptr.
        grid.setCategoryLookup([this](int catid) -> const TCategory* {
            const auto it = categories.find(catid);
            return it == categories.end() ? nullptr : &it->second;
        });
        grid.resize(520, 200);
        grid.show();
        // On failure QVERIFY returns from the constructor and Qt Test records the failure for the
        // running test.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }

    // Reads tid at the grid's current row from the dataset, which holds only while grid rows and
    // dataset rows line up one to one, as the cursor tests check.
    int tidOfGridRow() const { return dataset->value(grid.currentIndex().row(), QStringLiteral("tid")).toInt(); }
    // A grid narrower than its columns: each column shows its own width, none has a share of spare width.
    void narrow() {
        // 120 pixels is far below the 443 pixels the columns need, so widths read afterwards are
        // the columns' own.
        grid.resize(120, 200);
        QCoreApplication::processEvents();
    }
    // Same as narrow for any width; events are processed before the caller reads widths.
    void resize(int width) {
        grid.resize(width, 200);
        QCoreApplication::processEvents();
    }
    // Grid column indexes are the dataset's field indexes, so the hidden tid, catid and atid still
    // take indexes 0, 3 and 4.
    int width(const char* field) const { return grid.columnWidth(column(QLatin1String(field))); }
    // Where the last shown column ends.
    int rightEdge() const {
        // The last entry of visibleFields is the last column in display order, which after a
        // header move need not be the highest field index.
        const int last = column(grid.visibleFields().constLast());
        return grid.horizontalHeader()->sectionViewportPosition(last) + grid.columnWidth(last);
    }
    int column(const QString& field) const { return dataset->fieldIndex(field); }
    // The horizontal middle of the field's title, shifted by dx, at half the header's height;
    // sectionViewportPosition already counts in scrolling and moved sections.
    QPoint titlePoint(const QString& field, int dx = 0) const {
        const QHeaderView* header = grid.horizontalHeader();
        const int section = column(field);
        return QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2 + dx,
                      header->height() / 2);
    }
    void clickTitle(const QString& field, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, modifiers, titlePoint(field));
    }
    // Grabs only the viewport, so image coordinates match visualRect of model indexes.
    QImage render() const { return grid.viewport()->grab().toImage(); }
};

QColor pixel(const QImage& image, const QPoint& point) {
    return image.pixelColor(point);
}

} // namespace

// Slots run in declaration order; each slot with a _data partner runs once for every row the
// partner adds, reading it through QFETCH.
class TestDataGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void showsChosenColumnsWithTitlesAndWidths();
    void passesTheModelTester();

    void cursorFollowsDatasetAfterChange_data();
    void cursorFollowsDatasetAfterChange();
    void keyboardAndMouseMoveTheDatasetOnce();
    void multiSelectKeepsSelectionWhileFollowing();

    void titleClicksSortTheDataset();
    void ctrlClickAddsSortFieldWhenAllowed();
    void sortHandlerReceivesTheFirstField();
    void storedSortItems_data();
    void storedSortItems();
    void layoutAndSortSurviveANewGrid();
    void restoreKeepsValuesOfMissingOrBadEntries();
    void alternateRowColorStoredAndRestored();

    void fittingAnAllEmptyColumnGivesTenPixels();
    void fittingMeasuresTextsAndTheCategoryMarker();
    void doubleClickBesideABorderFitsTheLeftColumn_data();
    void doubleClickBesideABorderFitsTheLeftColumn();
    void textColumnsShareTheWidthLeft_data();
    void textColumnsShareTheWidthLeft();
    void widerNumberColumnTakesFromTheTextColumns();
    void draggedTextColumnFollowsThePointer_data();
    void draggedTextColumnFollowsThePointer();
    void withoutTextColumnsTheLastColumnTakesTheWidthLeft();
    void storedLayoutKeepsTheTextColumnsOwnWidths();
    void sizeHintShowsEveryColumn();
    void amountsShowWholeWhereverTheyAreInTheList();
    void numberTitlesSitOverTheirDigits();

    void markerDrawnOnlyForCategoriesWithColours();
    void textStopsBeforeTheMarker();
    void transactionCellParams();
    void symbolAndButtonFaceColumns();
    void alternateRowsUseTheColourAndReadableText();
    void readableTextColor_data();
    void readableTextColor();
    void rowHeightFollowsTheFont();

    void deleteKeyReleaseEmits();
    void popupMenuAndPointerSignals();
    void scrollOneLine();

    void grabScreenshot();
};

// Runs once before all tests; the 11 pixel font gives every later metric-based expectation the
// same value on each run.
void TestDataGrid::initTestCase() {
    TestSupport::pinEnvironment();
    QFont font = QApplication::font();
    font.setPixelSize(11);
    QApplication::setFont(font);
}

// After narrow the columns show their own widths, so name reads exactly 168; the untitled field
// gives an empty header string and the model reports no item as editable.
void TestDataGrid::showsChosenColumnsWithTitlesAndWidths() {
    Fixture f;
    f.narrow();
    QCOMPARE(f.grid.visibleFields(), (QStringList{"tdate", "name", "inflow", "notes", "empty"}));
    QVERIFY(f.grid.isColumnHidden(f.column(QStringLiteral("tid"))));
    QVERIFY(f.grid.isColumnHidden(f.column(QStringLiteral("catid"))));
    QCOMPARE(f.grid.columnWidth(f.column(QStringLiteral("name"))), 168);
    QCOMPARE(f.grid.model()->headerData(f.column(QStringLiteral("name")), Qt::Horizontal).toString(),
             QStringLiteral("Category"));
    QCOMPARE(f.grid.model()->headerData(f.column(QStringLiteral("empty")), Qt::Horizontal).toString(), QString());
    QVERIFY(!f.grid.model()->flags(f.grid.model()->index(0, 1)).testFlag(Qt::ItemIsEditable));
    QCOMPARE(f.grid.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(f.grid.editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestDataGrid::passesTheModelTester() {
    Fixture f;
    // The tester watches the grid's model for the whole test and fails it on any inconsistent
    // model signal, so each dataset change below must reach the view in a consistent form.
    QAbstractItemModelTester tester(f.grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.dataset->sortBy({{QStringLiteral("tdate"), true}});
    // Keeps rows with catid above 0, which drops tid 6.
    f.dataset->setFilter([](const Dataset& d, int row) { return d.sourceValue(row, "catid").toInt() > 0; });
    f.dataset->setFiltered(true);
    f.dataset->removeRowAt(0);
    // The appended row names only tid and catid; the other fields get no values from it.
    f.dataset->appendRow(QVariantMap{{"tid", 9}, {"catid", 2}});
    f.dataset->removeAllRows();
}

// change picks a branch of the switch in cursorFollowsDatasetAfterChange; expectedTid is the
// record that must be current afterwards, starting from tid 3 on row 2.
void TestDataGrid::cursorFollowsDatasetAfterChange_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("expectedTid");
    QTest::newRow("moving the cursor selects its row") << 0 << 5;
    QTest::newRow("sorting keeps the same record current") << 1 << 3;
    QTest::newRow("switching the filter on goes to the first visible row") << 2 << 2;
    QTest::newRow("a reset after suspended changes shows the new current row") << 3 << 7;
    QTest::newRow("removing the current row moves to the next one") << 4 << 4;
    QTest::newRow("refiltering away the current row goes to the first row") << 5 << 1;
}

void TestDataGrid::cursorFollowsDatasetAfterChange() {
    QFETCH(int, change);
    QFETCH(int, expectedTid);
    Fixture f;
    Dataset& d = *f.dataset;
    d.setCurrentRow(2); // tid 3
    QCOMPARE(f.tidOfGridRow(), 3);
    switch (change) {
    case 0:
        d.setCurrentRow(4);
        break;
    case 1:
        // true asks for descending: dates then run 9, 7, 5, 3, 2, 1 March, and tid 3 stays current
        // though it moves to row 0.
        d.sortBy({{QStringLiteral("tdate"), true}});
        break;
    case 2:
        // Only even tids stay visible, 2, 4 and 6; tid 3 is gone, and the first visible row, tid
        // 2, becomes current.
        d.setFilter([](const Dataset& ds, int row) { return ds.sourceValue(row, "tid").toInt() % 2 == 0; });
        d.setFiltered(true);
        break;
    case 3: {
        // The suspender is destroyed at the end of this block; after that the grid must show the
        // appended tid 7 as the dataset's current record.
        DatasetSuspender suspended(d);
        d.appendRow(QVariantMap{{"tid", 7}, {"name", "Gift"}});
        break;
    }
    case 4:
        // Row 2 is tid 3 itself; tid 4 moves up into row 2 and becomes current.
        d.removeRowAt(2);
        break;
    case 5: {
        // The filter reads hideThree by reference, so setting it to true changes the result
        // without a new filter, and refilter applies it. With tid 3 filtered away the cursor goes
        // to row 0, tid 1, not to the next row as a removal does.
        bool hideThree = false;
        d.setFilter([&hideThree](const Dataset& ds, int row) {
            return !(hideThree && ds.sourceValue(row, "tid").toInt() == 3);
        });
        d.setFiltered(true);
        d.setCurrentRow(2);
        hideThree = true;
        d.refilter();
        break;
    }
    }
    // Whatever the change, the grid's current index and its one selected row must both equal the
    // dataset's current row.
    QCOMPARE(d.value(QStringLiteral("tid")).toInt(), expectedTid);
    QCOMPARE(f.grid.currentIndex().row(), d.currentRow());
    QCOMPARE(f.grid.selectedRows(), QVector<int>{d.currentRow()});
}

// Each input must raise exactly one currentRowChanged, which catches grid and dataset moving each
// other a second time.
void TestDataGrid::keyboardAndMouseMoveTheDatasetOnce() {
    Fixture f;
    QSignalSpy moves(f.dataset.get(), &Dataset::currentRowChanged);
    f.grid.setFocus();
    QTest::keyClick(&f.grid, Qt::Key_Down);
    QCOMPARE(f.dataset->currentRow(), 1);
    QCOMPARE(moves.count(), 1);

    // Aims at the centre of row 4's notes cell so the click lands inside a visible cell.
    const QRect cell = f.grid.visualRect(f.grid.model()->index(4, f.column(QStringLiteral("notes"))));
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(f.dataset->currentRow(), 4);
    QCOMPARE(moves.count(), 2);
    QCOMPARE(f.grid.currentIndex().row(), 4);
}

void TestDataGrid::multiSelectKeepsSelectionWhileFollowing() {
    Fixture f(QStringLiteral("grTransCat"));
    // With multi-select on, a Ctrl+click adds row 3 to the selected row 1 instead of replacing it,
    // and the dataset follows the last clicked row.
    f.grid.setMultiSelect(true);
    const int notes = f.column(QStringLiteral("notes"));
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {},
                      f.grid.visualRect(f.grid.model()->index(1, notes)).center());
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      f.grid.visualRect(f.grid.model()->index(3, notes)).center());
    QCOMPARE(f.grid.selectedRows(), (QVector<int>{1, 3}));
    QCOMPARE(f.dataset->currentRow(), 3);
    f.grid.clearSelection();
    QVERIFY(f.grid.selectedRows().isEmpty());
}

void TestDataGrid::titleClicksSortTheDataset() {
    // The first click sorts ascending, 1 March (tid 2) on top, and a second click on the same
    // title turns it to descending, 9 March (tid 3) on top; the header's sort indicator follows.
    Fixture f(QStringLiteral("grCategories"));
    f.clickTitle(QStringLiteral("tdate"));
    QCOMPARE(f.grid.sortFields(), (QVector<DataGrid::SortField>{{QStringLiteral("tdate"), false}}));
    QCOMPARE(f.dataset->value(0, QStringLiteral("tid")).toInt(), 2);
    QCOMPARE(f.grid.horizontalHeader()->sortIndicatorSection(), f.column(QStringLiteral("tdate")));

    f.clickTitle(QStringLiteral("tdate"));
    QCOMPARE(f.grid.sortFields(), (QVector<DataGrid::SortField>{{QStringLiteral("tdate"), true}}));
    QCOMPARE(f.dataset->value(0, QStringLiteral("tid")).toInt(), 3);
    QCOMPARE(f.grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // Without multi-column sorting a Ctrl+click starts again from the clicked column.
    f.clickTitle(QStringLiteral("name"), Qt::ControlModifier);
    QCOMPARE(f.grid.sortFields(), (QVector<DataGrid::SortField>{{QStringLiteral("name"), false}}));
    // After the re-sort the grid's current index must still match the dataset's current row.
    QCOMPARE(f.grid.currentIndex().row(), f.dataset->currentRow());
}

void TestDataGrid::ctrlClickAddsSortFieldWhenAllowed() {
    Fixture f(QStringLiteral("grSchedule"));
    // With multi-column sorting a Ctrl+click appends a key instead of starting again.
    f.grid.setMultiColumnSort(true);
    f.clickTitle(QStringLiteral("name"));
    f.clickTitle(QStringLiteral("tdate"), Qt::ControlModifier);
    const QVector<DataGrid::SortField> expected{{QStringLiteral("name"), false}, {QStringLiteral("tdate"), false}};
    // Grid and dataset hold the same two keys: name first, with tdate ordering the two Food rows.
    QCOMPARE(f.grid.sortFields(), expected);
    QCOMPARE(f.dataset->sortKeys(), expected);
    QCOMPARE(f.dataset->value(0, QStringLiteral("tid")).toInt(), 1); // Food on the 5th before Food on the 9th
    QCOMPARE(f.dataset->value(1, QStringLiteral("tid")).toInt(), 3);
}

void TestDataGrid::sortHandlerReceivesTheFirstField() {
    Fixture f;
    QStringList calls;
    f.grid.setMultiColumnSort(true);
    // With a handler set, each title click is passed to it as the letter A or D and a field name,
    // and the dataset keeps no sort keys; the Ctrl+click on tdate reaches the handler as tdate
    // ascending, and the indicator moves to tdate.
    f.grid.setSortHandler([&calls](const QString& field, bool descending) {
        calls.append((descending ? QStringLiteral("D") : QStringLiteral("A")) + field);
    });
    f.clickTitle(QStringLiteral("name"));
    f.clickTitle(QStringLiteral("name"));
    f.clickTitle(QStringLiteral("tdate"), Qt::ControlModifier);
    QCOMPARE(calls, (QStringList{"Aname", "Dname", "Atdate"}));
    QVERIFY(f.dataset->sortKeys().isEmpty()); // the handler sorts, not the grid
    QCOMPARE(f.grid.horizontalHeader()->sortIndicatorSection(), f.column(QStringLiteral("tdate")));
}

// Each item's first character picks the direction, D descending and any other ascending, and the
// rest names the field; the name sorts expect tid 1, the first Food row, on top.
void TestDataGrid::storedSortItems_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<int>("firstTid");
    QTest::newRow("D and tdate sorts by date descending") << QStringList{"Dtdate"} << "tdate" << true << 3;
    QTest::newRow("A and name sorts by name ascending") << QStringList{"Aname"} << "name" << false << 1;
    QTest::newRow("any other first character sorts ascending") << QStringList{"Xname"} << "name" << false << 1;
    QTest::newRow("an empty item is ignored") << QStringList{"", "Dtdate"} << "tdate" << true << 3;
}

void TestDataGrid::storedSortItems() {
    QFETCH(QStringList, items);
    QFETCH(QString, field);
    QFETCH(bool, descending);
    QFETCH(int, firstTid);
    QTemporaryDir dir;
    // QTemporaryDir removes its directory, file included, when the test ends, so runs never share
    // stored settings.
    SettingsStore settings(dir.filePath(QStringLiteral("tallyvine.ini")));
    // The key is the grid's object name plus _sort, matching the fixture name below.
    settings.WriteStringList(QStringLiteral("grCategories_sort"), items);

    Fixture f(QStringLiteral("grCategories"));
    f.grid.LoadGridSort(settings);
    QCOMPARE(f.grid.sortFields(), (QVector<DataGrid::SortField>{{field, descending}}));
    QCOMPARE(f.dataset->value(0, QStringLiteral("tid")).toInt(), firstTid);
}

// The first fixture and its store live in an inner block, so both are gone before the same file is
// opened again for a new grid with the same name.
void TestDataGrid::layoutAndSortSurviveANewGrid() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tallyvine.ini"));
    {
        SettingsStore settings(path);
        Fixture f(QStringLiteral("grTransCat"));
        f.grid.setColumnWidth(f.column(QStringLiteral("notes")), 150);
        f.grid.setColumnHidden(f.column(QStringLiteral("inflow")), true);
        QHeaderView* header = f.grid.horizontalHeader();
        // Moves notes to display position 0, so the display order becomes notes, tdate, name,
        // inflow, empty.
        header->moveSection(header->visualIndex(f.column(QStringLiteral("notes"))), 0);
        f.clickTitle(QStringLiteral("tdate"));
        f.clickTitle(QStringLiteral("tdate"));
        // Each field is stored as position,width under prefix\objectName.field; the position
        // counts only the chosen columns, and a hidden column stores width -1, as inflow's 3,-1
        // shows.
        f.grid.saveLayout(settings, QStringLiteral("fmMain"));
        // Stored as the list Dtdate, since the two clicks left tdate descending.
        f.grid.SaveGridSort(settings);
        QCOMPARE(settings.ReadString(QStringLiteral("fmMain\\grTransCat.notes")), QStringLiteral("0,150"));
        QCOMPARE(settings.ReadString(QStringLiteral("fmMain\\grTransCat.inflow")), QStringLiteral("3,-1"));
        QCOMPARE(settings.ReadStringList(QStringLiteral("grTransCat_sort")), QStringList{"Dtdate"});
    }
    SettingsStore settings(path);
    Fixture g(QStringLiteral("grTransCat"));
    // Narrowed first so the widths read afterwards are the columns' own, without any share of
    // spare width.
    g.narrow();
    g.grid.restoreLayout(settings, QStringLiteral("fmMain"));
    g.grid.LoadGridSort(settings);
    QCOMPARE(g.grid.visibleFields(), (QStringList{"notes", "tdate", "name", "empty"}));
    QVERIFY(g.grid.isColumnHidden(g.column(QStringLiteral("inflow"))));
    QCOMPARE(g.grid.columnWidth(g.column(QStringLiteral("notes"))), 150);
    QCOMPARE(g.grid.columnWidth(g.column(QStringLiteral("name"))), 168);
    QCOMPARE(g.grid.sortFields(), (QVector<DataGrid::SortField>{{QStringLiteral("tdate"), true}}));
    QCOMPARE(g.dataset->value(0, QStringLiteral("tid")).toInt(), 3);
}

void TestDataGrid::restoreKeepsValuesOfMissingOrBadEntries() {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("tallyvine.ini")));
    // Each half of position,width is taken on its own: x,90 gives tdate width 90 and keeps its
    // place, 9 moves name and keeps its width, and -5,abc moves notes and keeps 109.
    settings.WriteString(QStringLiteral("fmMain\\grTransactions.tdate"), QStringLiteral("x,90"));
    settings.WriteString(QStringLiteral("fmMain\\grTransactions.name"), QStringLiteral("9"));
    settings.WriteString(QStringLiteral("fmMain\\grTransactions.notes"), QStringLiteral("-5,abc"));
    Fixture f;
    f.narrow();
    f.grid.restoreLayout(settings, QStringLiteral("fmMain"));
    QCOMPARE(f.width("tdate"), 90);
    QCOMPARE(f.width("notes"), 109);
    QCOMPARE(f.width("name"), 168);
    // Positions: tdate keeps 0, name goes to 9 (last), notes to -5 (first); inflow and empty keep theirs.
    QCOMPARE(f.grid.visibleFields(), (QStringList{"notes", "tdate", "inflow", "empty", "name"}));
}

void TestDataGrid::alternateRowColorStoredAndRestored() {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("tallyvine.ini")));
    {
        Fixture f;
        QCOMPARE(f.grid.alternateRowColor(), QColor(204, 255, 204));
        f.grid.setAlternateRowColor(QColor(10, 20, 30));
        // Saved as a dollar sign and eight hex digits; for (10, 20, 30) the digits after 00 read
        // 1E, 14, 0A, blue first and red last.
        f.grid.saveAlternateRowColor(settings, QStringLiteral("fmMain"));
    }
    QCOMPARE(settings.ReadString(QStringLiteral("fmMain\\grTransactions.AlternateRowColor")),
             QStringLiteral("$001E140A"));
    Fixture g;
    g.grid.restoreAlternateRowColor(settings, QStringLiteral("fmMain"));
    QCOMPARE(g.grid.alternateRowColor(), QColor(10, 20, 30));

    // A grid with another object name reads another key, finds nothing and keeps the light green
    // default.
    Fixture other(QStringLiteral("grCategories"));
    other.grid.restoreAlternateRowColor(settings, QStringLiteral("fmMain"));
    QCOMPARE(other.grid.alternateRowColor(), QColor(204, 255, 204));
}

// A column with no text in any row and an empty title fits to 10 pixels; fitColumnToContents
// records it as the fit column, and the width still holds once the grid is too narrow to share
// spare width.
void TestDataGrid::fittingAnAllEmptyColumnGivesTenPixels() {
    Fixture f;
    const int empty = f.column(QStringLiteral("empty"));
    QCOMPARE(f.grid.fittedWidth(empty), 10);
    f.grid.fitColumnToContents(empty);
    QCOMPARE(f.grid.fitColumn(), empty);
    f.narrow();
    QCOMPARE(f.grid.columnWidth(empty), 10);
}

void TestDataGrid::fittingMeasuresTextsAndTheCategoryMarker() {
    Fixture f;
    f.narrow();
    const int name = f.column(QStringLiteral("name"));
    const int notes = f.column(QStringLiteral("notes"));
    const QFontMetrics metrics(f.grid.font());
    // "Salary" is the widest name and its category has colours.
    const int marker = CategoryMarkerSize(QRect(0, 0, f.grid.columnWidth(name), f.grid.rowHeight(0)));
    QVERIFY(marker > 0);
    f.grid.fitColumnToContents(name);
    QCOMPARE(f.grid.columnWidth(name),
             std::max(metrics.horizontalAdvance(QStringLiteral("Salary")), metrics.horizontalAdvance("Category")) +
                 marker + 5); // two pixels either side of the text, and the grid line

    // The notes column after the name column: no marker width; "weekly market" is on a row made from a
    // schedule, so it is measured in italics only when the transactions' cell rules are on.
    f.grid.fitColumnToContents(notes);
    QCOMPARE(f.grid.columnWidth(notes), metrics.horizontalAdvance(QStringLiteral("weekly market")) + 5);
    // With transaction cell rules on, the atid 4 row's notes are measured in italics, so fitting
    // again gives the italic text's width.
    f.grid.setTransactionCellParams(true);
    QFont italic = f.grid.font();
    italic.setItalic(true);
    f.grid.fitColumnToContents(notes);
    QCOMPARE(f.grid.columnWidth(notes), QFontMetrics(italic).horizontalAdvance(QStringLiteral("weekly market")) + 5);
}

// offsetFromRightBorder counts back from the clicked column's right edge when negative and from
// its left edge when positive; both border rows expect the column left of the border, name, to be
// fitted.
void TestDataGrid::doubleClickBesideABorderFitsTheLeftColumn_data() {
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("offsetFromRightBorder");
    QTest::addColumn<QString>("fitted");
    QTest::newRow("just left of the border between name and inflow fits name") << "name" << -3 << "name";
    QTest::newRow("just right of that border fits name") << "inflow" << 2 << "name";
    QTest::newRow("on the first column fits it") << "tdate" << 20 << "tdate";
}

void TestDataGrid::doubleClickBesideABorderFitsTheLeftColumn() {
    QFETCH(QString, clicked);
    QFETCH(int, offsetFromRightBorder);
    QFETCH(QString, fitted);
    Fixture f;
    QHeaderView* header = f.grid.horizontalHeader();
    const int section = f.column(clicked);
    // Offsets count from the clicked column's left edge when positive, from its right edge when negative.
    const int x = offsetFromRightBorder < 0
                      ? header->sectionViewportPosition(section) + header->sectionSize(section) + offsetFromRightBorder
                      : header->sectionViewportPosition(section) + offsetFromRightBorder;
    const int before = f.grid.columnWidth(f.column(fitted));
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    // fitColumn reports which column the double click fitted.
    QCOMPARE(f.grid.fitColumn(), f.column(fitted));
    // The double click's first click sorted by the clicked column, so the width is measured as it is now.
    QVERIFY(f.grid.columnWidth(f.column(fitted)) != before);
    f.narrow();
    // After narrowing the width still equals the grid's fitted width, so the fit is kept as that
    // column's own width.
    QCOMPARE(f.grid.columnWidth(f.column(fitted)), f.grid.fittedWidth(f.column(fitted)));
}

// Spare width exists only when the viewport is wider than the 443 pixels the columns need: 1200
// has some, 300 has none.
void TestDataGrid::textColumnsShareTheWidthLeft_data() {
    QTest::addColumn<int>("gridWidth");
    QTest::newRow("a wide grid") << 1200;
    QTest::newRow("a grid narrower than its columns") << 300;
}

void TestDataGrid::textColumnsShareTheWidthLeft() {
    QFETCH(int, gridWidth);
    Fixture f;
    f.narrow();
    // Date and amount widths are read as their own, to check that resizing leaves number and date
    // columns alone.
    const int date = f.width("tdate");
    const int amount = f.width("inflow");
    f.resize(gridWidth);
    QCOMPARE(f.width("tdate"), date);
    QCOMPARE(f.width("inflow"), amount);
    if (gridWidth > 1000) {
        // The three text columns (name, notes and the untitled one) share the width left equally; the columns
        // end at the grid's right edge.
        const int share = f.width("name") - 168;
        QVERIFY(share > 100);
        // Shares may differ by one pixel where the spare width does not divide by three, as 700
        // spare pixels split into 233, 233 and 234.
        QVERIFY(std::abs(f.width("notes") - 109 - share) <= 1);
        QVERIFY(std::abs(f.width("empty") - 40 - share) <= 1);
        QCOMPARE(f.rightEdge(), f.grid.viewport()->width());
        QCOMPARE(f.grid.horizontalScrollBar()->maximum(), 0);
    } else {
        QCOMPARE(f.width("name"), 168);
        QCOMPARE(f.width("notes"), 109);
        QCOMPARE(f.width("empty"), 40);
        // Too narrow: each text column keeps its own width and the grid scrolls instead.
        QVERIFY(f.grid.horizontalScrollBar()->maximum() > 0);
    }
}

void TestDataGrid::widerNumberColumnTakesFromTheTextColumns() {
    Fixture f;
    f.resize(1200);
    const int name = f.width("name");
    const int notes = f.width("notes");
    const int empty = f.width("empty");
    // Widening inflow by 30 leaves 30 fewer spare pixels; the three text columns give about 10
    // each, within a pixel for rounding, and the columns still end at the viewport's right edge.
    f.grid.setColumnWidth(f.column(QStringLiteral("inflow")), f.width("inflow") + 30);
    QCOMPARE(f.width("name") + f.width("notes") + f.width("empty"), name + notes + empty - 30);
    QVERIFY(std::abs(f.width("name") - (name - 10)) <= 1);
    QVERIFY(std::abs(f.width("notes") - (notes - 10)) <= 1);
    QCOMPARE(f.rightEdge(), f.grid.viewport()->width());
}

void TestDataGrid::draggedTextColumnFollowsThePointer_data() {
    QTest::addColumn<int>("drag");
    QTest::newRow("wider by 40 pixels") << 40;
    QTest::newRow("narrower by 150 pixels, past its share into its own width") << -150;
}

void TestDataGrid::draggedTextColumnFollowsThePointer() {
    QFETCH(int, drag);
    Fixture f;
    f.resize(800);
    const int date = f.width("tdate");
    const int name = f.width("name");
    const int others = f.width("notes") + f.width("empty");
    QHeaderView* header = f.grid.horizontalHeader();
    QWidget* titles = header->viewport();
    // The last pixel of the name section, where a press starts resizing that section.
    const int border = header->sectionViewportPosition(f.column(QStringLiteral("name"))) + name - 1;
    const QPoint from(border, header->height() / 2);
    const QPoint to(border + drag, header->height() / 2);
    QTest::mousePress(titles, Qt::LeftButton, {}, from);
    // A move event with the left button held is sent straight to the header viewport, so the
    // header sees a drag between press and release.
    QMouseEvent move(QEvent::MouseMove, to, titles->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(titles, &move);
    QTest::mouseRelease(titles, Qt::LeftButton, {}, to);
    // The column ends under the pointer; the other text columns give or take the difference, the rest stay.
    QCOMPARE(f.width("name"), name + drag);
    QCOMPARE(f.width("notes") + f.width("empty"), others - drag);
    QCOMPARE(f.width("tdate"), date);
    QCOMPARE(f.rightEdge(), f.grid.viewport()->width());
    // A widened column keeps its new width as its own; a narrowed one gave its share first.
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("tallyvine.ini")));
    f.grid.saveLayout(settings, QStringLiteral("fmMain"));
    // A drag of 40 stores 168 + 40 = 208; a drag of -150 uses up name's share first, so its own
    // width becomes what it shows, name - 150.
    QCOMPARE(settings.ReadString(QStringLiteral("fmMain\\grTransactions.name")),
             QStringLiteral("1,%1").arg(drag > 0 ? 168 + drag : name + drag));
}

void TestDataGrid::withoutTextColumnsTheLastColumnTakesTheWidthLeft() {
    Fixture f;
    f.resize(1200);
    // Hides all three text columns, leaving tdate and inflow; with no text column to share it, the
    // last shown column, inflow, takes the spare width, over 500 pixels in a 1200 pixel grid.
    for (const char* field : {"name", "notes", "empty"})
        f.grid.setColumnHidden(f.column(QLatin1String(field)), true);
    QCoreApplication::processEvents();
    const int amount = f.column(QStringLiteral("inflow"));
    QCOMPARE(f.rightEdge(), f.grid.viewport()->width());
    QVERIFY(f.grid.columnWidth(amount) > 500);
    // A text column shown again takes the spare width; the amount column has its own width back.
    f.grid.setColumnHidden(f.column(QStringLiteral("notes")), false);
    QCoreApplication::processEvents();
    QVERIFY(f.grid.columnWidth(amount) < 100);
    QCOMPARE(f.rightEdge(), f.grid.viewport()->width());
    // Hidden with its share of a wide grid, it kept only its own width.
    f.narrow();
    QCOMPARE(f.width("notes"), 109);
}

void TestDataGrid::storedLayoutKeepsTheTextColumnsOwnWidths() {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("tallyvine.ini")));
    {
        Fixture wide;
        wide.resize(1200);
        // Saved from a 1200 pixel grid where every text column shows more than its own width.
        wide.grid.saveLayout(settings, QStringLiteral("fmMain"));
    }
    // Stored is the width each text column has of its own, not its share: a smaller grid does not scroll for it.
    QCOMPARE(settings.ReadString(QStringLiteral("fmMain\\grTransactions.name")), QStringLiteral("1,168"));
    QCOMPARE(settings.ReadString(QStringLiteral("fmMain\\grTransactions.notes")), QStringLiteral("3,109"));
    QCOMPARE(settings.ReadString(QStringLiteral("fmMain\\grTransactions.empty")), QStringLiteral("4,40"));
    Fixture small;
    small.grid.restoreLayout(settings, QStringLiteral("fmMain"));
    small.narrow();
    QCOMPARE(small.width("name"), 168);
}

void TestDataGrid::sizeHintShowsEveryColumn() {
    Fixture f;
    // The grid is sized to its own size hint before rows are added; 31 more rows bring a vertical
    // scroll bar, and the columns must still show at their own widths with no horizontal
    // scrolling.
    f.resize(f.grid.sizeHint().width());
    f.dataset->appendRow(QVector<QVariant>{99, QDate(2024, 3, 10), QStringLiteral("Food"), 1, 0, 1.0, QString()});
    for (int i = 0; i < 30; ++i)
        f.dataset->appendRow(
            QVector<QVariant>{100 + i, QDate(2024, 3, 10), QStringLiteral("Food"), 1, 0, 1.0, QString()});
    QCoreApplication::processEvents();
    // With a scroll bar for the longer list, every column still shows at its own width.
    QVERIFY(f.grid.verticalScrollBar()->isVisible());
    QCOMPARE(f.width("name"), 168);
    QCOMPARE(f.width("notes"), 109);
    QCOMPARE(f.width("empty"), 40);
    QCOMPARE(f.grid.horizontalScrollBar()->maximum(), 0);
}

void TestDataGrid::amountsShowWholeWhereverTheyAreInTheList() {
    Fixture f;
    const int inflow = f.column(QStringLiteral("inflow"));
    const QFontMetrics metrics(f.grid.font());
    // Many rows, the widest amounts far below the rows in view: a large income and a large refund-like negative.
    for (int i = 0; i < 300; ++i)
        f.dataset->appendRow(
            QVector<QVariant>{100 + i, QDate(2024, 3, 10), QStringLiteral("Food"), 1, 0, 1.0 * i, QString()});
    f.dataset->appendRow(
        QVector<QVariant>{900, QDate(2024, 3, 11), QStringLiteral("Food"), 1, 0, 1450000.0, QString()});
    // The 1,450,000 row is the last of 307, far below the view of a 200 pixel grid, yet the column
    // must already be wide enough for its text with separators and two decimals, plus the same 5
    // pixels fitting uses.
    QVERIFY(f.grid.columnWidth(inflow) >= metrics.horizontalAdvance(QStringLiteral("1,450,000.00")) + 5);
    f.dataset->appendRow(
        QVector<QVariant>{901, QDate(2024, 3, 12), QStringLiteral("Food"), 1, 4, -98765432.1, QString()});
    // The negative amount is on a row made from a schedule, measured in its italics.
    f.grid.setTransactionCellParams(true);
    // Row 0's value changes after cell rules are switched on, and the check then expects room for
    // the atid 4 row's negative amount in italics.
    f.dataset->setValue(0, QStringLiteral("inflow"), 2.0);
    QFont italic = f.grid.font();
    italic.setItalic(true);
    QVERIFY(f.grid.columnWidth(inflow) >= QFontMetrics(italic).horizontalAdvance(QStringLiteral("-98,765,432.10")) + 5);
    // A smaller list never narrows the column again.
    const int wide = f.grid.columnWidth(inflow);
    f.dataset->removeRowAt(f.dataset->rowCount() - 1);
    QCOMPARE(f.grid.columnWidth(inflow), wide);
}

void TestDataGrid::numberTitlesSitOverTheirDigits() {
    Fixture f;
    // Reads the title's alignment role and keeps only the horizontal part, dropping any vertical
    // flag in it.
    const auto titleAlignment = [&f](const char* field) {
        return Qt::Alignment(f.grid.model()
                                 ->headerData(f.column(QLatin1String(field)), Qt::Horizontal, Qt::TextAlignmentRole)
                                 .toInt()) &
               Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(titleAlignment("inflow"), Qt::AlignRight);
    QCOMPARE(titleAlignment("notes"), Qt::AlignLeft);
    QCOMPARE(titleAlignment("tdate"), Qt::AlignLeft);
}

void TestDataGrid::markerDrawnOnlyForCategoriesWithColours() {
    Fixture f;
    f.dataset->setCurrentRow(5); // keep the selection away from the rows looked at
    const int name = f.column(QStringLiteral("name"));
    const QImage image = f.render();
    // CategoryMarkerRect gives the marker inside a cell; its centre shows the fill, and its left
    // edge on the middle line shows the outline.
    const auto markerCentre = [&](int row) {
        return CategoryMarkerRect(f.grid.visualRect(f.grid.model()->index(row, name))).center();
    };
    const auto markerLeftEdge = [&](int row) {
        const QRect rect = CategoryMarkerRect(f.grid.visualRect(f.grid.model()->index(row, name)));
        return QPoint(rect.left(), rect.center().y());
    };
    QCOMPARE(pixel(image, markerCentre(1)), QColor(0, 128, 255)); // Salary: coloured
    // Rent (an alternate row): filled with the window colour, outlined in its green text colour.
    QCOMPARE(pixel(image, markerCentre(3)), f.grid.palette().color(QPalette::Base));
    QCOMPARE(pixel(image, markerLeftEdge(3)), QColor(0, 128, 0));
    // Food has the default colours: no outline, the row's own background.
    QCOMPARE(pixel(image, markerLeftEdge(0)), f.grid.palette().color(QPalette::Base));
    QCOMPARE(pixel(image, markerCentre(0)), f.grid.palette().color(QPalette::Base));
    // Food is in the lookup but uses default colours, and categoryOfRow gives nullptr for it as
    // for tid 6, whose catid 0 is not in the map.
    QVERIFY(f.grid.categoryOfRow(0) == nullptr);
    QVERIFY(f.grid.categoryOfRow(5) == nullptr); // catid 0
}

void TestDataGrid::textStopsBeforeTheMarker() {
    Fixture f;
    // A name of solid blocks, longer than its column, in the coloured category: the text must end (elided)
    // before the marker instead of running under it.
    const QString blocks(40, QChar(0x2588));
    f.dataset->appendRow(QVector<QVariant>{7, QDate(2024, 3, 10), blocks, 2, 0, 1.0, QString()});
    const int row = f.dataset->rowCount() - 1;
    // Row 0 is made current so the selection stays off the appended row.
    f.dataset->setCurrentRow(0);
    const int name = f.column(QStringLiteral("name"));
    const QRect cell = f.grid.visualRect(f.grid.model()->index(row, name));
    const QRect marker = CategoryMarkerRect(cell);
    QVERIFY(!marker.isEmpty());
    const QImage image = f.render();
    const QColor background = pixel(image, QPoint(cell.left(), cell.center().y()));
    // Every pixel just left of the marker, between its top and bottom rows, must be the row's
    // background, so the elided text leaves at least a one pixel gap.
    for (int y = marker.top() + 1; y < marker.bottom(); ++y)
        QCOMPARE(pixel(image, QPoint(marker.left() - 1, y)), background);
    // The text itself is drawn, up to the gap.
    QVERIFY(pixel(image, QPoint(cell.left() + DataGridDelegate::TextMargin + 3, cell.center().y())) != background);

    // A column fitted to the name shows it whole beside the marker: only the fitted text's width is inked.
    f.grid.fitColumnToContents(name);
    const QRect fitted = f.grid.visualRect(f.grid.model()->index(row, name));
    const QImage whole = f.render();
    // The fitted column holds all 40 blocks, so a pixel two short of the text's advance, measured
    // from the text margin, must be inked.
    const int lastInk =
        fitted.left() + DataGridDelegate::TextMargin + QFontMetrics(f.grid.font()).horizontalAdvance(blocks) - 2;
    QVERIFY(pixel(whole, QPoint(lastInk, fitted.center().y())) != background);
}

void TestDataGrid::transactionCellParams() {
    Fixture f;
    const int name = f.column(QStringLiteral("name"));
    const int notes = f.column(QStringLiteral("notes"));
    // cellParams takes row, column and whether the cell is selected, and returns the font and
    // colours it would be drawn with; italics appear only once transaction cell rules are on, and
    // then on row 2, tid 3, but not on row 0.
    QVERIFY(!f.grid.cellParams(2, notes, false).font.italic());
    f.grid.setTransactionCellParams(true);
    QVERIFY(f.grid.cellParams(2, notes, false).font.italic()); // atid 4
    QVERIFY(!f.grid.cellParams(0, notes, false).font.italic());

    // Highlighting Food gives yellow only to the category cell of Food rows; a selected Food cell
    // gets yellow text on the selection instead of a yellow background.
    f.grid.setHighlightCategory(QStringLiteral("Food"));
    QCOMPARE(f.grid.cellParams(0, name, false).background, QColor(255, 255, 0));
    QVERIFY(!f.grid.cellParams(0, notes, false).background.isValid());
    QVERIFY(!f.grid.cellParams(1, name, false).background.isValid());
    const GridCellParams selected = f.grid.cellParams(0, name, true);
    QVERIFY(!selected.background.isValid());
    QCOMPARE(selected.foreground, QColor(255, 255, 0));

    // Drawn: the unselected Food row's category cell on yellow.
    f.dataset->setCurrentRow(5);
    const QImage image = f.render();
    const QRect cell = f.grid.visualRect(f.grid.model()->index(2, name));
    QCOMPARE(pixel(image, QPoint(cell.center().x(), cell.top() + 2)), QColor(255, 255, 0));
}

void TestDataGrid::symbolAndButtonFaceColumns() {
    Fixture f(QStringLiteral("grSchedule"));
    // Row 0's notes become the single character 0x00D6; once notes uses the symbol font, that cell
    // shows 0x221A centred, while row 2's text is shown as stored.
    f.dataset->setValue(0, QStringLiteral("notes"), QString(QChar(0x00D6)));
    QVector<GridColumn> columns = transactionColumns();
    columns[3].symbolFont = true;           // notes
    columns[2].buttonFaceBackground = true; // inflow
    // Setting the columns again on a running grid takes the new flags.
    f.grid.setColumns(columns);
    const int notes = f.column(QStringLiteral("notes"));
    const int inflow = f.column(QStringLiteral("inflow"));
    const QModelIndex tick = f.grid.model()->index(0, notes);
    QCOMPARE(tick.data().toString(), QString(QChar(0x221A)));
    QCOMPARE(tick.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(f.grid.model()->index(2, notes).data().toString(), QStringLiteral("weekly market"));
    // The button-face column paints the palette's Button colour only on unselected cells; notes,
    // without that flag, has no background of its own.
    QCOMPARE(f.grid.cellParams(1, inflow, false).background, f.grid.palette().color(QPalette::Button));
    QVERIFY(!f.grid.cellParams(1, inflow, true).background.isValid()); // the selection shows through
    QVERIFY(!f.grid.cellParams(1, notes, false).background.isValid());
}

void TestDataGrid::alternateRowsUseTheColourAndReadableText() {
    Fixture f;
    f.dataset->setCurrentRow(5);
    // A dark alternate colour: rows 1 and 3 take it, rows 0 and 2 keep the palette's Base colour.
    f.grid.setAlternateRowColor(QColor(20, 20, 60));
    const QImage image = f.render();
    const int notes = f.column(QStringLiteral("notes"));
    const auto rightEnd = [&](int row) {
        const QRect cell = f.grid.visualRect(f.grid.model()->index(row, notes));
        // Three pixels inside the right edge, past the short notes texts, so the pixel is
        // background.
        return QPoint(cell.right() - 3, cell.center().y());
    };
    QCOMPARE(pixel(image, rightEnd(1)), QColor(20, 20, 60));
    QCOMPARE(pixel(image, rightEnd(0)), f.grid.palette().color(QPalette::Base));
    // Row 3's notes "March" on the dark colour: some of its pixels are light.
    const QRect cell = f.grid.visualRect(f.grid.model()->index(3, notes));
    // Counts pixels with lightness above 200 in the first 30 columns of row 3's notes cell; more
    // than 5 means the text was drawn light on the dark colour.
    int light = 0;
    for (int x = cell.left(); x < cell.left() + 30; ++x) {
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            light += pixel(image, QPoint(x, y)).lightness() > 200 ? 1 : 0;
    }
    QVERIFY(light > 5);
}

void TestDataGrid::readableTextColor_data() {
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light green takes black") << QColor(204, 255, 204) << QColor(Qt::black);
    QTest::newRow("yellow takes black") << QColor(255, 255, 0) << QColor(Qt::black);
    QTest::newRow("dark blue takes white") << QColor(20, 20, 60) << QColor(Qt::white);
    QTest::newRow("pure blue takes white") << QColor(0, 0, 255) << QColor(Qt::white);
}

void TestDataGrid::readableTextColor() {
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    // readableTextColor is static, so it is checked without a grid.
    QCOMPARE(DataGridDelegate::readableTextColor(background), text);
}

void TestDataGrid::rowHeightFollowsTheFont() {
    Fixture f;
    const int small = f.grid.verticalHeader()->defaultSectionSize();
    // Rows are the font's height plus 4, and the title row is as tall as a data row.
    QCOMPARE(small, QFontMetrics(f.grid.font()).height() + 4);
    QCOMPARE(f.grid.horizontalHeader()->height(), small);
    QFont big = f.grid.font();
    big.setPixelSize(22);
    f.grid.setFont(big);
    QCOMPARE(f.grid.verticalHeader()->defaultSectionSize(), QFontMetrics(big).height() + 4);
    // Rows already in the list grow with the new font as well.
    QVERIFY(f.grid.rowHeight(0) > small);
}

// Only the Delete key's release emits deleteKeyReleased; the grid deletes nothing itself, so the
// row count stays at the six rows of kRows.
void TestDataGrid::deleteKeyReleaseEmits() {
    Fixture f;
    QSignalSpy spy(&f.grid, &DataGrid::deleteKeyReleased);
    QTest::keyRelease(&f.grid, Qt::Key_Insert);
    QCOMPARE(spy.count(), 0);
    QTest::keyRelease(&f.grid, Qt::Key_Delete);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.dataset->rowCount(), int(kRows.size())); // the grid itself deletes nothing
}

void TestDataGrid::popupMenuAndPointerSignals() {
    Fixture f;
    QSignalSpy change(&f.grid, &DataGrid::changeBackgroundRequested);
    // The menu has two actions; triggering the first emits changeBackgroundRequested, and the Save
    // as CSV action is not triggered here.
    const QList<QAction*> actions = f.grid.popupMenu()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.first()->text(), QStringLiteral("Change Background"));
    QCOMPARE(actions.last()->text(), QStringLiteral("Save as CSV..."));
    actions.first()->trigger();
    QCOMPARE(change.count(), 1);

    QSignalSpy entered(&f.grid, &DataGrid::pointerEntered);
    QSignalSpy left(&f.grid, &DataGrid::pointerLeft);
    // Enter and leave events are sent straight to the grid, and each raises its pointer signal
    // once.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&f.grid, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&f.grid, &leave);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(left.count(), 1);
}

void TestDataGrid::scrollOneLine() {
    Fixture f;
    // 40 extra rows make the list taller than the view so the vertical bar has range; first()
    // returns the cursor to the top.
    for (int i = 0; i < 40; ++i)
        f.dataset->appendRow(QVariantMap{{"tid", 100 + i}, {"name", "Extra"}});
    f.dataset->first();
    QScrollBar* bar = f.grid.verticalScrollBar();
    const int start = bar->value();
    QCOMPARE(start, 0);
    // true moves the bar down one step and false moves it back by one.
    f.grid.scrollOneLine(true);
    QCOMPARE(bar->value(), start + 1);
    f.grid.scrollOneLine(false);
    QCOMPARE(bar->value(), start);
}

void TestDataGrid::grabScreenshot() {
    Fixture f;
    // Sets cell rules, a highlighted Rent category, a current row and a date sort, then saves the
    // grid's picture under the name datagrid; only the save's success is checked.
    f.grid.resize(560, 190);
    f.grid.setTransactionCellParams(true);
    f.grid.setHighlightCategory(QStringLiteral("Rent"));
    f.dataset->setCurrentRow(1);
    f.clickTitle(QStringLiteral("tdate"));
    QVERIFY(saveWindowShot(f.grid, QStringLiteral("datagrid")));
}

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
