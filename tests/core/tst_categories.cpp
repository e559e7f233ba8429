// The category lists, their lookups, creating and changing categories, and the category totals.
#include "BudgetFixture.h"
#include "TestSupport.h"

#include "data/Tdm.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "model/Colors.h"
#include "settings/SettingsStore.h"
#include "text/ColorText.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Tests of Tdm's category handling, run as QtTest slots: the per-kind category lists and their
// lookups, creating, updating and deleting categories, and the quCategories totals with their
// search and the quTransCat detail. Each list starts with "Unknown" (id 0), ends with "Add new..."
// (id -1), and sorts the stored categories between them by name without case. EmptyBudget wipes
// the fixture's budget and writes rows straight into the tables with SQL, so a test must call
// RebuildCategoryLists or showMonth before Tdm sees them. UnconnectedModule gives a Tdm with no
// database, used to check the lists when nothing has been loaded.
const QString Unknown = QStringLiteral("Unknown");
const QString AddNew = QStringLiteral("Add new...");

// Reads each entry's name in list order, including the Unknown and Add new entries, so a whole
// list can be compared with one QStringList.
QStringList namesOf(const TUniStringList<TCategory>& list) {
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names.append(list.Objects(i)->name);
    return names;
}

// The fixture's budget emptied, so that each test states every row it relies on.
class EmptyBudget {
public:
    // Rebuilding after the deletes leaves every list with only its two extra entries; without it
    // the fixture's Groceries, Rent and Salary would stay listed. Clearing the flag last lets
    // tests assert Modified() against a known false start.
    EmptyBudget() {
        connection().execute(QStringLiteral("DELETE FROM transactions; DELETE FROM categories; DELETE FROM schedule"));
        dm().RebuildCategoryLists();
        dm().ClearModified();
    }

    Tdm& dm() { return fixture.dm(); }
    FakeDialogs& dialogs() { return fixture.dialogs(); }
    Connection& connection() { return fixture.dm().connection(); }

    // Writes the row directly, bypassing Tdm, so the lists only show it after a rebuild. Colours
    // are stored as text: backcolor defaults to "clWindow" and color to NULL; a null QVariant
    // stores NULL. Returns the new catid.
    int addCategory(const QString& name, int typeId, const QVariant& backcolor = QStringLiteral("clWindow"),
                    const QVariant& color = QVariant()) {
        Statement insert(connection(), QStringLiteral("INSERT INTO categories (name, typeid, color, backcolor)"
                                                      " VALUES (:name, :typeid, :color, :backcolor)"));
        insert.bindText(QStringLiteral("name"), name);
        insert.bindInt(QStringLiteral("typeid"), typeId);
        insert.bind(QStringLiteral("color"), color);
        insert.bind(QStringLiteral("backcolor"), backcolor);
        insert.exec();
        return int(connection().lastInsertId());
    }

    // catid may be a null QVariant: a transaction stored without category.
    void addTransaction(const QDate& date, double inflow, double outflow, const QVariant& catid, int typeId = 1) {
        Statement insert(connection(), QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid,"
                                                      " atid, notes) VALUES (:tdate, :inflow, :outflow, :catid,"
                                                      " :typeid, 0, 'n')"));
        insert.bindDate(QStringLiteral("tdate"), date);
        insert.bindMoney(QStringLiteral("inflow"), Money::fromDouble(inflow));
        insert.bindMoney(QStringLiteral("outflow"), Money::fromDouble(outflow));
        insert.bind(QStringLiteral("catid"), catid);
        insert.bindInt(QStringLiteral("typeid"), typeId);
        insert.exec();
    }

    // Totals of the month of day, rebuilt as the Categories page does.
    void showMonth(const QDate& day) {
        // Rebuild first so categories inserted by the test get totals rows, then set the month,
        // then refresh; -1 is passed as the catid to select.
        dm().RebuildCategoryLists();
        dm().SetMonthPeriod(day);
        dm().RefreshCategoryTotals(-1);
    }

    // Tests check that the result is >= 0 before using it as a row.
    int totalsRow(int catid) { return dm().quCategories.findRow(QStringLiteral("catid"), catid); }
    QString text(int row, const QString& field) { return dm().quCategories.displayText(row, field); }
    Money money(int row, const QString& field) { return dm().quCategories.value(row, field).value<Money>(); }

    // Declared as a member, so the fixture is fully built before the constructor body deletes its
    // rows.
    BudgetFixture fixture;
};

// A data module that never connects.
class UnconnectedModule {
public:
    // Members are built in declaration order: dir exists before settings takes a path inside it,
    // and settings and dialogs exist before dm is given both.
    UnconnectedModule()
        : settings(dir.filePath(QStringLiteral("tallyvine.ini")))
        , dm(settings, dialogs) {}

    QTemporaryDir dir;
    SettingsStore settings;
    FakeDialogs dialogs;
    Tdm dm;
};

} // namespace

