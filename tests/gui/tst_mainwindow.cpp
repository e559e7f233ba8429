/*
 * Exercises the main budget window on the fixture budget, with the clock pinned before each test
 * so that periods and day labels are predictable. The MainWindow helper owns the fixture and the
 * window. Rows added through its SQL helpers must come before open(), which shows the window and
 * waits until it is active and its deferred running total is done. Tests then act on the calendar,
 * menus, keys, wheel and grids. They read back the data module's period and datasets, the label
 * texts, and the section numbers the window emits through sectionRecomputed, captured by
 * QSignalSpy in emission order.
 */
#include "data/ScheduleKinds.h"
#include "data/Tdm.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "model/Clock.h"
#include "settings/SettingsStore.h"
#include "support/MessageBox.h"
#include "support/TvApplication.h"
#include "widgets/AmountLabel.h"
#include "widgets/BalanceColor.h"
#include "widgets/CategoryBox.h"
#include "widgets/DataGrid.h"
#include "widgets/RoundedShape.h"
#include "mainwindow/TfmMain.h"
#include "BudgetFixture.h"
#include "BudgetFixtures.h"
#include "CalendarClicks.h"
#include "ModalHelper.h"
#include "TestSupport.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// The day the clock is pinned to, at 10:00, before every test; the fixture's totals and the month
// checks are written against it.
const QDate Today(2024, 3, 12);

// The budget of the fixture and a main window on it, shown and active.
struct MainWindow {
    // Declared before the window, so the window is destroyed first and never outlives the data
    // module it was built on.
    BudgetFixture budget;
    std::unique_ptr<TfmMain> window;

    Tdm& dm() { return budget.dm(); }

    // Builds a fresh window on the existing data module; waiting for activation matters because
    // focus checks and the first-activation approval depend on it.
    void open() {
        window = std::make_unique<TfmMain>(budget.dm());
        window->show();
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        // The running total comes right after the window's first paint.
        QTRY_VERIFY(!dm().RunningTotalPending);
    }
    // Closing saves the placement and the grids' settings, as at the end of the program.
    void reopen() {
        // Closes explicitly before destroying, so the window's close handling stores its settings
        // before the new window reads them back.
        window->close();
        window.reset();
        open();
    }

    // Finds a child by object name anywhere under the window; a missing name stops the run with
    // qFatal instead of failing later on a null pointer.
    template <class T> T* child(const QString& name) const {
        T* found = window->findChild<T*>(name);
        if (!found)
            qFatal("No child %s", qPrintable(name));
        return found;
    }
    QCalendarWidget* calendar() const { return child<QCalendarWidget>(QStringLiteral("mcActivityCalendar")); }
    QTabWidget* pages() const { return child<QTabWidget>(QStringLiteral("pcMain")); }
    QString text(const QString& label) const { return child<QLabel>(label)->text(); }
    // Row count of the transactions dataset, which follows the period, the day mode and the search
    // filter.
    int listedTransactions() { return dm().tmTransactions.rowCount(); }
    // Date of the dataset's current row, used to check where the cursor lands after a period
    // change.
    QDate currentTransactionDate() { return dm().tmTransactions.value(QStringLiteral("tdate")).toDate(); }

    // A monthly expense of the rent category, next due on the day.
    void insertSchedule(const QDate& next, double outflow) {
        Statement insert(
            dm().connection(),
            QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, typeid, "
                           "notes, hold) VALUES (:tnext, NULL, :stype, 0, :outflow, :catid, 1, 'gym', 0)"));
        insert.bindDate(QStringLiteral(":tnext"), next);
        // The kind is found by the list position of "Monthly" and converted with ListIndexToKind,
        // so the test does not depend on the stored kind number.
        insert.bindInt(QStringLiteral(":stype"),
                       ListIndexToKind(int(ScheduleKindNames().indexOf(QStringLiteral("Monthly")))));
        insert.bindMoney(QStringLiteral(":outflow"), Money::fromDouble(outflow));
        insert.bindInt(QStringLiteral(":catid"), budget.rent);
        insert.exec();
    }

    void insertTransaction(const QDate& date, double outflow, const QString& notes) {
        // Written straight to the database; only a window opened afterwards sees the row in its
        // lists and totals.
        Statement insert(dm().connection(), QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, "
                                                           "typeid, atid, notes) VALUES (:tdate, 0, :outflow, "
                                                           ":catid, 1, 0, :notes)"));
        insert.bindDate(QStringLiteral(":tdate"), date);
        insert.bindMoney(QStringLiteral(":outflow"), Money::fromDouble(outflow));
        insert.bindInt(QStringLiteral(":catid"), budget.groceries);
        insert.bindText(QStringLiteral(":notes"), notes);
        insert.exec();
    }
};

// Takes the first argument of each captured emission, in order, so a test can compare the exact
// sequence of recomputed sections.
QList<int> recomputedSections(const QSignalSpy& spy) {
    QList<int> sections;
    for (const QList<QVariant>& arguments : spy)
        sections << arguments.at(0).toInt();
    return sections;
}

// Counts Ctrl+F presses that reach a widget.
class KeyRecorder : public QObject {
public:
    int ctrlF = 0;

protected:
    // Any key press with the F key code is counted, whatever the modifiers; returning false passes
    // the event on to the widget untouched.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F)
            ++ctrlF;
        return false;
    }
};

// How much a 16-pixel icon stands out from the background: the sum of its pixels' opacity times their
// difference in lightness from the background.
double iconInk(const QIcon& icon, QIcon::Mode mode, const QColor& background) {
    // Scale 1.0 gives 256 pixels in non-premultiplied ARGB32; an opaque black pixel on a white
    // window adds 1.0, and a transparent one adds 0.
    const QImage image = icon.pixmap(QSize(16, 16), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    double ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            ink += pixel.alphaF() * std::abs(pixel.lightnessF() - background.lightnessF());
        }
    }
    return ink;
}

// Throws from its event handler on a User event: a DbError when built with true, otherwise a
// std::runtime_error, so the application's handler meets both kinds.
class Throwing : public QObject {
public:
    explicit Throwing(bool database)
        : m_database(database) {}

protected:
    bool event(QEvent* event) override {
        // Every other event goes to QObject, so only the events the test sends on purpose throw.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (m_database)
            throw DbError(QStringLiteral("disk I/O error"));
        throw std::runtime_error("out of range");
    }

private:
    bool m_database;
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void balanceColor_data();
    void balanceColor();
    void creationShowsTheCurrentMonth();
    void theRunningTotalFollowsTheFirstPaint();
    void expectedPanelCountsTheMonthsSchedules();
    void viewMenuChoosesThePage();
    void cancelledPasswordOfAnotherFileLeavesNothingOfTheFirstShown();
    void viewsRepaintAgainAfterAFileOperation();

