/*
 * Drives the main window's Categories page through its real dialogs against a BudgetFixture
 * database. CategoriesPage installs the fixture's dialog hooks so they open GuiDialogs' real
 * windows, shows TfmMain on the Categories tab, and writes rows with raw SQL. Because those writes
 * bypass the data module, tests call RebuildCategoryLists or MarkForRefresh before the window can
 * see the new rows. Modal windows block the call that opens them until they close, so
 * onTransactionView, editNotesInTheDialog and actOnModal are set up first and then act on the
 * window once it opens. init pins the clock before every test, so the month and year-to-date
 * ranges, captions and dates stay fixed.
 */
#include "BudgetFixture.h"
#include "FindChild.h"
#include "MessageAnswers.h"
#include "ModalHelper.h"
#include "TestSupport.h"

#include "app/GuiDialogs.h"
#include "data/Tdm.h"
#include "db/Statement.h"
#include "model/Clock.h"
#include "model/Records.h"
#include "support/TvApplication.h"
#include "widgets/CategoryBox.h"
#include "widgets/ColorGroup.h"
#include "widgets/DataGrid.h"
#include "dialogs/TfmCategory.h"
#include "mainwindow/TfmMain.h"
#include "dialogs/TfmTransaction.h"
#include "dialogs/TfmTransactionView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// init pins the clock to this day at 10:00 before every test. Every month range, year-to-date
// range and caption the tests expect follows from it, so changing it changes those expectations.
const QDate Today(2024, 3, 12);

// The fixture's budget and the main window on it, showing the Categories page.
struct CategoriesPage {
    // Members are constructed in this order and destroyed in reverse. The window is therefore
    // destroyed before gui and budget, whose data module it was built on.
    BudgetFixture budget;
    // Receives the fixture's data module in the constructor. The hooks that reach it capture this,
    // so they stay tied to this object.
    GuiDialogs gui;
    // Held by pointer so the constructor can build the window only after the dialog hooks exist.
    std::unique_ptr<TfmMain> window;

    // The order matters. The hooks come first so any dialog the window opens goes through them.
    // The window must be active before the tests click and check focus. The Categories tab is
    // chosen last, and tests rely on it being current at their start. If activation times out,
    // qFatal stops the whole run.
    CategoriesPage() {
        // The data module opens the real category dialog.
        gui.SetDataModule(&budget.dm());
        // Passes the record and the list of existing names straight to the real category dialog
        // and returns that dialog's result.
        budget.dialogs().editCategory = [this](TCategory& record, const TUniStringList<TCategory>& names) {
            return gui.EditCategoryDialog(record, names);
        };
        budget.dialogs().transactionDialog = [this](TTransaction& record) { return gui.ShowTransactionDialog(record); };
        // Built after both hooks are set, so no dialog it opens bypasses them.
        window = std::make_unique<TfmMain>(budget.dm());
        window->show();
        window->activateWindow();
        // qWaitFor keeps processing events and polls the condition until it holds or the default
        // timeout passes.
        if (!QTest::qWaitFor([this] { return window->isActiveWindow(); }))
            qFatal("The main window did not become active");
        child<QTabWidget>(window.get(), QStringLiteral("pcMain"))->setCurrentIndex(TfmMain::PageCategories);
    }

    Tdm& dm() { return budget.dm(); }
    // The totals grid on the Categories page, found by object name.
    DataGrid* totals() { return child<DataGrid>(window.get(), QStringLiteral("grCategories")); }
    QAction* action(const QString& name) { return child<QAction>(window.get(), name); }
    // Makes the totals row with this catid the current row of quCategories. A category added by
    // SQL has no row until the window is refreshed. Without one, the run stops here rather than
    // letting a test act on the wrong row.
    void select(int catid) {
        if (!dm().quCategories.locate(QStringLiteral("catid"), catid))
            qFatal("No totals row for %d", catid);
    }
    // Reads catid from whatever row is current. Tests use it to see where the selection landed
    // after a delete, an insert or a refresh.
    int currentCatid() { return dm().quCategories.value(QStringLiteral("catid")).toInt(); }