// Each private slot is one QtTest test; a slot ending in _data supplies the rows that its namesake
// reads with QFETCH or QTEST.
class TestCategories : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    // Without a connection, kinds 1, 2 and 3 each list only Unknown at index 0 with id 0 and Add
    // new at index 1 with id -1. CategoryById finds neither extra entry, and CreateCategory
    // returns -1 without opening the dialog.
    void unconnectedListsHoldOnlyTheExtraEntries() {
        UnconnectedModule module;
        Tdm& dm = module.dm;
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(dm.AllCategories.Count(), 0);
            for (int kind : {1, 2, 3}) {
                QCOMPARE(namesOf(*dm.CategoryList(kind)), QStringList({Unknown, AddNew}));
                QCOMPARE(dm.CategoryIdAt(kind, 0), 0);
                QCOMPARE(dm.CategoryIdAt(kind, 1), -1);
                QCOMPARE(dm.CategoryIndex(kind, 0), 0);
                QCOMPARE(dm.CategoryIndex(kind, -1), 1);
                QVERIFY(dm.CategoryById(kind, 0) == nullptr);
            }
            QCOMPARE(dm.CreateCategory(1), -1);
            QCOMPARE(module.dialogs.editCategoryCalls, 0);
            QVERIFY(!dm.CategoryHasTransactions(1));
            dm.RebuildCategoryLists(); // the second pass checks that a rebuild keeps exactly the two entries
        }
        // Kinds outside 0 to 3 have no list: CategoryList gives null, CategoryIndex gives -1 and
        // CategoryIdAt gives 0.
        QVERIFY(dm.CategoryList(4) == nullptr);
        QVERIFY(dm.CategoryList(-1) == nullptr);
        QCOMPARE(dm.CategoryIndex(4, 0), -1);
        QCOMPARE(dm.CategoryIdAt(4, 0), 0);
    }

    // Kind 0 looks through all categories regardless of type. Opening the budget and building the
    // lists leaves Modified() false.
    void openingTheBudgetBuildsTheLists() {
        BudgetFixture fixture;
        Tdm& dm = fixture.dm();
        QCOMPARE(namesOf(dm.ExpenseCategories),
                 QStringList({Unknown, QStringLiteral("Groceries"), QStringLiteral("Rent"), AddNew}));
        QCOMPARE(namesOf(dm.IncomeCategories), QStringList({Unknown, QStringLiteral("Salary"), AddNew}));
        QCOMPARE(dm.CategoryName(0, fixture.salary), QStringLiteral("Salary"));
        QVERIFY(!dm.Modified());
    }

    // The accented row shows that an accent sorts like its base letter: "eau" < "école" <
    // "Épicerie" because a < c < p after e.
    void listsSortByNameWithoutCase_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("typeId");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("expense names bank, Auto, cash")
            << QStringList({"bank", "Auto", "cash"}) << 1 << QStringList({Unknown, "Auto", "bank", "cash", AddNew});
        QTest::newRow("income names in mixed case") << QStringList({"salary", "Bonus", "INTEREST"}) << 2
                                                    << QStringList({Unknown, "Bonus", "INTEREST", "salary", AddNew});
        QTest::newRow("accented names stand among their letter")
            << QStringList({"Zoo", QString::fromUtf8("\u00c9picerie"), "Food", "eau", QString::fromUtf8("\u00e9cole")})
            << 1
            << QStringList({Unknown, "eau", QString::fromUtf8("\u00e9cole"), QString::fromUtf8("\u00c9picerie"), "Food",
                            "Zoo", AddNew});
    }
    void listsSortByNameWithoutCase() {
        QFETCH(QStringList, names);
        QFETCH(int, typeId);
        QFETCH(QStringList, expected);
        EmptyBudget budget;
        for (const QString& name : names)
            budget.addCategory(name, typeId);
        budget.dm().RebuildCategoryLists();
        QCOMPARE(namesOf(*budget.dm().CategoryList(typeId)), expected);
        // 3 - typeId is the other kind: 1 gives 2 and 2 gives 1. That list must still hold only
        // its two extra entries.
        const TUniStringList<TCategory>& other = *budget.dm().CategoryList(3 - typeId);
        QCOMPARE(namesOf(other), QStringList({Unknown, AddNew}));
        // AllCategories has no extra entries, so it equals expected without its first and last
        // items; for three names that is mid(1, 3) of five.
        QStringList sorted = expected.mid(1, names.size());
        QCOMPARE(namesOf(budget.dm().AllCategories), sorted);
    }

    // Type 3 is placed in the expense list, type 0 only in the list of all categories, and type 4
    // in no list at all.
    void listsByCategoryType_data() {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<bool>("inAll");
        QTest::addColumn<bool>("inExpenses");
        QTest::addColumn<bool>("inIncome");
        QTest::newRow("an expense category is an expense") << 1 << true << true << false;
        QTest::newRow("an income category is income") << 2 << true << false << true;
        QTest::newRow("a category of type 3 is listed among the expenses") << 3 << true << true << false;
        QTest::newRow("a category of type 0 is only among all categories") << 0 << true << false << false;
        QTest::newRow("a category of type 4 is not listed") << 4 << false << false << false;
    }
    void listsByCategoryType() {
        QFETCH(int, typeId);
        QFETCH(bool, inAll);
        QFETCH(bool, inExpenses);
        QFETCH(bool, inIncome);
        EmptyBudget budget;
        const int id = budget.addCategory(QStringLiteral("Odd"), typeId);
        budget.dm().RebuildCategoryLists();
        Tdm& dm = budget.dm();
        QCOMPARE(dm.CategoryIndex(0, id) >= 0, inAll);
        QCOMPARE(dm.CategoryIndex(1, id) >= 0, inExpenses);
        // Kind 3 reads the same list as kind 1.
        QCOMPARE(dm.CategoryIndex(3, id) >= 0, inExpenses);
        QCOMPARE(dm.CategoryIndex(2, id) >= 0, inIncome);
        if (inExpenses) // one record, shared by the kind list and the list of all categories
            QCOMPARE(dm.CategoryById(1, id), dm.CategoryById(0, id));
        // The type read through kind 0 is the stored typeid, or 0 when the category is in no list,
        // as with type 4.
        QCOMPARE(dm.CategoryType(0, id), inAll ? typeId : 0);
    }

    // The sorted expense list here is Unknown, Auto, bank, cash, Add new, so bank sits at index 2
    // and Add new at index 4.
    void lookupsByIdAndPosition() {
        EmptyBudget budget;
        const int bank = budget.addCategory(QStringLiteral("bank"), 1, QStringLiteral("$04FFCC99"));
        const int cash = budget.addCategory(QStringLiteral("cash"), 1, QVariant(), QStringLiteral("clRed"));
        budget.addCategory(QStringLiteral("Auto"), 1);
        const int pay = budget.addCategory(QStringLiteral("Pay"), 2);
        budget.dm().RebuildCategoryLists();
        Tdm& dm = budget.dm();

        QCOMPARE(dm.CategoryIndex(1, 0), 0);
        // CategoryIndex maps the Add new id -1 to the last index, 4 here.
        QCOMPARE(dm.CategoryIndex(1, -1), dm.ExpenseCategories.Count() - 1);
        QVERIFY(dm.CategoryById(1, 0) == nullptr);
        QVERIFY(dm.CategoryById(1, -1) == nullptr);
        QCOMPARE(dm.CategoryIndex(1, bank), 2);
        QCOMPARE(dm.CategoryIdAt(1, 2), bank);
        QCOMPARE(dm.CategoryIdAt(3, 2), bank);
        // A position out of range in either direction gives id 0, the same id as Unknown.
        QCOMPARE(dm.CategoryIdAt(1, 99), 0);
        QCOMPARE(dm.CategoryIdAt(1, -1), 0);
        // Past the end CategoryAt gives null. At index 0 it returns the Unknown entry, which
        // CategoryById(1, 0) does not find.
        QVERIFY(dm.CategoryAt(1, 5) == nullptr);
        QCOMPARE(dm.CategoryAt(1, 0)->name, Unknown);
        // Pay is income, so looking it up in the expense list gives index -1 and an empty name.
        QCOMPARE(dm.CategoryIndex(1, pay), -1);
        QCOMPARE(dm.CategoryName(1, pay), QString());
        QCOMPARE(dm.CategoryName(2, pay), QStringLiteral("Pay"));
        QCOMPARE(dm.CategoryName(0, 12345), QString());
        QCOMPARE(dm.CategoryType(2, pay), 2);
        QCOMPARE(dm.CategoryType(0, 12345), 0);

        // A "$" text parses as a hexadecimal value, here 0x04FFCC99.
        QCOMPARE(dm.CategoryBackColor(0, bank), quint32(0x04FFCC99));
        // A NULL color column reads as clWindowText.
        QCOMPARE(dm.CategoryById(0, bank)->color, clWindowText);
        QCOMPARE(dm.CategoryBackColor(0, cash), clWindow); // an empty colour text reads as the default
        QCOMPARE(dm.CategoryById(0, cash)->color, TextToColor(QStringLiteral("clRed"), 0));
        // An unknown id yields the default background.
        QCOMPARE(dm.CategoryBackColor(0, 12345), clWindow);
    }

    // An unparseable backcolor text makes RebuildCategoryLists throw ConversionError.
    void badColourTextFailsTheRebuildButKeepsTheExtraEntries() {
        EmptyBudget budget;
        budget.addCategory(QStringLiteral("Good"), 1);
        const int bad = budget.addCategory(QStringLiteral("Bad"), 1, QStringLiteral("not a colour"));
        budget.addCategory(QStringLiteral("Salary"), 2);
        Tdm& dm = budget.dm();
        QVERIFY_THROWS_EXCEPTION(ConversionError, dm.RebuildCategoryLists());
        for (int kind : {1, 2}) {
            const TUniStringList<TCategory>& list = *dm.CategoryList(kind);
            // Only >= 2 is checked because how many categories were added before the throw is not
            // fixed; the extra entries must still be at both ends.
            QVERIFY(list.Count() >= 2);
            QCOMPARE(list.Objects(0)->catid, 0);
            QCOMPARE(list.Objects(list.Count() - 1)->catid, -1);
        }
        // The next rebuild starts cleanly from the half-built lists.
        Statement fix(budget.connection(), QStringLiteral("UPDATE categories SET backcolor = NULL WHERE catid = :id"));
        // Setting the bad colour to NULL makes it read as the default, so the next rebuild
        // succeeds and lists Bad, sorted before Good.
        fix.bindInt(QStringLiteral("id"), bad);
        fix.exec();
        dm.RebuildCategoryLists();
        QCOMPARE(namesOf(dm.ExpenseCategories), QStringList({Unknown, "Bad", "Good", AddNew}));
        QCOMPARE(namesOf(dm.IncomeCategories), QStringList({Unknown, "Salary", AddNew}));
    }

    // chosenType may differ from type, as when kind 3 opens the dialog and the user keeps type 1.
    // storedBackcolor is the text expected in the column; clWindow is stored by name and a palette
    // value as "$" plus eight hex digits.
    void createCategory_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("chosenType");
        QTest::addColumn<quint32>("backcolor");
        QTest::addColumn<QString>("storedBackcolor");
        QTest::newRow("colour off stores clWindow")
            << 1 << true << QStringLiteral("Books") << 1 << clWindow << QStringLiteral("clWindow");
        QTest::newRow("a palette colour stores its hex text")
            << 2 << true << QStringLiteral("Gifts") << 2 << quint32(0x04FFCC99) << QStringLiteral("$04FFCC99");
        QTest::newRow("a refund type opens the dialog for an expense")
            << 3 << true << QStringLiteral("Returns") << 1 << clWindow << QStringLiteral("clWindow");
        QTest::newRow("quotes, percent and backslash are stored as typed")
            << 1 << true << QStringLiteral("O'Neil's 100% \\ \"x\"") << 1 << clWindow << QStringLiteral("clWindow");
        QTest::newRow("a cancelled dialog adds nothing")
            << 1 << false << QStringLiteral("Never") << 1 << clWindow << QString();
    }
    // The stub stands in for the edit dialog: it records the record and list it was given, writes
    // the row's values into the record and returns accept.
    void createCategory() {
        QFETCH(int, type);
        QFETCH(bool, accept);
        QFETCH(QString, name);
        QFETCH(int, chosenType);
        QFETCH(quint32, backcolor);
        QFETCH(QString, storedBackcolor);
        EmptyBudget budget;
        budget.addCategory(QStringLiteral("Existing"), 1);
        budget.dm().RebuildCategoryLists();
        TCategory seen;
        // Starts at -1 so a run where the stub is never called fails the count check.
        int seenNames = -1;
        budget.dialogs().editCategory = [&](TCategory& category, const TUniStringList<TCategory>& names) {
            seen = category;
            seenNames = names.Count();
            category.name = name;
            category.typeId = chosenType;
            category.backcolor = backcolor;
            category.color = 0x000000FF; // the dialog's text colour is never stored
            return accept;
        };
        Tdm& dm = budget.dm();
        // Clearing here makes Modified() reflect only what CreateCategory does.
        dm.ClearModified();
        const int catid = dm.CreateCategory(type);
        // The dialog is offered a blank record: the requested type, an empty name and the default
        // colours.
        QCOMPARE(seen.typeId, type);
        QCOMPARE(seen.name, QString());
        QCOMPARE(seen.backcolor, clWindow);
        QCOMPARE(seen.color, clWindowText);
        // The list passed to the dialog holds the one existing category and none of the extra
        // entries.
        QCOMPARE(seenNames, 1);
        // A cancelled dialog gives -1, leaves the flag clear and inserts no row.
        if (!accept) {
            QCOMPARE(catid, -1);
            QVERIFY(!dm.Modified());
            QCOMPARE(budget.fixture.scalar(QStringLiteral("SELECT count(*) FROM categories")), qint64(1));
            return;
        }
        QVERIFY(catid > 0);
        QVERIFY(dm.Modified());
        Statement row(budget.connection(),
                      QStringLiteral("SELECT name, typeid, color, backcolor FROM categories WHERE catid = :id"));
        row.bindInt(QStringLiteral("id"), catid);
        QVERIFY(row.step());
        QCOMPARE(row.text(QStringLiteral("name")), name);
        QCOMPARE(row.integer(QStringLiteral("typeid")), qint64(chosenType));
        // color stays NULL although the stub set it to 0x000000FF.
        QVERIFY(row.isNull(QStringLiteral("color")));
        QCOMPARE(row.text(QStringLiteral("backcolor")), storedBackcolor);
        // The lists were rebuilt: the new category is there for the kind it was given.
        QCOMPARE(dm.CategoryName(chosenType, catid), name);
        // After the rebuild the NULL color reads back as clWindowText.
        QCOMPARE(dm.CategoryById(0, catid)->color, clWindowText);
        QCOMPARE(dm.CategoryBackColor(0, catid), backcolor);
    }

    // Type 0 and negative types return -1 without asking the dialog.
    void createCategoryWithTypeZeroAsksNothing() {
        EmptyBudget budget;
        QCOMPARE(budget.dm().CreateCategory(0), -1);
        QCOMPARE(budget.dm().CreateCategory(-2), -1);
        QCOMPARE(budget.dialogs().editCategoryCalls, 0);
    }

    // Only name and backcolor reach the row: typeid stays 1 and the color text stays
    // "clWindowText" although both were changed in the record. The name's percent sign, quotes and
    // backslash are stored as typed.
    void updateCategoryWritesNameAndBackgroundOnly() {
        EmptyBudget budget;
        const int id =
            budget.addCategory(QStringLiteral("Old"), 1, QStringLiteral("clWindow"), QStringLiteral("clWindowText"));
        budget.dm().RebuildCategoryLists();
        TCategory edited = *budget.dm().CategoryById(0, id);
        edited.name = QStringLiteral("50% off 'deals' \\");
        edited.typeId = 2;
        edited.backcolor = 0x04FFCC99;
        edited.color = 0x000000FF;
        budget.dm().UpdateCategory(edited);
        QVERIFY(budget.dm().Modified());

        Statement row(budget.connection(),
                      QStringLiteral("SELECT name, typeid, color, backcolor FROM categories WHERE catid = :id"));
        row.bindInt(QStringLiteral("id"), id);
        QVERIFY(row.step());
        QCOMPARE(row.text(QStringLiteral("name")), edited.name);
        QCOMPARE(row.integer(QStringLiteral("typeid")), qint64(1));
        QCOMPARE(row.text(QStringLiteral("color")), QStringLiteral("clWindowText"));
        QCOMPARE(row.text(QStringLiteral("backcolor")), QStringLiteral("$04FFCC99"));
        // The test rebuilds the lists before checking that the new name is listed under kind 1.
        budget.dm().RebuildCategoryLists();
        QCOMPARE(budget.dm().CategoryName(1, id), edited.name);
    }

    // With no row for catid 999 nothing is written: the flag stays clear and the Kept row is
    // unchanged.
    void updateCategoryOfAMissingIdDoesNothing() {
        EmptyBudget budget;
        budget.addCategory(QStringLiteral("Kept"), 1);
        TCategory ghost;
        ghost.catid = 999;
        ghost.name = QStringLiteral("Ghost");
        budget.dm().ClearModified();
        budget.dm().UpdateCategory(ghost);
        QVERIFY(!budget.dm().Modified());
        QCOMPARE(budget.fixture.scalar(QStringLiteral("SELECT count(*) FROM categories WHERE name = 'Kept'")),
                 qint64(1));
    }

    // Deleting removes only the categories row; the transaction and the schedule keep their catid,
    // so both checks stay true afterwards.
    void deleteCategoryLeavesItsTransactionsAndSchedules() {
        EmptyBudget budget;
        const int used = budget.addCategory(QStringLiteral("Used"), 1);
        const int unused = budget.addCategory(QStringLiteral("Unused"), 1);
        budget.addTransaction(QDate(2024, 3, 4), 0, 12.5, used);
        budget.connection().execute(QStringLiteral("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid,"
                                                   " notes, hold) VALUES ('2024-04-01', 0, 0, 10000, %1, 1, 's', 0)")
                                        .arg(used));
        Tdm& dm = budget.dm();
        QVERIFY(dm.CategoryHasTransactions(used));
        QVERIFY(dm.CategoryHasSchedules(used));
        QVERIFY(!dm.CategoryHasTransactions(unused));
        QVERIFY(!dm.CategoryHasSchedules(unused));

        dm.ClearModified();
        dm.DeleteCategory(used);
        QVERIFY(dm.Modified());
        QCOMPARE(budget.fixture.scalar(QStringLiteral("SELECT count(*) FROM categories")), qint64(1));
        QVERIFY(dm.CategoryHasTransactions(used));
        QVERIFY(dm.CategoryHasSchedules(used));
    }

    // Nine columns in a fixed order. The three YTD columns, indices 6 to 8, carry tag 100 and the
    // others 0, and the catid column is hidden.
    void totalsFieldsAndLabels() {
        EmptyBudget budget;
        const Dataset& totals = budget.dm().quCategories;
        const QStringList names = {"catid",   "name",      "ctypeid",    "tcount", "inflow",
                                   "outflow", "inflowYTD", "outflowYTD", "YTDNet"};
        const QStringList labels = {"catid", "Category", "ctypeid", "Count",  "In",
                                    "Out",   "YTD In",   "YTD Out", "YTD Net"};
        QCOMPARE(totals.fieldCount(), int(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(totals.field(i).name, names.at(i));
            QCOMPARE(totals.headerData(i, Qt::Horizontal).toString(), labels.at(i));
            QCOMPARE(totals.field(i).tag, i >= 6 ? 100 : 0);
        }
        QVERIFY(!totals.field(0).visible);
        // Tdm::quCategoriestotalYTD is the index of the YTDNet column.
        QCOMPARE(totals.field(Tdm::quCategoriestotalYTD).name, QStringLiteral("YTDNet"));
    }

    // Month March 2024: count 2 counts only March's two transactions. Expense-like net is out
    // minus in, 23.00 - 5.00 = 18.00; income is in minus out, 5.00 - 23.00 = -18.00. Type 3 shows
    // an empty type text.
    void totalsOfTheMonthAndTheYear_data() {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("inYtd");
        QTest::addColumn<QString>("outYtd");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("typeText");
        // The month has Out 20.00 and In 5.00; February adds Out 3.00; last December is outside the year.
        QTest::newRow("an expense category nets its refunds") << 1 << "2"
                                                              << "5.00"
                                                              << "20.00"
                                                              << "5.00"
                                                              << "23.00"
                                                              << "18.00"
                                                              << "Expense";
        QTest::newRow("an income category nets in minus out") << 2 << "2"
                                                              << "5.00"
                                                              << "20.00"
                                                              << "5.00"
                                                              << "23.00"
                                                              << "-18.00"
                                                              << "Income";
        QTest::newRow("a category of type 3 counts like an expense and shows no type") << 3 << "2"
                                                                                       << "5.00"
                                                                                       << "20.00"
                                                                                       << "5.00"
                                                                                       << "23.00"
                                                                                       << "18.00"
                                                                                       << "";
    }
    // The first and last day of the month are inside it; December 31 of the prior year is outside
    // the year, and April 1 is outside both the month and the year to date, since YTD Out is 23.00
    // and not 1023.00.
    void totalsOfTheMonthAndTheYear() {
        QFETCH(int, typeId);
        EmptyBudget budget;
        const int id = budget.addCategory(QStringLiteral("C"), typeId);
        budget.addTransaction(QDate(2024, 3, 1), 0, 20.0, id);
        budget.addTransaction(QDate(2024, 3, 31), 5.0, 0, id, 3);
        budget.addTransaction(QDate(2024, 2, 10), 0, 3.0, id);
        budget.addTransaction(QDate(2023, 12, 31), 0, 1000.0, id);
        budget.addTransaction(QDate(2024, 4, 1), 0, 1000.0, id);
        budget.showMonth(QDate(2024, 3, 15));

        const int row = budget.totalsRow(id);
        QVERIFY(row >= 0);
        QTEST(budget.text(row, "tcount"), "count");
        QTEST(budget.text(row, "inflow"), "in");
        QTEST(budget.text(row, "outflow"), "out");
        QTEST(budget.text(row, "inflowYTD"), "inYtd");
        QTEST(budget.text(row, "outflowYTD"), "outYtd");
        QTEST(budget.text(row, "YTDNet"), "net");
        QTEST(budget.text(row, "ctypeid"), "typeText");
        QCOMPARE(budget.text(row, "name"), QStringLiteral("C"));
    }

    // Expense C: in 5.00, out 20.00, net 20 - 5 = 15. Income Pay: 100 - 10 = 90, displayed as
    // "90.00".
    void refundsAndIncomeAsTheirOwnOnlyTransactions() {
        EmptyBudget budget;
        const int expense = budget.addCategory(QStringLiteral("C"), 1);
        const int income = budget.addCategory(QStringLiteral("Pay"), 2);
        const int idle = budget.addCategory(QStringLiteral("Idle"), 1);
        budget.addTransaction(QDate(2024, 3, 2), 0, 20.0, expense);
        budget.addTransaction(QDate(2024, 3, 3), 5.0, 0, expense, 3);
        budget.addTransaction(QDate(2024, 3, 4), 100.0, 0, income, 2);
        budget.addTransaction(QDate(2024, 3, 5), 0, 10.0, income, 2);
        budget.showMonth(QDate(2024, 3, 1));

        int row = budget.totalsRow(expense);
        QCOMPARE(budget.text(row, "tcount"), QStringLiteral("2"));
        QCOMPARE(budget.money(row, "inflow"), Money::fromDouble(5.0));
        QCOMPARE(budget.money(row, "outflow"), Money::fromDouble(20.0));
        QCOMPARE(budget.money(row, "YTDNet"), Money::fromDouble(15.0));
        row = budget.totalsRow(income);
        QCOMPARE(budget.money(row, "YTDNet"), Money::fromDouble(90.0));
        QCOMPARE(budget.text(row, "YTDNet"), QStringLiteral("90.00"));
        // A category without transactions has a row of zeros, shown blank.
        row = budget.totalsRow(idle);
        QVERIFY(row >= 0);
        for (const char* field : {"tcount", "inflow", "outflow", "inflowYTD", "outflowYTD", "YTDNet"})
            QCOMPARE(budget.text(row, QString::fromLatin1(field)), QString());
        // The blank text still holds a default Money value, not a null.
        QCOMPARE(budget.money(row, "YTDNet"), Money());
    }

    // Transactions with catid 0, with a deleted category's catid and with NULL each get a totals
    // row; the two catid 0 transactions share one row with out 1 + 2 = 3.
    void orphanTransactionsGetOneRowPerCatid() {
        EmptyBudget budget;
        const int kept = budget.addCategory(QStringLiteral("Kept"), 1);
        const int gone = budget.addCategory(QStringLiteral("Gone"), 1);
        budget.addTransaction(QDate(2024, 3, 2), 0, 1.0, 0);
        budget.addTransaction(QDate(2024, 3, 3), 0, 2.0, 0);
        budget.addTransaction(QDate(2024, 3, 4), 0, 4.0, gone);
        budget.addTransaction(QDate(2024, 1, 5), 0, 8.0, QVariant());
        budget.addTransaction(QDate(2024, 3, 6), 0, 16.0, kept);
        budget.dm().DeleteCategory(gone);
        budget.showMonth(QDate(2024, 3, 1));

        const Dataset& totals = budget.dm().quCategories;
        QCOMPARE(totals.rowCount(), 4); // Kept, catid 0, the deleted category, NULL
        QList<QVariant> catids;
        for (int row = 0; row < totals.rowCount(); ++row) {
            catids.append(totals.value(row, QStringLiteral("catid")));
            // Only the live category keeps its own name and type.
            if (catids.last() == QVariant(qint64(kept)))
                continue;
            // Named as the add panel names no category, without a type.
            QCOMPARE(budget.text(row, "name"), Unknown);
            QCOMPARE(budget.text(row, "ctypeid"), QString());
        }
        // In catid order, as the grouping gives them; NULL first.
        QCOMPARE(catids,
                 QList<QVariant>({QVariant(), QVariant(qint64(0)), QVariant(qint64(kept)), QVariant(qint64(gone))}));
        // totalsRow(0) finds the catid 0 row, not the NULL one.
        QCOMPARE(budget.money(budget.totalsRow(0), "outflow"), Money::fromDouble(3.0));
        QCOMPARE(budget.text(budget.totalsRow(0), "tcount"), QStringLiteral("2"));
        // The deleted category's row still nets out minus in: 4.00 out gives 4.00.
        QCOMPARE(budget.money(budget.totalsRow(gone), "YTDNet"), Money::fromDouble(4.0));
        // Row 0 is the NULL row; its only transaction is in January, so it has YTD Out 8.00 and a
        // blank month count.
        QCOMPARE(budget.money(0, "outflowYTD"), Money::fromDouble(8.0));
        QCOMPARE(budget.text(0, "tcount"), QString());
    }

    // A category the user names "Unknown" keeps its own row and type beside the transactions without one, and
    // the search finds both by the name they show.
    void aCategoryNamedUnknownStaysApart() {
        // The search matches the shown name, so "unk" keeps both the catid 0 row and the category
        // called Unknown; only the type text tells them apart.
        EmptyBudget budget;
        const int named = budget.addCategory(Unknown, 1);
        budget.addTransaction(QDate(2024, 3, 2), 0, 1.0, 0);
        budget.addTransaction(QDate(2024, 3, 3), 0, 2.0, named);
        budget.showMonth(QDate(2024, 3, 1));
        budget.dm().SetSearchFilter(SearchList::CategoryTotals, QStringLiteral("unk"));

        QCOMPARE(budget.dm().quCategories.rowCount(), 2);
        const int without = budget.totalsRow(0);
        QCOMPARE(budget.text(without, "name"), Unknown);
        QCOMPARE(budget.text(without, "ctypeid"), QString());
        QCOMPARE(budget.money(without, "outflow"), Money::fromDouble(1.0));
        const int own = budget.totalsRow(named);
        QCOMPARE(budget.text(own, "name"), Unknown);
        QCOMPARE(budget.text(own, "ctypeid"), QStringLiteral("Expense"));
        QCOMPARE(budget.money(own, "outflow"), Money::fromDouble(2.0));
    }

    // Ten transactions of 0.10 each sum to exactly Money::fromUnits(Money::Scale), one whole unit,
    // in every column. The values must be Money, not double, and income nets 1.00 - 1.00 to zero.
    void tenDimesAreExactlyOneInEveryTotal() {
        EmptyBudget budget;
        const int id = budget.addCategory(QStringLiteral("Dimes"), 2);
        for (int i = 0; i < 10; ++i)
            budget.addTransaction(QDate(2024, 3, 1 + i), 0.10, 0.10, id, 2);
        budget.showMonth(QDate(2024, 3, 1));
        const int row = budget.totalsRow(id);
        const Money one = Money::fromUnits(Money::Scale);
        for (const char* field : {"inflow", "outflow", "inflowYTD", "outflowYTD"}) {
            const QVariant value = budget.dm().quCategories.value(row, QString::fromLatin1(field));
            QCOMPARE(value.metaType(), QMetaType::fromType<Money>());
            QCOMPARE(value.value<Money>(), one);
        }
        QCOMPARE(budget.money(row, "YTDNet"), Money());
        QCOMPARE(budget.text(row, "tcount"), QStringLiteral("10"));
    }

    // The search is a substring match over the shown name and month columns; quote, percent and
    // backslash match as literal characters. Books' 7.00 is only in its year to date, so "7" keeps
    // nothing.
    void searchKeepsMatchingCategories_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("ca keeps Cash and Car") << "ca" << QStringList({"Car", "Cash"});
        QTest::newRow("20 keeps Out 20.00 and 205.00") << "20" << QStringList({"Food", "Rent"});
        QTest::newRow("an apostrophe is plain text") << "o'n" << QStringList({"O'Neil 100%\\"});
        QTest::newRow("a percent sign is no wildcard") << "0%" << QStringList({"O'Neil 100%\\"});
        QTest::newRow("a backslash is plain text") << "%\\" << QStringList({"O'Neil 100%\\"});
        QTest::newRow("the year to date is not searched") << "7" << QStringList();
        // The empty search keeps Car and the O'Neil row, which have no transactions, as well as
        // the others.
        QTest::newRow("an empty search keeps every row")
            << "" << QStringList({"Books", "Car", "Cash", "Food", "O'Neil 100%\\", "Rent"});
    }
    void searchKeepsMatchingCategories() {
        QFETCH(QString, search);
        QFETCH(QStringList, kept);
        EmptyBudget budget;
        const int cash = budget.addCategory(QStringLiteral("Cash"), 1);
        budget.addCategory(QStringLiteral("Car"), 1);
        const int food = budget.addCategory(QStringLiteral("Food"), 1);
        const int rent = budget.addCategory(QStringLiteral("Rent"), 1);
        const int books = budget.addCategory(QStringLiteral("Books"), 1);
        budget.addCategory(QStringLiteral("O'Neil 100%\\"), 1);
        budget.addTransaction(QDate(2024, 3, 2), 0, 20.0, food);
        budget.addTransaction(QDate(2024, 3, 2), 0, 205.0, rent);
        budget.addTransaction(QDate(2024, 3, 2), 0, 2.0, cash);
        budget.addTransaction(QDate(2024, 3, 2), 0, 120.0, books);
        budget.addTransaction(QDate(2024, 1, 2), 0, 7.0, books);
        budget.showMonth(QDate(2024, 3, 1));
        Dataset& totals = budget.dm().quCategories;
        // The tester checks that the model's signals stay consistent while the filter changes its
        // rows.
        QAbstractItemModelTester tester(&totals, QAbstractItemModelTester::FailureReportingMode::QtTest);
        budget.dm().SetSearchFilter(SearchList::CategoryTotals, search);
        QStringList names;
        for (int row = 0; row < totals.rowCount(); ++row)
            names.append(totals.value(row, QStringLiteral("name")).toString());
        // Sorted because the rows come in catid order, not by name.
        names.sort();
        QCOMPARE(names, kept);
        // A refresh keeps the search.
        budget.dm().RefreshCategoryTotals(-1);
        QCOMPARE(totals.rowCount(), int(kept.size()));
    }

    // RefreshCategoryTotals(rent) makes Rent the current row, and quTransCat then lists Rent's
    // transactions for the month.
    void refreshReselectsAndTheDetailFollows() {
        EmptyBudget budget;
        const int food = budget.addCategory(QStringLiteral("Food"), 1);
        const int rent = budget.addCategory(QStringLiteral("Rent"), 1);
        budget.addTransaction(QDate(2024, 3, 2), 0, 20.0, food);
        budget.addTransaction(QDate(2024, 3, 9), 0, 30.0, food);
        budget.addTransaction(QDate(2024, 2, 9), 0, 40.0, food);
        budget.addTransaction(QDate(2024, 3, 31), 0, 500.0, rent);
        Tdm& dm = budget.dm();
        QAbstractItemModelTester totalsTester(&dm.quCategories, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester detailTester(&dm.quTransCat, QAbstractItemModelTester::FailureReportingMode::QtTest);
        dm.RebuildCategoryLists();
        dm.SetMonthPeriod(QDate(2024, 3, 1));
        dm.RefreshCategoryTotals(rent);
        QCOMPARE(dm.quCategories.value(QStringLiteral("catid")).toInt(), rent);
        QCOMPARE(dm.quTransCat.rowCount(), 1);
        QCOMPARE(dm.quTransCat.value(QStringLiteral("outflow")).value<Money>(), Money::fromDouble(500.0));
        QCOMPARE(dm.quTransCat.displayText(0, QStringLiteral("outflow")), QStringLiteral("500.00"));

        // Moving to Food refills the detail with Food's March rows.
        dm.LocateCategory(food);
        QCOMPARE(dm.quTransCat.rowCount(), 2); // February's transaction is outside the month
        // The tid at detail row 1, used to reselect that transaction after the refresh.
        const qint64 second = dm.quTransCat.value(1, QStringLiteral("tid")).toLongLong();
        budget.addTransaction(QDate(2024, 3, 20), 0, 1.0, food);
        dm.RefreshCategoryTotals(-1); // keeps Food
        QCOMPARE(dm.quCategories.value(QStringLiteral("catid")).toInt(), food);
        QCOMPARE(dm.quTransCat.rowCount(), 3);
        QCOMPARE(dm.quCategories.displayText(dm.quCategories.currentRow(), QStringLiteral("tcount")),
                 QStringLiteral("3"));
        // Reselecting by tid puts the detail's current row back on that transaction, which is
        // still row 1.
        dm.RefreshCategoryTransactions(int(second));
        QCOMPARE(dm.quTransCat.currentRow(), 1);

        dm.LocateCategory(4242); // no such row: stays
        QCOMPARE(dm.quCategories.value(QStringLiteral("catid")).toInt(), food);

        // February: the month's columns cover February only.
        dm.SetMonthPeriod(QDate(2024, 2, 1));
        dm.RefreshCategoryTotals(-1);
        // Food's only February transaction is the 40.00 one.
        QCOMPARE(dm.quTransCat.rowCount(), 1);
        QCOMPARE(budget.money(budget.totalsRow(food), "outflow"), Money::fromDouble(40.0));
        // Rent's only transaction is March 31, after the end of February, so its year to date is
        // zero.
        QCOMPARE(budget.money(budget.totalsRow(rent), "outflowYTD"), Money());
    }

    // A one-day period on March 5 still gives March totals: 1.00 + 2.00 = 3.00, with both
    // transactions in the detail.
    void singleDayPeriodShowsTheWholeMonth() {
        EmptyBudget budget;
        const int food = budget.addCategory(QStringLiteral("Food"), 1);
        budget.addTransaction(QDate(2024, 3, 1), 0, 1.0, food);
        budget.addTransaction(QDate(2024, 3, 31), 0, 2.0, food);
        budget.dm().RebuildCategoryLists();
        budget.dm().SetDaysPeriod(QDate(2024, 3, 5));
        budget.dm().RefreshCategoryTotals(food);
        QCOMPARE(budget.money(budget.totalsRow(food), "outflow"), Money::fromDouble(3.0));
        QCOMPARE(budget.dm().quTransCat.rowCount(), 2);
    }
};

// The QtTest macro builds a main that runs every test slot with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestCategories)
#include "tst_categories.moc"