    void clickIntoAnotherMonthChangesThePeriod();
    void calendarArrowsAndKeysMoveTheListsAlong_data();
    void calendarArrowsAndKeysMoveTheListsAlong();
    void clickOnAnotherDayOfTheShownMonthChangesOnlyTheDate();
    void doubleClickEntersDayModeAndReturnsToTheMonth();
    void doubleClickIntoAnotherMonthOnlyMovesThere();
    void clickInDayModeMovesTheDay();
    void monthChangeRecomputesOnlyTheVisiblePage_data();
    void monthChangeRecomputesOnlyTheVisiblePage();
    void hiddenSectionIsRecomputedWhenItsPageIsShown();

    void daySummaryLabel_data();
    void daySummaryLabel();
    void daySummaryOfADayWithoutTransactions();
    void daySummaryShowsWholeAtTheSmallestSize();
    void disabledCommandsLookDisabled();
    void longTotalsKeepTheirSignAndDigits();

    void searchPlaceholderAndFiltering();
    void ctrlFFocusesTheActivePagesSearchBox_data();
    void ctrlFFocusesTheActivePagesSearchBox();
    void ctrlFBelongsToADialogInFront();
    void wheelFocusesTheGridAndScrollsOneLine();
    void wheelOverTheOverviewOrTheCalendarDoesNothing();

    void highlightFollowsTheAddPanelsCategory_data();
    void highlightFollowsTheAddPanelsCategory();
    void gridSortAndLayoutSurviveARestart();
    void storedPanelSizesAreRestored();
    void openCurrentShownOnlyWhileUnconnected();
    void firstActivationApprovesDueSchedulesOnce();
    void applicationHandlerShowsFailuresAndGoesOn();
    void deleteKeyDeletesTheSelectedTransaction_data();
    void deleteKeyDeletesTheSelectedTransaction();
};

void TestMainWindow::initTestCase() {
    TestSupport::pinEnvironment();
}

void TestMainWindow::init() {
    // Every test starts at 10:00 on Today; tests that need another day set the clock again before
    // creating the window.
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
}

void TestMainWindow::balanceColor_data() {
    QTest::addColumn<double>("income");
    QTest::addColumn<double>("expenses");
    QTest::addColumn<QColor>("expected");
    // Yellow is (255, 255, 104). A surplus lowers red and a shortfall lowers green, down to 102 at
    // a margin of half the income, while blue stays 104. With no expenses, the sign of the income
    // alone decides: 5 gives full green and -5 full red.
    QTest::newRow("nothing in and nothing out is yellow") << 0.0 << 0.0 << QColor(255, 255, 104);
    QTest::newRow("a surplus of a fifth shades toward green") << 100.0 << 80.0 << QColor(164, 255, 104);
    QTest::newRow("a surplus of half the income is full green") << 100.0 << 50.0 << QColor(102, 255, 104);
    QTest::newRow("a shortfall of a fifth shades toward red") << 80.0 << 100.0 << QColor(255, 164, 104);
    QTest::newRow("a negative running balance is red") << -5.0 << 0.0 << QColor(255, 102, 104);
    QTest::newRow("a positive running balance is green") << 5.0 << 0.0 << QColor(102, 255, 104);
    QTest::newRow("negative expenses count as income") << 10.0 << -2.0 << QColor(102, 255, 104);
    QTest::newRow("equal income and expenses are yellow") << 40.0 << 40.0 << QColor(255, 255, 104);
}

void TestMainWindow::balanceColor() {
    QFETCH(double, income);
    QFETCH(double, expenses);
    QFETCH(QColor, expected);
    QCOMPARE(BalanceColor(income, expenses), expected);
}

void TestMainWindow::creationShowsTheCurrentMonth() {
    MainWindow main;
    main.open();
    // PeriodTo is the first day of the next month, so the period runs up to but not including it,
    // while ShownMonthLastDay is the month's real last day.
    QCOMPARE(main.dm().PeriodFrom, QDate(2024, 3, 1));
    QCOMPARE(main.dm().PeriodTo, QDate(2024, 4, 1));
    // ShownMonth is year * 100 + month, as the calendar test computes it.
    QCOMPARE(main.window->ShownMonth, 202403);
    QCOMPARE(main.window->ShownMonthFirstDay, QDate(2024, 3, 1));
    QCOMPARE(main.window->ShownMonthLastDay, QDate(2024, 3, 31));
    QCOMPARE(main.pages()->currentIndex(), int(TfmMain::PageTransactions));
    QCOMPARE(main.listedTransactions(), 4);
    // Income counts the refund's 7.50 with the salary.
    QCOMPARE(main.text(QStringLiteral("laIncome")), QStringLiteral("3,207.50"));
    QCOMPARE(main.text(QStringLiteral("laExpenses")), QStringLiteral("1,034.35"));
    // Net income is income minus expenses: 3,207.50 - 1,034.35 = 2,173.15; with nothing scheduled,
    // the expected total equals it.
    QCOMPARE(main.text(QStringLiteral("laNetIncome")), QStringLiteral("2,173.15"));
    QCOMPARE(main.text(QStringLiteral("laRunningTotal")), QStringLiteral("6,519.45"));
    QCOMPARE(main.text(QStringLiteral("laExpectedIncome")), QStringLiteral("0.00"));
    QCOMPARE(main.text(QStringLiteral("laExpectedTotal")), QStringLiteral("2,173.15"));
    // A surplus of 2,173.15 on 3,207.50 of income is more than half, which gives the full green.
    QCOMPARE(main.child<RoundedShape>(QStringLiteral("ShapeNetIncome"))->brushColor(), QColor(102, 255, 104));
    QCOMPARE(main.window->windowTitle(), QStringLiteral("Tallyvine - ") + main.dm().CurrentFile->Alias);
    QVERIFY(main.dm().CurrentFile->Alias.size() > 0);
    // The transactions toolbar's commands act on the current row.
    for (const char* command : {"sbAddNewTransaction", "btTransactionEdit", "btTransactionDelete", "sbMakeRecurring"})
        QVERIFY2(main.child<QAction>(QString::fromLatin1(command))->isEnabled(), command);
}