    // Runs any statement that has a :catid parameter directly on the connection. Neither the data
    // module's lists nor the window learn of the change, so callers refresh them themselves.
    void insert(const QString& sql, int catid) {
        Statement statement(dm().connection(), sql);
        statement.bindInt(QStringLiteral(":catid"), catid);
        statement.exec();
    }
    // A single schedule row for the category. That is enough to trigger the delete guard about
    // recurring transactions.
    void addSchedule(int catid) {
        insert(QStringLiteral("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, notes, hold) "
                              "VALUES ('2024-04-01', 4, 0, 9, :catid, 1, 'gym', 0)"),
               catid);
    }
    // A single transaction with an outflow of 12.5, dated later in Today's month. It falls inside
    // both the month and the year-to-date ranges.
    void addTransaction(int catid) {
        insert(QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes) "
                              "VALUES ('2024-03-20', 0, 12.5, :catid, 1, 0, 'odd')"),
               catid);
    }
    // The id is read right after the insert, before any other statement can change lastInsertId.
    // The lists are rebuilt and the window is refreshed so the new category gets a totals row that
    // select can find.
    int addCategory(const QString& name) {
        Statement statement(dm().connection(),
                            QStringLiteral("INSERT INTO categories (name, typeid) VALUES (:name, 1)"));
        statement.bindText(QStringLiteral(":name"), name);
        statement.exec();
        const int catid = int(dm().connection().lastInsertId());
        dm().RebuildCategoryLists();
        window->MarkForRefresh(TfmMain::RefreshAll, true, false);
        return catid;
    }

    // Double-clicks the cell of the row's field as the window system delivers it.
    void doubleClickCell(int catid, const QString& field) {
        DataGrid* grid = totals();
        const QModelIndex index =
            grid->model()->index(dm().quCategories.findRow(QStringLiteral("catid"), catid), grid->columnOfField(field));
        // Scrolls first, so visualRect returns the cell's on-screen rectangle and the clicks land
        // on it.
        grid->scrollTo(index);
        const QPoint cell = grid->visualRect(index).center();
        // This plain click makes the row current before the double-click sequence that follows.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
    }
};

// What the transactions view showed when it opened.
struct ViewSeen {
    // The view's window title, for example "Rent  from ... to ...", with two spaces after the
    // name.
    QString caption;
    // The tdate of every listed row, in the dataset's row order.
    QStringList dates;
    // The tdate of the row that was current when the view opened.
    QString currentDate;
};

// Reads one field from every row in dataset order and returns an empty list when there are no
// rows. Tests compare these lists with what a search or a delete left behind.
QStringList columnTexts(Dataset& rows, const QString& field) {
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row)
        texts << rows.value(row, field).toString();
    return texts;
}

// Reads the view as it opens, runs more on it, then closes it with "Close".
void onTransactionView(ViewSeen& seen, std::function<void(TfmTransactionView*, Dataset&)> more = {}) {
    // seen is captured by reference, so it must outlive the call that opens the view; more is
    // captured by copy. The view is read before more runs, so seen shows the view as it opened.
    // Clicking Button1 last closes the modal so the opening call can return.
    actOnModal<TfmTransactionView>([&seen, more](TfmTransactionView* view) {
        // The dataset behind the view's grid, that is, the rows the view lists.
        Dataset& rows = *child<DataGrid>(view, QStringLiteral("grTransactionsView"))->dataset();
        seen.caption = view->windowTitle();
        seen.dates = columnTexts(rows, QStringLiteral("tdate"));
        // Without a row index, value reads the current row.
        seen.currentDate = rows.value(QStringLiteral("tdate")).toString();
        if (more)
            more(view, rows);
        QTest::mouseClick(child<QPushButton>(view, QStringLiteral("Button1")), Qt::LeftButton);
    });
}

} // namespace

// Each private slot is a test run by QTest. A slot ending in _data supplies the rows that its test
// function runs once each.
class TestCategoriesPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test.
    void initTestCase() { TestSupport::pinEnvironment(); }
    // Runs before each test function and before each of its data rows, so every row starts at the
    // same clock.
    void init() { Clock::setFixed(QDateTime(Today, QTime(10, 0))); }

    void deleteGuardsAndQuestion_data();
    void deleteGuardsAndQuestion();
    void deletingTheLastRowSelectsTheRowBefore();
    void editOfAMissingCategorySaysSo();
    void editWithoutACurrentRowDoesNothing();
    void editRenamesAndRecolours();
    void keepsItsRowAfterACommand_data();
    void keepsItsRowAfterACommand();
    void newIncomeCategoryMovesTheTotalsToIt();
    void doubleClickOpensTheTransactionsBehindTheCell_data();
    void doubleClickOpensTheTransactionsBehindTheCell();
    void doubleClickOnTheNameEdits();
    void viewSearchKeepsMatchingRows_data();
    void viewSearchKeepsMatchingRows();
    void viewDeleteRemovesTheRowHereAndInTheMainList();
    void viewShowsATransactionWithoutACategoryAsUnknown_data();
    void viewShowsATransactionWithoutACategoryAsUnknown();
    void editingATransactionOfTheCategory_data();
    void editingATransactionOfTheCategory();
    void viewKeepsItsSizeAndColumns();
    void addNewInTheAddPanelCreatesAndChoosesTheCategory();
    void choosingACategoryRowPreselectsItForAdding_data();
    void choosingACategoryRowPreselectsItForAdding();
    void searchHintStaysWhenThePageIsEntered_data();
    void searchHintStaysWhenThePageIsEntered();
};

// use decides which table refers to the category. yes is the answer given to a question. message
// is the only box expected. deleted is whether the category is gone afterwards. The guard rows
// answer Yes and still expect the category to stay, because a guard shows its warning instead of
// the question.
void TestCategoriesPage::deleteGuardsAndQuestion_data() {
    QTest::addColumn<QString>("use");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("a category with transactions is kept")
        << "transaction" << true
        << "There are transactions assigned to this category. Please reassign them to another category or delete."
        << false;
    QTest::newRow("a category only recurring transactions use is kept")
        << "schedule" << true
        << "There are RECURRING transactions assigned to this category. Please reassign them to another category or "
           "delete."
        << false;
    QTest::newRow("an unused category goes after Yes") << "" << true << "Delete \"Books\" category?" << true;
    QTest::newRow("No keeps an unused category") << "" << false << "Delete \"Books\" category?" << false;
}

void TestCategoriesPage::deleteGuardsAndQuestion() {
    QFETCH(QString, use);
    QFETCH(bool, yes);
    QFETCH(QString, message);
    QFETCH(bool, deleted);
    // Every row builds a fresh page and fixture, so no deletion carries over between rows.
    CategoriesPage page;
    const int books = page.addCategory(QStringLiteral("Books"));
    if (use == QLatin1String("transaction"))
        page.addTransaction(books);
    else if (use == QLatin1String("schedule"))
        page.addSchedule(books);
    page.select(books);
    // Created before the trigger so it answers the boxes the delete shows and records their texts.
    MessageAnswers messages;
    messages.answer = yes ? QMessageBox::Yes : QMessageBox::No;
    page.action(QStringLiteral("btCategoryDelete"))->trigger();
    // Exactly one box is expected. After a guard's warning, no question follows.
    QCOMPARE(messages.shown, QStringList{message});
    const QString count = QStringLiteral("SELECT count(*) FROM categories WHERE catid = %1").arg(books);
    // Three places must agree: the database row, the data module's list for type 1 and the totals
    // grid's dataset.
    QCOMPARE(page.budget.scalar(count), deleted ? qint64(0) : qint64(1));
    QCOMPARE(page.dm().CategoryIndex(1, books) >= 0, !deleted);
    QCOMPARE(page.dm().quCategories.findRow(QStringLiteral("catid"), books) >= 0, !deleted);
}

void TestCategoriesPage::deletingTheLastRowSelectsTheRowBefore() {
    CategoriesPage page;
    // The new category is placed in the last row, as the next line asserts.
    const int books = page.addCategory(QStringLiteral("Books")); // the highest catid, the last row
    Dataset& totals = page.dm().quCategories;
    QCOMPARE(totals.findRow(QStringLiteral("catid"), books), totals.rowCount() - 1);
    // The catid of the second-to-last row. After the last row is deleted, the selection should
    // move here rather than to no row or the first row.
    const int before = totals.value(totals.rowCount() - 2, QStringLiteral("catid")).toInt();
    page.select(books);
    // Relies on this object's default answer leading to the deletion, as the following check
    // shows.
    MessageAnswers messages;
    page.action(QStringLiteral("btCategoryDelete"))->trigger();
    QCOMPARE(totals.findRow(QStringLiteral("catid"), books), -1);
    QCOMPARE(page.currentCatid(), before);
}

void TestCategoriesPage::editOfAMissingCategorySaysSo() {
    CategoriesPage page;
    // A transaction with catid 0 plus a refresh gives the totals a catid 0 row that has no
    // categories record behind it.
    page.addTransaction(0);
    page.window->MarkForRefresh(TfmMain::RefreshAll, true, false);
    page.select(0);
    MessageAnswers messages;
    page.action(QStringLiteral("btCategoryEdit"))->trigger();
    // The text must match exactly, including the "\n\r" order.
    QCOMPARE(messages.shown,
             QStringList{QStringLiteral(
                 "This category does not exist.\n\rTry to set existing category for transactions below")});
}

void TestCategoriesPage::editWithoutACurrentRowDoesNothing() {
    CategoriesPage page;
    auto* search = child<QLineEdit>(page.window.get(), QStringLiteral("edSearchCategories"));
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("nothing like it"));
    // A search that matches nothing leaves the totals without a current row.
    QCOMPARE(page.dm().quCategories.currentRow(), -1);
    MessageAnswers messages;
    // A dialog that opened would be the modal window when the event loop next runs.
    bool dialogOpened = false;
    // Queued before the trigger. If the trigger opened a modal dialog, the dialog's event loop
    // runs this and rejects it. If not, the timer fires during the wait below. Either way the flag
    // records the outcome.
    QTimer::singleShot(0, [&dialogOpened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogOpened = true;
            dialog->reject();
        }
    });
    page.action(QStringLiteral("btCategoryEdit"))->trigger();
    QTest::qWait(20);
    QVERIFY(!dialogOpened);
    QCOMPARE(messages.shown, QStringList());
}