void TestMainWindow::expectedPanelCountsTheMonthsSchedules() {
    MainWindow main;
    // Due later in the shown month than Today, and inserted before open so the first load counts
    // it.
    main.insertSchedule(QDate(2024, 3, 20), 30.0);
    main.open();

    // Nothing is due yet, so the first activation asks for no approval.
    QCOMPARE(main.budget.dialogs().approveCalls, 0);
    QCOMPARE(main.text(QStringLiteral("laExpectedIncome")), QStringLiteral("0.00"));
    QCOMPARE(main.text(QStringLiteral("laExpectedExpense")), QStringLiteral("30.00"));
    // Expected total is net income less the scheduled expense: 2,173.15 - 30.00 = 2,143.15; its
    // colour takes expenses of 1,034.35 + 30.00 = 1,064.35.
    QCOMPARE(main.text(QStringLiteral("laExpectedTotal")), QStringLiteral("2,143.15"));
    QCOMPARE(main.child<RoundedShape>(QStringLiteral("ShapeExpectedTotal"))->brushColor(),
             BalanceColor(3207.50, 1064.35));
    QCOMPARE(main.dm().quSchedule.rowCount(), 1);
}

void TestMainWindow::viewMenuChoosesThePage() {
    MainWindow main;
    main.open();
    QSignalSpy recomputed(main.window.get(), &TfmMain::sectionRecomputed);

    main.child<QAction>(QStringLiteral("Categories1"))->trigger();
    QCOMPARE(main.pages()->currentIndex(), int(TfmMain::PageCategories));
    main.child<QAction>(QStringLiteral("Recurring1"))->trigger();
    QCOMPARE(main.pages()->currentIndex(), int(TfmMain::PageRecurring));
    QVERIFY(main.child<QWidget>(QStringLiteral("tsAddSchedule"))->isVisible());
    // Choosing the page already shown refreshes it all the same.
    recomputed.clear();
    main.child<QAction>(QStringLiteral("Recurring1"))->trigger();
    // Re-choosing the page emits only sections 16 and 32, the pair that every recomputation in
    // these tests includes.
    QCOMPARE(recomputedSections(recomputed), (QList<int>{16, 32}));
}

void TestMainWindow::cancelledPasswordOfAnotherFileLeavesNothingOfTheFirstShown() {
    MainWindow main;
    main.open();
    QVERIFY(main.listedTransactions() > 0);
    const QString locked = main.budget.filePath(QStringLiteral("locked.tvdb"));
    // A second budget protected by a password, registered with the data module; the callback below
    // picks the manager's last row, where the test expects this file.
    BudgetFixtures::createBudget(locked, QStringLiteral("s3cret"));
    auto file = std::make_unique<TBudgetFile>();
    file->FileName = locked;
    file->Alias = QStringLiteral("Locked");
    main.dm().AddBudgetFile(std::move(file));

    // The user opens the protected file from the manager and cancels the password prompt.
    actOnModal<QDialog>([](QDialog* manager) {
        auto* list = manager->findChild<QTableWidget*>(QStringLiteral("ListView1"));
        list->selectRow(list->rowCount() - 1);
        manager->findChild<QPushButton*>(QStringLiteral("btOpenSelected"))->click();
    });
    main.child<QAction>(QStringLiteral("mnOpenManager"))->trigger();

    QCOMPARE(main.budget.dialogs().passwordPrompts, 1);
    // After the cancel nothing is connected, yet the title already names the new file and every
    // list and total is emptied, so no figure of the first budget stays on screen.
    QVERIFY(!main.dm().IsConnected());
    QCOMPARE(main.window->windowTitle(), QStringLiteral("Tallyvine - Locked"));
    QCOMPARE(main.listedTransactions(), 0);
    QCOMPARE(main.dm().quCategories.rowCount(), 0);
    QCOMPARE(main.dm().quSchedule.rowCount(), 0);
    const QString zero = QStringLiteral("0.00");
    for (const char* label : {"laIncome", "laExpenses", "laNetIncome", "laRunningTotal", "laExpectedIncome",
                              "laExpectedExpense", "laExpectedTotal"})
        QCOMPARE(main.text(QString::fromLatin1(label)), zero);
}

void TestMainWindow::viewsRepaintAgainAfterAFileOperation() {
    MainWindow main;
    main.open();
    auto* grid = main.child<DataGrid>(QStringLiteral("grTransactions"));
    const QString alias = main.dm().CurrentFile->Alias;

    // SuspendViews stops the grid's painting and suspends the transactions dataset; ReopenViews
    // must undo both even when reconnecting fails.
    main.window->SuspendViews();
    QVERIFY(!grid->updatesEnabled());
    QVERIFY(main.dm().tmTransactions.isSuspended());
    // The file has gone while the views were stopped: nothing can be reconnected.
    QVERIFY(QFile::rename(main.budget.budgetPath(), main.budget.filePath(QStringLiteral("moved.tvdb"))));
    main.window->ReopenViews();

    QVERIFY(!main.dm().IsConnected());
    QVERIFY(grid->updatesEnabled());
    QVERIFY(!main.dm().tmTransactions.isSuspended());
    QCOMPARE(main.window->windowTitle(), QStringLiteral("Tallyvine - ") + alias);
}

void TestMainWindow::clickIntoAnotherMonthChangesThePeriod() {
    MainWindow main;
    main.open();
    // A remembered change set before the month click; afterwards ReselectCatid must read -1.
    main.dm().RememberChange(5, 2);
    QSignalSpy recomputed(main.window.get(), &TfmMain::sectionRecomputed);

    // 25 February is shown in grey before March's first day.
    clickDay(main.calendar(), QDate(2024, 2, 25));

    QCOMPARE(main.window->ShownMonth, 202402);
    QVERIFY(main.window->MonthChangedByClick);
    QCOMPARE(main.dm().PeriodFrom, QDate(2024, 2, 1));
    QCOMPARE(main.dm().PeriodTo, QDate(2024, 3, 1));
    QCOMPARE(main.dm().ReselectCatid, -1);
    QCOMPARE(main.listedTransactions(), 4);
    // The cursor lands on the clicked day's transaction in the new month.
    QCOMPARE(main.currentTransactionDate(), QDate(2024, 2, 25));
    // A month change on the transactions page recomputes 16, 1, 2 and 32 in that order and only
    // marks the hidden category totals for later.
    QCOMPARE(recomputedSections(recomputed), (QList<int>{16, 1, 2, 32}));
    QVERIFY(main.window->IsMarkedForRefresh(TfmMain::RefreshCategories));
}

void TestMainWindow::calendarArrowsAndKeysMoveTheListsAlong_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QDate>("shown");
    // Each row changes the calendar's page by a different route: the navigation button, Page Up on
    // the day grid, or setCurrentPage from code. The selected day keeps its day number in the new
    // month.
    QTest::newRow("the next-month arrow") << "arrow" << QDate(2024, 4, 12);
    QTest::newRow("Page Up on the days") << "pageup" << QDate(2024, 2, 12);
    QTest::newRow("the year moved by the program's calendar") << "page" << QDate(2023, 3, 12);
}
void TestMainWindow::calendarArrowsAndKeysMoveTheListsAlong() {
    QFETCH(QString, how);
    QFETCH(QDate, shown);
    MainWindow main;
    main.open();
    QCalendarWidget* calendar = main.calendar();
    if (how == QLatin1String("arrow"))
        QTest::mouseClick(calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")), Qt::LeftButton);
    else if (how == QLatin1String("pageup"))
        QTest::keyClick(calendarDays(calendar)->parentWidget(), Qt::Key_PageUp);
    else
        calendar->setCurrentPage(2023, 3);
    // Waits for the window to follow the page change before the period is checked.
    QTRY_COMPARE(main.window->ShownMonth, shown.year() * 100 + shown.month());
    QCOMPARE(calendar->selectedDate(), shown);
    QCOMPARE(main.dm().PeriodFrom, QDate(shown.year(), shown.month(), 1));
    QCOMPARE(main.dm().PeriodTo, QDate(shown.year(), shown.month(), 1).addMonths(1));
    // Every listed row must fall in the new month.
    for (int row = 0; row < main.listedTransactions(); ++row) {
        const QDate date = main.dm().tmTransactions.value(row, QStringLiteral("tdate")).toDate();
        QCOMPARE(date.month(), shown.month());
    }
}

void TestMainWindow::clickOnAnotherDayOfTheShownMonthChangesOnlyTheDate() {
    MainWindow main;
    main.open();
    QSignalSpy recomputed(main.window.get(), &TfmMain::sectionRecomputed);

    clickDay(main.calendar(), QDate(2024, 3, 20));

    QCOMPARE(main.calendar()->selectedDate(), QDate(2024, 3, 20));
    // A day inside the shown month only moves the selection: no section is recomputed and the
    // period stays the whole month.
    QVERIFY(recomputed.isEmpty());
    QVERIFY(!main.window->MonthChangedByClick);
    QVERIFY(!main.window->DayMode);
    QCOMPARE(main.dm().PeriodFrom, QDate(2024, 3, 1));
    QCOMPARE(main.dm().PeriodTo, QDate(2024, 4, 1));
}

void TestMainWindow::doubleClickEntersDayModeAndReturnsToTheMonth() {
    MainWindow main;
    main.open();

    // A double-click narrows the period to one day, from that day to the next; the pointing-hand
    // cursor marks day mode.
    doubleClickDay(main.calendar(), QDate(2024, 3, 5));
    QVERIFY(main.window->DayMode);
    QCOMPARE(main.window->SelectedDay, QDate(2024, 3, 5));
    QCOMPARE(main.dm().PeriodFrom, QDate(2024, 3, 5));
    QCOMPARE(main.dm().PeriodTo, QDate(2024, 3, 6));
    QCOMPARE(main.listedTransactions(), 1);
    QCOMPARE(main.calendar()->cursor().shape(), Qt::PointingHandCursor);
    // The day is neither today nor yesterday, so the label uses the short month/day/year date.
    QCOMPARE(main.text(QStringLiteral("laDailyTotalLabel")), QStringLiteral(" 3/5/2024: "));
    QCOMPARE(main.text(QStringLiteral("laDailyTotal")), QStringLiteral("Income: 0.00, Expenses: 84.35, Refunds: 0.00"));
    // The totals keep covering the whole month.
    QCOMPARE(main.text(QStringLiteral("laExpenses")), QStringLiteral("1,034.35"));

    // A second double-click on the same day returns to the whole month and leaves the cursor on
    // that day's row.
    doubleClickDay(main.calendar(), QDate(2024, 3, 5));
    QVERIFY(!main.window->DayMode);
    QCOMPARE(main.dm().PeriodFrom, QDate(2024, 3, 1));
    QCOMPARE(main.dm().PeriodTo, QDate(2024, 4, 1));
    QCOMPARE(main.listedTransactions(), 4);
    QCOMPARE(main.currentTransactionDate(), QDate(2024, 3, 5));
    QCOMPARE(main.calendar()->cursor().shape(), Qt::ArrowCursor);
}

void TestMainWindow::doubleClickIntoAnotherMonthOnlyMovesThere() {
    MainWindow main;
    main.open();

    // A double-click on a greyed day of another month is taken as a move to that month, not as day
    // mode.
    doubleClickDay(main.calendar(), QDate(2024, 2, 25));

    QVERIFY(!main.window->DayMode);
    QCOMPARE(main.window->ShownMonth, 202402);
    QCOMPARE(main.dm().PeriodFrom, QDate(2024, 2, 1));
    QCOMPARE(main.dm().PeriodTo, QDate(2024, 3, 1));
    QCOMPARE(main.listedTransactions(), 4);
    QCOMPARE(main.calendar()->cursor().shape(), Qt::ArrowCursor);
}

void TestMainWindow::clickInDayModeMovesTheDay() {
    MainWindow main;
    main.open();
    doubleClickDay(main.calendar(), QDate(2024, 3, 5));
    QVERIFY(main.window->DayMode);

    // In day mode a single click moves the one-day period instead of leaving day mode.
    clickDay(main.calendar(), QDate(2024, 3, 12));

    QVERIFY(main.window->DayMode);
    QCOMPARE(main.window->SelectedDay, QDate(2024, 3, 12));
    QCOMPARE(main.dm().PeriodFrom, QDate(2024, 3, 12));
    QCOMPARE(main.dm().PeriodTo, QDate(2024, 3, 13));
    QCOMPARE(main.listedTransactions(), 1);
    QCOMPARE(main.dm().tmTransactions.value(QStringLiteral("notes")).toString(), QStringLiteral("bottles"));
}

void TestMainWindow::monthChangeRecomputesOnlyTheVisiblePage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("sections");
    // The page column runs 0 transactions, 1 recurring, 2 categories, 3 overview, as the row names
    // say.
    QTest::newRow("on the transactions page the list is reloaded") << 0 << QList<int>{16, 1, 2, 32};
    QTest::newRow("on the recurring page only the schedules and totals") << 1 << QList<int>{16, 2, 32};
    QTest::newRow("on the categories page the category totals") << 2 << QList<int>{16, 2, 32, 4};
    QTest::newRow("on the overview page no list but the chart") << 3 << QList<int>{16, 2, 32, 8};
}

void TestMainWindow::monthChangeRecomputesOnlyTheVisiblePage() {
    QFETCH(int, page);
    QFETCH(QList<int>, sections);
    MainWindow main;
    main.open();
    main.pages()->setCurrentIndex(page);
    QSignalSpy recomputed(main.window.get(), &TfmMain::sectionRecomputed);

    clickDay(main.calendar(), QDate(2024, 2, 25));

    QCOMPARE(recomputedSections(recomputed), sections);
    // A section not recomputed because its page is hidden stays marked; a month change never
    // leaves the schedules marked.
    QCOMPARE(main.window->IsMarkedForRefresh(TfmMain::RefreshTransactions), !sections.contains(1));
    QCOMPARE(main.window->IsMarkedForRefresh(TfmMain::RefreshCategories), !sections.contains(4));
    QVERIFY(!main.window->IsMarkedForRefresh(TfmMain::RefreshSchedules));
}