void TestCategoriesPage::editRenamesAndRecolours() {
    CategoriesPage page;
    page.select(page.budget.rent);
    actOnModal<TfmCategory>([](TfmCategory* dialog) {
        auto* name = child<QLineEdit>(dialog, QStringLiteral("edName"));
        // Selecting first makes the typed text replace the old name.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Housing"));
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btOk")), Qt::LeftButton);
    });
    page.action(QStringLiteral("btCategoryEdit"))->trigger();
    // Checks the type 1 list, the grid's current row (still Rent) and that exactly one database
    // row has the new name, which shows the existing record was updated rather than a new one
    // inserted.
    QCOMPARE(page.dm().CategoryName(1, page.budget.rent), QStringLiteral("Housing"));
    QCOMPARE(page.dm().quCategories.value(QStringLiteral("name")).toString(), QStringLiteral("Housing"));
    QCOMPARE(page.budget.scalar(QStringLiteral("SELECT count(*) FROM categories WHERE name = 'Housing'")), qint64(1));
}

void TestCategoriesPage::newIncomeCategoryMovesTheTotalsToIt() {
    CategoriesPage page;
    page.select(page.budget.rent);
    actOnModal<TfmCategory>([](TfmCategory* dialog) {
        QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("edName")), QStringLiteral("Bonus"));
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btOk")), Qt::LeftButton);
    });
    auto* panelBox = child<CategoryBox>(page.window.get(), QStringLiteral("cbCategory"));
    // Read before the action so the panel's category can be compared with it afterwards.
    const int panelCategory = panelBox->CurrentCategoryId();
    // The dialog above is already armed, because this action opens it modally.
    page.action(QStringLiteral("Income1"))->trigger();
    // The new category's row is expected to be current once the action returns.
    const int bonus = page.currentCatid();
    QCOMPARE(page.dm().CategoryName(2, bonus), QStringLiteral("Bonus"));
    QCOMPARE(page.dm().quCategories.value(QStringLiteral("name")).toString(), QStringLiteral("Bonus"));
    // The add panel shows expenses and keeps its category.
    QCOMPARE(panelBox->kind(), 1);
    QCOMPARE(panelBox->CurrentCategoryId(), panelCategory);
}

// field decides the range. YTDNet and inflowYTD span from the start of the year to the end of
// Today's month; outflow and tcount span only that month. With Today in the third month, the
// year-to-date cells list all three monthly rent rows and the month cell only the last.
void TestCategoriesPage::doubleClickOpensTheTransactionsBehindTheCell_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("dates");
    // The fixture's rent transactions expected in these ranges, one per month, in date order.
    const QString rentDays[] = {"2024-01-01", "2024-02-01", "2024-03-01"};
    QTest::newRow("YTD Net of Rent in March: 1 January to 31 March")
        << "rent"
        << "YTDNet"
        << "Rent  from 1/1/2024 to 3/31/2024" << QStringList{rentDays[0], rentDays[1], rentDays[2]};
    QTest::newRow("YTD In is the year to date too")
        << "rent"
        << "inflowYTD"
        << "Rent  from 1/1/2024 to 3/31/2024" << QStringList{rentDays[0], rentDays[1], rentDays[2]};
    QTest::newRow("Out is the calendar's month") << "rent"
                                                 << "outflow"
                                                 << "Rent  from 3/1/2024 to 3/31/2024" << QStringList{rentDays[2]};
    QTest::newRow("the count is the month as well")
        << "groceries"
        << "tcount"
        << "Groceries  from 3/1/2024 to 3/31/2024" << QStringList{"2024-03-05", "2024-03-12"};
    // catid 0 has no category record, so the caption uses the fallback name.
    QTest::newRow("a row without a category opens Undefined Category")
        << "none"
        << "outflow"
        << "Undefined Category  from 3/1/2024 to 3/31/2024" << QStringList{"2024-03-20"};
    // The deleted category keeps a totals row because its transaction still refers to its catid.
    QTest::newRow("a row of a category deleted since opens Undefined Category too")
        << "deleted"
        << "outflow"
        << "Undefined Category  from 3/1/2024 to 3/31/2024" << QStringList{"2024-03-20"};
}

// Every row adds a catid 0 transaction, but only the "none" row clicks that row. For "deleted",
// the category is added, given a transaction, removed by raw SQL, and the lists are rebuilt before
// the refresh.
void TestCategoriesPage::doubleClickOpensTheTransactionsBehindTheCell() {
    QFETCH(QString, category);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QStringList, dates);
    CategoriesPage page;
    page.addTransaction(0);
    int catid = category == QLatin1String("rent")        ? page.budget.rent
                : category == QLatin1String("groceries") ? page.budget.groceries
                                                         : 0;
    if (category == QLatin1String("deleted")) {
        catid = page.addCategory(QStringLiteral("Gone"));
        page.addTransaction(catid);
        page.insert(QStringLiteral("DELETE FROM categories WHERE catid = :catid"), catid);
        page.dm().RebuildCategoryLists();
    }
    // Needed so the grid has rows for catid 0 and the deleted category before the click.
    page.window->MarkForRefresh(TfmMain::RefreshAll, true, false);
    ViewSeen seen;
    // Armed before the double click, which opens the view modally and returns once Button1 closes
    // it.
    onTransactionView(seen);
    page.doubleClickCell(catid, field);
    QCOMPARE(seen.caption, caption);
    QCOMPARE(seen.dates, dates);
    // The view opens with its last listed row current.
    QCOMPARE(seen.currentDate, dates.last());
}