void TestMainWindow::hiddenSectionIsRecomputedWhenItsPageIsShown() {
    MainWindow main;
    main.open();
    clickDay(main.calendar(), QDate(2024, 2, 25));
    QSignalSpy recomputed(main.window.get(), &TfmMain::sectionRecomputed);

    // Showing the page catches up with sections 16, 32 and then 4, and clears the mark.
    main.pages()->setCurrentIndex(TfmMain::PageCategories);

    QCOMPARE(recomputedSections(recomputed), (QList<int>{16, 32, 4}));
    QVERIFY(!main.window->IsMarkedForRefresh(TfmMain::RefreshCategories));
    // The category query now starts at the first day of the month the click moved to.
    QCOMPARE(main.dm().quCategories.parameter(QStringLiteral("from_date1")).toDate(), QDate(2024, 2, 1));
    QCOMPARE(main.child<QWidget>(QStringLiteral("pcAdd"))
                 ->findChild<QWidget*>(QStringLiteral("tsAddTransaction"))
                 ->isVisible(),
             true);
    main.pages()->setCurrentIndex(TfmMain::PageRecurring);
    QVERIFY(main.child<QWidget>(QStringLiteral("tsAddSchedule"))->isVisible());
}

void TestMainWindow::daySummaryLabel_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("label");
    // The located row is dated the 12th; moving today to the 13th or the 14th gives Yesterday or
    // the short date.
    QTest::newRow("the current row dated today reads Today") << QDate(2024, 3, 12) << QStringLiteral(" Today: ");
    QTest::newRow("the day before today reads Yesterday") << QDate(2024, 3, 13) << QStringLiteral(" Yesterday: ");
    QTest::newRow("an older day reads as a short date") << QDate(2024, 3, 14) << QStringLiteral(" 3/12/2024: ");
}

void TestMainWindow::daySummaryLabel() {
    QFETCH(QDate, today);
    QFETCH(QString, label);
    Clock::setFixed(QDateTime(today, QTime(9, 0)));
    MainWindow main;
    main.open();

    // Making a row current updates the day summary without any calendar click.
    main.dm().LocateTransactionDate(QDate(2024, 3, 12));

    QCOMPARE(main.text(QStringLiteral("laDailyTotalLabel")), label);
    // That day holds only the 7.50 refund, which is shown under Refunds, not Income.
    QCOMPARE(main.text(QStringLiteral("laDailyTotal")), QStringLiteral("Income: 0.00, Expenses: 0.00, Refunds: 7.50"));
}

void TestMainWindow::daySummaryShowsWholeAtTheSmallestSize() {
    MainWindow main;
    // A 9,876,543.21 expense gives the widest day total.
    main.insertTransaction(QDate(2024, 3, 14), 9876543.21, QStringLiteral("a house"));
    main.open();
    main.window->resize(1, 1); // the smallest the window goes
    // The window clamps to its minimum size, and that size becomes the reference.
    QTRY_COMPARE(main.window->size(), main.window->minimumSize());
    const QSize smallest = main.window->size();

    // A day of a seven-figure total: its summary is shown whole, and the window keeps its size.
    main.dm().LocateTransactionDate(QDate(2024, 3, 14));
    QCOMPARE(main.text(QStringLiteral("laDailyTotal")),
             QStringLiteral("Income: 0.00, Expenses: 9,876,543.21, Refunds: 0.00"));
    // Lets pending layout events run before checking that the long text did not grow the window.
    QCoreApplication::processEvents();
    QCOMPARE(main.window->size(), smallest);
    auto* summary = main.child<QLabel>(QStringLiteral("laDailyTotal"));
    auto* panel = main.child<QFrame>(QStringLiteral("paDaySummary"));
    QVERIFY(panel->contentsRect().contains(QRect(summary->mapTo(panel, QPoint(0, 0)), summary->size())));
    // A wrapped label must be tall enough for its wrapped text; an unwrapped one must be wide
    // enough for its single line.
    if (summary->wordWrap()) {
        QTRY_VERIFY(summary->heightForWidth(summary->width()) <= summary->height());
    } else {
        QVERIFY(summary->fontMetrics().horizontalAdvance(summary->text()) <= summary->contentsRect().width());
    }
    QVERIFY(main.window->rect().contains(QRect(panel->mapTo(main.window.get(), QPoint(0, 0)), panel->size())));
}

void TestMainWindow::theRunningTotalFollowsTheFirstPaint() {
    MainWindow main;
    // Built but not shown, so the first paint has not happened yet.
    main.window = std::make_unique<TfmMain>(main.dm());
    // Before the window has painted, the running total box is empty rather than wrong.
    QVERIFY(main.dm().RunningTotalPending);
    QCOMPARE(main.text(QStringLiteral("laRunningTotal")), QString());
    QCOMPARE(main.text(QStringLiteral("laNetIncome")), QStringLiteral("2,173.15"));
    main.window->show();
    // The total appears only once show() has led to the first paint.
    QTRY_COMPARE(main.text(QStringLiteral("laRunningTotal")), QStringLiteral("6,519.45"));
    // A month switch afterwards needs no deferral.
    main.calendar()->setSelectedDate(QDate(2024, 2, 10));
    QVERIFY(!main.dm().RunningTotalPending);
    QVERIFY(!main.text(QStringLiteral("laRunningTotal")).isEmpty());
}

void TestMainWindow::longTotalsKeepTheirSignAndDigits() {
    MainWindow main;
    // A huge expense makes the running total negative and long.
    main.insertTransaction(QDate(2024, 3, 14), 8760000.0, QStringLiteral("a castle"));
    main.open();
    QVERIFY(main.text(QStringLiteral("laRunningTotal")).startsWith(QLatin1Char('-')));
    for (const char* name : {"laRunningTotal", "laNetIncome", "laExpenses", "laExpectedTotal"}) {
        auto* label = main.child<QLabel>(QString::fromLatin1(name));
        // The whole text fits the box in the font it is drawn in.
        const auto* amount = qobject_cast<AmountLabel*>(label);
        // AmountLabel draws in a font it fits to the box, so the width is measured in that font.
        const QFont drawn = amount ? amount->fittedFont() : label->font();
        QVERIFY2(QFontMetrics(drawn).horizontalAdvance(label->text()) <= label->contentsRect().width(), name);
    }
}

void TestMainWindow::disabledCommandsLookDisabled() {
    MainWindow main;
    main.open();
    const QColor background = main.window->palette().color(QPalette::Window);
    int icons = 0;
    // Compares each toolbar icon's normal and disabled rendering; needing more than ten icons
    // keeps an empty toolbar scan from passing.
    for (QToolBar* bar : main.window->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->icon().isNull())
                continue;
            ++icons;
            // Grey and black images too: a disabled command is drawn at a fraction of its strength.
            const double normal = iconInk(action->icon(), QIcon::Normal, background);
            const double disabled = iconInk(action->icon(), QIcon::Disabled, background);
            // The disabled rendering must carry less than half the ink of the normal one.
            QVERIFY2(disabled < 0.5 * normal, qPrintable(action->objectName()));
        }
    }
    QVERIFY(icons > 10);
}

void TestMainWindow::daySummaryOfADayWithoutTransactions() {
    Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
    MainWindow main;
    // A -5.00 expense on the day after the chosen one, so the summary can show a negative expense.
    main.insertTransaction(QDate(2024, 3, 21), -5.0, QStringLiteral("correction"));
    main.open();

    // The pinned today has no transactions, so every figure in the summary reads zero.
    doubleClickDay(main.calendar(), QDate(2024, 3, 20));
    QCOMPARE(main.text(QStringLiteral("laDailyTotalLabel")), QStringLiteral(" Today: "));
    QCOMPARE(main.text(QStringLiteral("laDailyTotal")), QStringLiteral("Income: 0.00, Expenses: 0.00, Refunds: 0.00"));

    clickDay(main.calendar(), QDate(2024, 3, 21));
    QCOMPARE(main.text(QStringLiteral("laDailyTotal")), QStringLiteral("Income: 0.00, Expenses: -5.00, Refunds: 0.00"));
}

void TestMainWindow::searchPlaceholderAndFiltering() {
    MainWindow main;
    main.open();
    auto* box = main.child<QLineEdit>(QStringLiteral("edSearchTransactions"));
    // An empty box shows the italic placeholder, which SearchText reports as no text.
    QCOMPARE(box->text(), QStringLiteral("Search..."));
    QVERIFY(box->font().italic());
    QCOMPARE(TfmMain::SearchText(box), QString());

    // Focus clears the placeholder and the italics.
    box->setFocus();
    QVERIFY(box->hasFocus());
    QCOMPARE(box->text(), QString());
    QVERIFY(!box->font().italic());

    // The match ignores letter case: MARKET finds the row noted market.
    QTest::keyClicks(box, QStringLiteral("MARKET"));
    QCOMPARE(TfmMain::SearchText(box), QStringLiteral("MARKET"));
    QCOMPARE(main.listedTransactions(), 1);
    QCOMPARE(main.dm().tmTransactions.value(QStringLiteral("notes")).toString(), QStringLiteral("market"));

    // Leaving a box that still holds text keeps the text and the filter.
    main.calendar()->setFocus();
    QCOMPARE(box->text(), QStringLiteral("MARKET"));
    QCOMPARE(main.listedTransactions(), 1);

    box->setFocus();
    // Clearing the text drops the filter at once; leaving the empty box brings the placeholder
    // back.
    box->clear();
    QCOMPARE(main.listedTransactions(), 4);
    main.calendar()->setFocus();
    QCOMPARE(box->text(), QStringLiteral("Search..."));
    QVERIFY(box->font().italic());
    QCOMPARE(main.listedTransactions(), 4);

    // The categories box filters the category totals, not the transactions.
    main.pages()->setCurrentIndex(TfmMain::PageCategories);
    auto* categories = main.child<QLineEdit>(QStringLiteral("edSearchCategories"));
    categories->setFocus();
    QTest::keyClicks(categories, QStringLiteral("sal"));
    QCOMPARE(main.dm().quCategories.rowCount(), 1);
    QCOMPARE(main.listedTransactions(), 4);
}

void TestMainWindow::ctrlFFocusesTheActivePagesSearchBox_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("box");
    QTest::newRow("transactions page") << 0 << QStringLiteral("edSearchTransactions");
    QTest::newRow("recurring page") << 1 << QStringLiteral("edSearchSchedule");
    QTest::newRow("categories page") << 2 << QStringLiteral("edSearchCategories");
    QTest::newRow("overview page leaves the key to the focused control") << 3 << QString();
}

void TestMainWindow::ctrlFFocusesTheActivePagesSearchBox() {
    QFETCH(int, page);
    QFETCH(QString, box);
    MainWindow main;
    main.open();
    main.pages()->setCurrentIndex(page);
    // The page's tab has the focus (a calendar given Ctrl+F keeps a text navigator that is never released).
    main.pages()->tabBar()->setFocus();
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    KeyRecorder recorder;
    focused->installEventFilter(&recorder);

    QTest::keyClick(focused, Qt::Key_F, Qt::ControlModifier);

    // On the overview page Ctrl+F is not taken, so it reaches the focused tab bar once; on the
    // other pages the search box takes focus and the key never reaches the tab bar.
    if (box.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(recorder.ctrlF, 1);
    } else {
        QCOMPARE(QApplication::focusWidget(), main.child<QLineEdit>(box));
        QCOMPARE(recorder.ctrlF, 0);
    }
}

void TestMainWindow::ctrlFBelongsToADialogInFront() {
    MainWindow main;
    main.open();
    QDialog dialog(main.window.get());
    auto* edit = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(edit);
    dialog.show();
    dialog.activateWindow();
    // The window system reports the activation before the application has taken it over.
    QTRY_VERIFY(dialog.isActiveWindow());
    edit->setFocus();

    // The dialog keeps the key: focus stays in its edit, and the window's search box does not get
    // it.
    QTest::keyClick(edit, Qt::Key_F, Qt::ControlModifier);

    QCOMPARE(QApplication::focusWidget(), edit);
    QVERIFY(!main.child<QLineEdit>(QStringLiteral("edSearchTransactions"))->hasFocus());
}

void TestMainWindow::wheelFocusesTheGridAndScrollsOneLine() {
    MainWindow main;
    // Two rows a day for 28 days make the list long enough to scroll.
    for (int day = 1; day <= 28; ++day) {
        main.insertTransaction(QDate(2024, 3, day), 1.0, QStringLiteral("coffee"));
        main.insertTransaction(QDate(2024, 3, day), 2.0, QStringLiteral("bread"));
    }
    main.open();
    auto* grid = main.child<DataGrid>(QStringLiteral("grTransactions"));
    main.calendar()->setFocus();
    // Moves to the first row so the grid starts scrolled to the top.
    main.dm().tmTransactions.first();
    QCOMPARE(grid->verticalScrollBar()->value(), 0);

    QWidget* area = grid->viewport();
    const QPoint at = area->rect().center();
    // One notch is -120 in eighths of a degree, a step down; over the viewport it must focus the
    // grid, which had lost focus to the calendar, and move the scroll bar by exactly 1.
    QWheelEvent down(at, area->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &down);

    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->verticalScrollBar()->value(), 1);
    QWheelEvent up(at, area->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
    QApplication::sendEvent(area, &up);
    QCOMPARE(grid->verticalScrollBar()->value(), 0);
}