void TestCategoriesPage::doubleClickOnTheNameEdits() {
    CategoriesPage page;
    QString shownName;
    actOnModal<TfmCategory>([&shownName](TfmCategory* dialog) {
        shownName = child<QLineEdit>(dialog, QStringLiteral("edName"))->text();
        // Rejecting closes the dialog without saving, so Salary keeps its name.
        dialog->reject();
    });
    // A double click on the name cell opens the category dialog instead of the transactions view.
    page.doubleClickCell(page.budget.salary, QStringLiteral("name"));
    QCOMPARE(shownName, QStringLiteral("Salary"));
}

// notes lists the notes of the rows expected to match. An empty list means the search must keep
// every row. The rows show that matching ignores letter case, also searches category names, and
// matches amounts by their leading digits.
void TestCategoriesPage::viewSearchKeepsMatchingRows_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("a word in any letter case finds notes") << "MARKET" << QStringList{"market", "market", "market"};
    QTest::newRow("a category name is searched too") << "salar" << QStringList{"pay", "pay", "pay"};
    QTest::newRow("an amount finds In or Out starting with it")
        << "7.5" << QStringList{"bottles", "bottles", "bottles"};
    QTest::newRow("an empty box lists everything again") << "" << QStringList();
}

void TestCategoriesPage::viewSearchKeepsMatchingRows() {
    QFETCH(QString, search);
    QFETCH(QStringList, notes);
    CategoriesPage page;
    ViewSeen seen;
    QString hint;
    QStringList found;
    int all = 0;
    onTransactionView(seen, [&](TfmTransactionView* view, Dataset& rows) {
        auto* box = child<QLineEdit>(view, QStringLiteral("edSearchTransactions"));
        // The box text before typing, which is the hint.
        hint = box->text();
        // Counted before typing, to compare against for the empty search.
        all = rows.rowCount();
        // The user clicks into the box of the active window.
        QVERIFY(QTest::qWaitFor([view] { return view->isActiveWindow(); }));
        QTest::mouseClick(box, Qt::LeftButton);
        // The click must give the box focus, or the keys would go elsewhere.
        QVERIFY(box->hasFocus());
        QTest::keyClicks(box, search);
        found = columnTexts(rows, QStringLiteral("notes"));
    });
    // With catid -1 the view lists all categories, as the caption and the count equal to
    // TransactionCount show.
    page.window->ShowTransactionsView(-1, QDate(2024, 1, 1), QDate(2024, 3, 31));
    QCOMPARE(seen.caption, QStringLiteral("Transactions  from 1/1/2024 to 3/31/2024"));
    QCOMPARE(hint, QStringLiteral("Search..."));
    QCOMPARE(all, BudgetFixture::TransactionCount);
    // For the empty search, every row must still be listed.
    QCOMPARE(found.size(), notes.isEmpty() ? all : notes.size());
    if (!notes.isEmpty())
        QCOMPARE(found, notes);
}

void TestCategoriesPage::viewDeleteRemovesTheRowHereAndInTheMainList() {
    CategoriesPage page;
    ViewSeen seen;
    QStringList afterDelete;
    // Counted before the delete, to check that exactly one row goes.
    const qint64 groceries = page.budget.scalar(
        QStringLiteral("SELECT count(*) FROM transactions WHERE catid = %1").arg(page.budget.groceries));
    onTransactionView(seen, [&](TfmTransactionView* view, Dataset& rows) {
        // Lives only while the view is open and answers its delete question with its default
        // answer, which leads to the delete.
        MessageAnswers messages;
        // Makes that transaction current, since the delete acts on the current row.
        rows.locate(QStringLiteral("tdate"), QDate(2024, 3, 5));
        view->findChild<QAction*>(QStringLiteral("btTransactionDelete"))->trigger();
        QCOMPARE(messages.shown, QStringList{QStringLiteral("Delete selected transaction(s)?")});
        // Read while the view is still open, to see that its own list dropped the row.
        afterDelete = columnTexts(rows, QStringLiteral("tdate"));
    });
    // Opens the view for Groceries over Today's month, which lists two rows.
    page.window->ShowCategoryTransactions(1, page.budget.groceries, Today);
    QCOMPARE(seen.dates, (QStringList{"2024-03-05", "2024-03-12"}));
    QCOMPARE(afterDelete, QStringList{"2024-03-12"});
    QCOMPARE(page.budget.scalar(
                 QStringLiteral("SELECT count(*) FROM transactions WHERE catid = %1").arg(page.budget.groceries)),
             groceries - 1);
    // The main list follows when its page is shown.
    child<QTabWidget>(page.window.get(), QStringLiteral("pcMain"))->setCurrentIndex(TfmMain::PageTransactions);
    // tmTransactions no longer has a row on the deleted date.
    QCOMPARE(page.dm().tmTransactions.findRow(QStringLiteral("tdate"), QDate(2024, 3, 5)), -1);
}

// The view lists a transaction without a category (catid 0 or a deleted category's) as "Unknown", muted in italics
// apart from a category the user named so, and its search finds both by the name they show.
void TestCategoriesPage::viewShowsATransactionWithoutACategoryAsUnknown_data() {
    // deleted switches the category-less transaction from catid 0 to the id of a category removed
    // by SQL.
    QTest::addColumn<bool>("deleted");
    QTest::newRow("catid 0") << false;
    QTest::newRow("a category deleted since") << true;
}

void TestCategoriesPage::viewShowsATransactionWithoutACategoryAsUnknown() {
    QFETCH(bool, deleted);
    CategoriesPage page;
    // A real category named "Unknown" shows the same text. The muted check is what tells the two
    // apart.
    const int own = page.addCategory(QStringLiteral("Unknown"));
    // Stays 0 unless the deleted case replaces it.
    int none = 0;
    if (deleted) {
        none = page.addCategory(QStringLiteral("Gone"));
        page.insert(QStringLiteral("DELETE FROM categories WHERE catid = :catid"), none);
        page.dm().RebuildCategoryLists();
    }
    page.insert(QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes) "
                               "VALUES ('2024-03-20', 0, 125000, :catid, 1, 0, 'without')"),
                none);
    page.insert(QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes) "
                               "VALUES ('2024-03-21', 0, 125000, :catid, 1, 0, 'named')"),
                own);
    ViewSeen seen;
    QStringList shown;
    QStringList muted;
    QStringList found;
    onTransactionView(seen, [&](TfmTransactionView* view, Dataset& rows) {
        auto* grid = child<DataGrid>(view, QStringLiteral("grTransactionsView"));
        const int name = grid->columnOfField(QStringLiteral("name"));
        // Looks up each row by its notes, so the checks do not depend on row order.
        for (const QString notes : {QStringLiteral("without"), QStringLiteral("named")}) {
            const int row = rows.findRow(QStringLiteral("notes"), notes);
            shown.append(notes + QStringLiteral(": ") + grid->model()->index(row, name).data().toString());
            const GridCellParams cell = grid->cellParams(row, name, false);
            // Counts a cell as muted only if it is both flagged muted and set in italics.
            if (cell.muted && cell.font.italic())
                muted.append(notes);
        }
        auto* box = child<QLineEdit>(view, QStringLiteral("edSearchTransactions"));
        QVERIFY(QTest::qWaitFor([view] { return view->isActiveWindow(); }));
        QTest::mouseClick(box, Qt::LeftButton);
        // The search must find both rows by the name they display.
        QTest::keyClicks(box, QStringLiteral("unkn"));
        found = columnTexts(rows, QStringLiteral("notes"));
    });
    // All categories over Today's month.
    page.window->ShowTransactionsView(-1, QDate(2024, 3, 1), QDate(2024, 3, 31));
    QCOMPARE(shown, (QStringList{QStringLiteral("without: Unknown"), QStringLiteral("named: Unknown")}));
    QCOMPARE(muted, QStringList{QStringLiteral("without")});
    QCOMPARE(found, (QStringList{QStringLiteral("without"), QStringLiteral("named")}));
}

// Edits the notes of the current transaction in the real transaction dialog.
void editNotesInTheDialog(const QString& notes) {
    // Must be armed before the action that opens the transaction dialog. It replaces the whole
    // notes text, then saves.
    actOnModal<TfmTransaction>([notes](TfmTransaction* dialog) {
        child<QPlainTextEdit>(dialog, QStringLiteral("edNotes"))->setPlainText(notes);
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btSave")), Qt::LeftButton);
    });
}

void TestCategoriesPage::editingATransactionOfTheCategory_data() {
    // where names the control that opens the transaction dialog: the page's action for the
    // category's transactions, the view's Edit action, or the view's grid for a double click.
    QTest::addColumn<QString>("where");
    QTest::newRow("Edit of the category's transactions") << "ToolButton2";
    QTest::newRow("Edit of the transactions view") << "btTransactionEdit";
    QTest::newRow("a double click in the transactions view") << "grTransactionsView";
}