void TestMainWindow::wheelOverTheOverviewOrTheCalendarDoesNothing() {
    MainWindow main;
    main.open();
    main.pages()->setCurrentIndex(TfmMain::PageOverview);
    auto* grid = main.child<DataGrid>(QStringLiteral("grTransactions"));
    QWidget* chart = main.child<QWidget>(QStringLiteral("Chart2"));
    const QPoint at = chart->rect().center();
    QWheelEvent overChart(at, chart->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
    // The chart ignores the wheel, and the grid does not take focus.
    QApplication::sendEvent(chart, &overChart);
    QVERIFY(!grid->hasFocus());

    QWidget* days = calendarDays(main.calendar());
    const QPoint cell = days->rect().center();
    QWheelEvent overCalendar(cell, days->mapToGlobal(cell), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
    // A wheel over the calendar days leaves the shown month unchanged.
    QApplication::sendEvent(days, &overCalendar);
    QCOMPARE(main.calendar()->monthShown(), 3);
    QCOMPARE(main.window->ShownMonth, 202403);
}

// The transactions grid highlights the rows of the add panel's category. Its placeholder "Unknown" highlights the
// rows without a category, never those of a category the user named "Unknown", and that category only its own,
// however the box came to show the same text.
void TestMainWindow::highlightFollowsTheAddPanelsCategory_data() {
    QTest::addColumn<QString>("before"); // "placeholder", "own" (the user's "Unknown") or "rent"
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("highlighted"); // the notes of the highlighted rows
    QTest::newRow("the placeholder") << "rent"
                                     << "placeholder" << QStringList{"without"};
    QTest::newRow("the placeholder after the user's Unknown") << "own"
                                                              << "placeholder" << QStringList{"without"};
    QTest::newRow("the user's Unknown after the placeholder") << "placeholder"
                                                              << "own" << QStringList{"named"};
}

void TestMainWindow::highlightFollowsTheAddPanelsCategory() {
    QFETCH(QString, before);
    QFETCH(QString, chosen);
    QFETCH(QStringList, highlighted);
    MainWindow main;
    Statement category(main.dm().connection(),
                       QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Unknown', 1)"));
    category.exec();
    const int own = int(main.dm().connection().lastInsertId());
    // Rebuilt after the insert so the box lists the new category.
    main.dm().RebuildCategoryLists();
    // Two rows on one day: one with no category (catid 0), one in the user's own "Unknown"
    // category.
    for (const auto& [catid, notes] : {std::pair{0, "without"}, std::pair{own, "named"}}) {
        Statement insert(main.dm().connection(),
                         QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, "
                                        "notes) VALUES ('2024-03-20', 0, 125000, :catid, 1, 0, :notes)"));
        insert.bindInt(QStringLiteral(":catid"), catid);
        insert.bindText(QStringLiteral(":notes"), QString::fromLatin1(notes));
        insert.exec();
    }
    main.open();
    auto* box = main.child<CategoryBox>(QStringLiteral("cbCategory"));
    // Chosen with the keyboard, as the user steps through the box.
    const auto choose = [&main, box, own](const QString& item) {
        // 0 stands for the placeholder; the box is stepped from its first item down to the
        // category's index with Down keys.
        const int catid = item == QLatin1String("own") ? own : item == QLatin1String("rent") ? main.budget.rent : 0;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int step = 0; step < main.dm().CategoryIndex(1, catid); ++step)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->CurrentCategoryId(), catid);
    };
    choose(before);
    choose(chosen);
    // Both the placeholder and the user's category read Unknown, so only the id tells them apart.
    QCOMPARE(box->currentText(), chosen == QLatin1String("rent") ? QStringLiteral("Rent") : QStringLiteral("Unknown"));

    const Dataset& list = main.dm().tmTransactions;
    auto* grid = main.child<DataGrid>(QStringLiteral("grTransactions"));
    const int name = grid->columnOfField(QStringLiteral("name"));
    QStringList seen;
    for (int row = 0; row < list.rowCount(); ++row) {
        // A pure yellow background marks a highlighted row.
        if (grid->cellParams(row, name, false).background == QColor(255, 255, 0))
            seen.append(list.value(row, QStringLiteral("notes")).toString());
    }
    QCOMPARE(seen, highlighted);
}

void TestMainWindow::gridSortAndLayoutSurviveARestart() {
    MainWindow main;
    main.open();
    auto* transactions = main.child<DataGrid>(QStringLiteral("grTransactions"));
    const int notes = transactions->columnOfField(QStringLiteral("notes"));
    const int category = transactions->columnOfField(QStringLiteral("name"));
    // Moves the notes column to the front by visual position, leaving its logical index as it was.
    transactions->horizontalHeader()->moveSection(transactions->horizontalHeader()->visualIndex(notes), 0);
    transactions->setColumnWidth(category, 200);
    transactions->setSortFields({{QStringLiteral("notes"), true}});
    main.child<DataGrid>(QStringLiteral("grCategories"))->setSortFields({{QStringLiteral("name"), true}});
    main.child<DataGrid>(QStringLiteral("grTransCat"))->setAlternateRowColor(QColor(10, 20, 30));
    main.child<DataGrid>(QStringLiteral("grCategories"))->setAlternateRowColor(QColor(40, 50, 60));

    main.reopen();

    transactions = main.child<DataGrid>(QStringLiteral("grTransactions"));
    QCOMPARE(transactions->horizontalHeader()->visualIndex(notes), 0);
    // The category column has its width of 200 back; the notes column beside it its own 109, and both share the
    // width the others leave alike.
    QVERIFY(std::abs((transactions->columnWidth(category) - 200) - (transactions->columnWidth(notes) - 109)) <= 1);
    QVERIFY(transactions->columnWidth(category) >= 200);
    // The stored entry for the category column ends with its width of 200.
    QCOMPARE(main.dm().settings().ReadString(QStringLiteral("fmMain\\grTransactions.name")), QStringLiteral("2,200"));
    QCOMPARE(transactions->sortFields(), (QVector<Dataset::SortKey>{{QStringLiteral("notes"), true}}));
    QCOMPARE(main.dm().SortField, QStringLiteral("notes"));
    QCOMPARE(main.child<DataGrid>(QStringLiteral("grCategories"))->sortFields(),
             (QVector<Dataset::SortKey>{{QStringLiteral("name"), true}}));
    QCOMPARE(main.child<DataGrid>(QStringLiteral("grTransCat"))->alternateRowColor(), QColor(10, 20, 30));
    // The category totals' colour is not kept.
    QCOMPARE(main.child<DataGrid>(QStringLiteral("grCategories"))->alternateRowColor(), QColor(204, 255, 204));
}