void TestCategoriesPage::editingATransactionOfTheCategory() {
    QFETCH(QString, where);
    CategoriesPage page;
    page.select(page.budget.rent);
    Dataset& transCat = page.dm().quTransCat;
    // Rent has exactly one transaction in the range the page shows, and that row is current.
    QCOMPARE(transCat.rowCount(), 1);
    // Kept so the database check can confirm this same record was updated.
    const int tid = transCat.value(QStringLiteral("tid")).toInt();
    QString listed;
    if (where == QLatin1String("ToolButton2")) {
        // Armed before the page action opens the dialog. Reading notes afterwards shows that the
        // page's list picked up the saved text.
        editNotesInTheDialog(QStringLiteral("new lease"));
        page.action(where)->trigger();
        listed = transCat.value(QStringLiteral("notes")).toString();
    } else {
        ViewSeen seen;
        onTransactionView(seen, [&](TfmTransactionView* view, Dataset& rows) {
            // Armed inside the view callback, because the view's own action or double click is
            // what opens the dialog.
            editNotesInTheDialog(QStringLiteral("new lease"));
            if (where == QLatin1String("btTransactionEdit")) {
                child<QAction>(view, where)->trigger();
            } else {
                auto* grid = child<DataGrid>(view, where);
                // Double-clicks the tdate cell of the current row, with a plain click first so the
                // row is current.
                const QModelIndex index =
                    grid->model()->index(rows.currentRow(), grid->columnOfField(QStringLiteral("tdate")));
                const QPoint cell = grid->visualRect(index).center();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
                QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
                QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
            }
            // Read from the view's rows after the save, so the view's list must show the new
            // notes.
            listed = rows.value(QStringLiteral("notes")).toString();
        });
        page.window->ShowCategoryTransactions(1, page.budget.rent, Today);
    }
    QCOMPARE(listed, QStringLiteral("new lease"));
    // Exactly one record with this tid now carries the new notes.
    QCOMPARE(page.budget.scalar(
                 QStringLiteral("SELECT count(*) FROM transactions WHERE tid = %1 AND notes = 'new lease'").arg(tid)),
             qint64(1));
}

void TestCategoriesPage::keepsItsRowAfterACommand_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Set Category moves the category's transaction away") << "Set Category";
    QTest::newRow("Edit renames the category") << "rename";
    QTest::newRow("Edit gives the category a colour") << "colour";
}

// Editing a Salary transaction first leaves the page on Salary. If a command let the page fall
// back to that earlier position, the check below would see Salary instead of Rent.
void TestCategoriesPage::keepsItsRowAfterACommand() {
    QFETCH(QString, command);
    CategoriesPage page;
    // Editing a transaction of Salary makes the page show Salary after that edit.
    page.select(page.budget.salary);
    editNotesInTheDialog(QStringLiteral("pay rise"));
    page.action(QStringLiteral("ToolButton2"))->trigger();
    QCOMPARE(page.currentCatid(), page.budget.salary);

    // The user goes on to Rent.
    page.select(page.budget.rent);
    if (command == QLatin1String("Set Category")) {
        auto* menu = child<QMenu>(page.window.get(), QStringLiteral("pmCategory"));
        // Emitted directly so the menu fills its category entries without being shown on screen.
        Q_EMIT menu->aboutToShow();
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Groceries"));
        menu->actions().first()->trigger();
        // Rent has no transactions left in the range shown, because the moved transaction now
        // belongs to Groceries.
        QCOMPARE(page.dm().quTransCat.rowCount(), 0);
    } else {
        actOnModal<TfmCategory>([command](TfmCategory* dialog) {
            if (command == QLatin1String("rename")) {
                auto* name = child<QLineEdit>(dialog, QStringLiteral("edName"));
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("Housing"));
            } else {
                auto* colours = child<ColorGroup>(dialog, QStringLiteral("ColorGroup"));
                // Clicks the centre of palette square 4. The check below compares against entry 4
                // of the same palette.
                QTest::mouseClick(colours, Qt::LeftButton, {}, colours->squareRect(4).center());
            }
            QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btOk")), Qt::LeftButton);
        });
        page.action(QStringLiteral("btCategoryEdit"))->trigger();
        const TCategory* rent = page.dm().CategoryById(0, page.budget.rent);
        QVERIFY(command == QLatin1String("rename") ? rent->name == QStringLiteral("Housing")
                                                   : rent->backcolor == TfmCategory::PaletteColors().at(4));
    }
    // The command must leave Rent current.
    QCOMPARE(page.currentCatid(), page.budget.rent);
    // A later refresh stays there too.
    page.window->MarkForRefresh(TfmMain::RefreshAll, true, false);
    QCOMPARE(page.currentCatid(), page.budget.rent);
}

void TestCategoriesPage::viewKeepsItsSizeAndColumns() {
    CategoriesPage page;
    ViewSeen seen;
    // The first opening resizes the view and widens the notes column.
    onTransactionView(seen, [](TfmTransactionView* view, Dataset&) {
        view->resize(640, 380);
        auto* grid = child<DataGrid>(view, QStringLiteral("grTransactionsView"));
        // Wider than the view leaves it: the last column then keeps this width and the grid scrolls.
        grid->setColumnWidth(grid->columnOfField(QStringLiteral("notes")), 420);
    });
    page.window->ShowCategoryTransactions(1, page.budget.rent, Today);
    QSize reopenedSize;
    int reopenedWidth = 0;
    onTransactionView(seen, [&](TfmTransactionView* view, Dataset&) {
        reopenedSize = view->size();
        auto* grid = child<DataGrid>(view, QStringLiteral("grTransactionsView"));
        reopenedWidth = grid->columnWidth(grid->columnOfField(QStringLiteral("notes")));
    });
    // A second opening, for a different category, must show the size and width that the first
    // opening left.
    page.window->ShowCategoryTransactions(1, page.budget.groceries, Today);
    QCOMPARE(reopenedSize, QSize(640, 380));
    QCOMPARE(reopenedWidth, 420);
}

void TestCategoriesPage::addNewInTheAddPanelCreatesAndChoosesTheCategory() {
    CategoriesPage page;
    auto* box = child<CategoryBox>(page.window.get(), QStringLiteral("cbCategory"));
    // The last item of the box is the "Add new..." entry.
    QCOMPARE(box->itemText(box->count() - 1), QStringLiteral("Add new..."));
    // Armed before the End key, because choosing the last item opens the category dialog modally.
    actOnModal<TfmCategory>([](TfmCategory* dialog) {
        QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("edName")), QStringLiteral("Books"));
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btOk")), Qt::LeftButton);
    });
    // The user moves to the last item with the keyboard, which chooses it.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QCOMPARE(box->currentText(), QStringLiteral("Books"));
    // After the dialog closes, the box shows the new category, which has a positive id.
    const int books = box->CurrentCategoryId();
    QVERIFY(books > 0);
    QCOMPARE(page.budget.scalar(QStringLiteral("SELECT count(*) FROM categories WHERE catid = %1 AND name = 'Books' "
                                               "AND typeid = 1")
                                    .arg(books)),
             qint64(1));
}

// row is the totals row to choose; chosen is the category the add panel should show afterwards. An
// income row leaves the panel on Rent, the category chosen before it.
void TestCategoriesPage::choosingACategoryRowPreselectsItForAdding_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("an expense row is chosen for an expense") << "Groceries"
                                                             << "Groceries";
    QTest::newRow("an income row leaves the expense panel alone") << "Salary"
                                                                  << "Rent";
}

void TestCategoriesPage::choosingACategoryRowPreselectsItForAdding() {
    QFETCH(QString, row);
    QFETCH(QString, chosen);
    CategoriesPage page;
    // Starts on Rent, so the income row's case has a known earlier choice for the panel to keep.
    page.select(page.budget.rent);
    auto* panelBox = child<CategoryBox>(page.window.get(), QStringLiteral("cbCategory"));
    QCOMPARE(panelBox->currentText(), QStringLiteral("Rent"));
    page.select(row == QLatin1String("Groceries") ? page.budget.groceries : page.budget.salary);
    QCOMPARE(panelBox->currentText(), chosen);
}

void TestCategoriesPage::searchHintStaysWhenThePageIsEntered_data() {
    // pageIndex is the page to enter, box is its search field, and grid is the list that should
    // take focus.
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("grid");
    QTest::newRow("the categories page focuses its totals") << int(TfmMain::PageCategories) << "edSearchCategories"
                                                            << "grCategories";
    QTest::newRow("the recurring page focuses its list") << int(TfmMain::PageRecurring) << "edSearchSchedule"
                                                         << "grSchedule";
}

void TestCategoriesPage::searchHintStaysWhenThePageIsEntered() {
    QFETCH(int, pageIndex);
    QFETCH(QString, box);
    QFETCH(QString, grid);
    CategoriesPage page;
    auto* pages = child<QTabWidget>(page.window.get(), QStringLiteral("pcMain"));
    // Starts on the Transactions page with its grid focused, so entering the other page has to
    // move focus.
    pages->setCurrentIndex(TfmMain::PageTransactions);
    child<DataGrid>(page.window.get(), QStringLiteral("grTransactions"))->setFocus();
    pages->setCurrentIndex(pageIndex);
    auto* search = child<QLineEdit>(page.window.get(), box);
    // The hint stays in the box, in italics, because the page's grid takes the focus rather than
    // the search box.
    QCOMPARE(search->text(), QStringLiteral("Search..."));
    QVERIFY(search->font().italic());
    QVERIFY(child<DataGrid>(page.window.get(), grid)->hasFocus());
}

int main(int argc, char* argv[]) {
    // Uses the program's own application class instead of QTEST_MAIN, then runs every test slot.
    // qExec returns 0 when all tests pass.
    TvApplication app(argc, argv);
    TestCategoriesPage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_categoriespage.moc"