void TestMainWindow::storedPanelSizesAreRestored() {
    MainWindow main;
    // Written before open, so the window starts from these sizes.
    main.dm().settings().WriteInteger(QStringLiteral("fmMain\\Chart1.Width"), 230);
    main.dm().settings().WriteInteger(QStringLiteral("fmMain\\paCategoriesBottom.Height"), 150);
    main.open();
    main.pages()->setCurrentIndex(TfmMain::PageCategories);
    QCOMPARE(main.child<QWidget>(QStringLiteral("Chart1"))->width(), 230);
    QCOMPARE(main.child<QWidget>(QStringLiteral("paCategoriesBottom"))->height(), 150);
    // Growing the window leaves the chart at its stored width.
    main.window->resize(main.window->width() + 100, main.window->height() + 60);
    QCOMPARE(main.child<QWidget>(QStringLiteral("Chart1"))->width(), 230);

    main.window->close();
    // A fresh store reads the file, which shows that closing wrote the sizes and the placement to
    // disk.
    const SettingsStore stored(main.dm().settings().filePath());
    QCOMPARE(stored.ReadInteger(QStringLiteral("fmMain\\Chart1.Width")), 230);
    QCOMPARE(stored.ReadInteger(QStringLiteral("fmMain\\paCategoriesBottom.Height")), 150);
    QVERIFY(!stored.ReadString(QStringLiteral("fmMain\\Placement")).isEmpty());
}

void TestMainWindow::openCurrentShownOnlyWhileUnconnected() {
    MainWindow main;
    main.open();
    auto* file = main.child<QMenu>(QStringLiteral("File1"));
    auto* openCurrent = main.child<QAction>(QStringLiteral("Connect1"));

    // The whole-file commands follow the connection.
    const QStringList fileCommands = {"Backup1", "Compact1", "SaveAs1", "SetPassword1"};
    // Checked while the menu is open.
    file->popup(main.window->mapToGlobal(QPoint(10, 10)));
    QVERIFY(!openCurrent->isVisible());
    for (const QString& command : fileCommands)
        QVERIFY2(main.child<QAction>(command)->isEnabled(), qPrintable(command));
    file->hide();

    // Closing the database shows the command and disables the whole-file ones.
    main.dm().CloseDatabase();
    file->popup(main.window->mapToGlobal(QPoint(10, 10)));
    QVERIFY(openCurrent->isVisible());
    for (const QString& command : fileCommands)
        QVERIFY2(!main.child<QAction>(command)->isEnabled(), qPrintable(command));
    file->hide();

    // "Open current" reconnects the file and reloads the views.
    openCurrent->trigger();
    QVERIFY(main.dm().IsConnected());
    QCOMPARE(main.listedTransactions(), 4);
    QCOMPARE(main.text(QStringLiteral("laIncome")), QStringLiteral("3,207.50"));
}

void TestMainWindow::firstActivationApprovesDueSchedulesOnce() {
    MainWindow main;
    // Due before Today, so the first activation offers it, and the stub approves it.
    main.insertSchedule(QDate(2024, 3, 10), 30.0);
    main.budget.dialogs().approveOccurrences = [](TTransactionList&) { return true; };

    main.open();

    QCOMPARE(main.budget.dialogs().approveCalls, 1);
    // The approved occurrence becomes a fifth transaction and adds 30.00 to 1,034.35.
    QCOMPARE(main.listedTransactions(), 5);
    QCOMPARE(main.text(QStringLiteral("laExpenses")), QStringLiteral("1,064.35"));
    // Another window takes the activation and then gives it back; the count staying at 1 shows
    // that approval runs only on the first activation.
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    main.window->activateWindow();
    QTRY_VERIFY(main.window->isActiveWindow());
    QCOMPARE(main.budget.dialogs().approveCalls, 1);
}

void TestMainWindow::applicationHandlerShowsFailuresAndGoesOn() {
    QStringList shown;
    // The handler captures a local list by reference, so it is reset before the list goes out of
    // scope.
    TvApplication::SetFailureHandler([&shown](const QString& message) { shown << message; });
    Throwing database(true);
    Throwing other(false);
    QEvent first(QEvent::User);
    QEvent second(QEvent::User);

    // Each exception ends up as a message through the handler, and the event counts as not
    // handled.
    QCOMPARE(QApplication::sendEvent(&database, &first), false);
    QCOMPARE(QApplication::sendEvent(&other, &second), false);
    TvApplication::SetFailureHandler({});

    QCOMPARE(shown, (QStringList{QStringLiteral("disk I/O error"), QStringLiteral("out of range")}));
}

void TestMainWindow::deleteKeyDeletesTheSelectedTransaction_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("Yes deletes it and selects the next row") << true;
    QTest::newRow("No keeps every transaction") << false;
}

void TestMainWindow::deleteKeyDeletesTheSelectedTransaction() {
    QFETCH(bool, confirmed);
    MainWindow main;
    main.open();
    Dataset& list = main.dm().tmTransactions;
    const int rows = main.listedTransactions();
    // At least three rows, so a row after row 1 exists.
    QVERIFY(rows >= 3);
    list.setCurrentRow(1);
    const int doomed = list.value(QStringLiteral("tid")).toInt();
    const int next = list.value(2, QStringLiteral("tid")).toInt();
    QStringList questions;
    // Answers the confirmation without showing a box, recording its text.
    SetMessageBoxHandler([&](const QString& text, const QString&, QMessageBox::StandardButtons, QMessageBox::Icon) {
        questions.append(text);
        return confirmed ? QMessageBox::Yes : QMessageBox::No;
    });
    auto* grid = main.child<DataGrid>(QStringLiteral("grTransactions"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete);
    // Reset right after the key, so the handler's captured locals are not used later.
    SetMessageBoxHandler({});
    QCOMPARE(questions, QStringList{QStringLiteral("Delete selected transaction(s)?")});
    const qint64 stored =
        main.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions WHERE tid = %1").arg(doomed));
    QCOMPARE(stored, confirmed ? qint64(0) : qint64(1));
    QCOMPARE(main.listedTransactions(), confirmed ? rows - 1 : rows);
    // After a delete the cursor moves to the row that followed it; after No it stays on the row.
    QCOMPARE(list.value(QStringLiteral("tid")).toInt(), confirmed ? next : doomed);
}

int main(int argc, char* argv[]) {
    // TvApplication instead of a plain QApplication, so the failure handling that
    // applicationHandlerShowsFailuresAndGoesOn checks is in place.
    TvApplication app(argc, argv);
    TestMainWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
