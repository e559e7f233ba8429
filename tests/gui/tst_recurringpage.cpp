/*
 * Drives the budget program's Recurring page through its real main window, schedule dialog,
 * approval window and transaction dialog, and checks both what those windows show and what reaches
 * the database. Each test builds its own RecurringPage, or for one test a bare fixture and window,
 * on a clock fixed by init() to 10:00 on Today. Rows are stored through RecurringPage::insert,
 * selected with select(), and checked through the fixture's counting and date queries. A handler
 * for each modal window is set up before the action that opens it, because every test reads that
 * handler's results as soon as the action returns.
 */
#include "BudgetFixture.h"
#include "FindChild.h"
#include "MessageAnswers.h"
#include "ModalHelper.h"
#include "TestSupport.h"
#include "WindowShots.h"

#include "app/GuiDialogs.h"
#include "data/ScheduleKinds.h"
#include "data/Tdm.h"
#include "db/Statement.h"
#include "model/Clock.h"
#include "model/Records.h"
#include "widgets/AmountEdit.h"
#include "widgets/CategoryBox.h"
#include "widgets/DataGrid.h"
#include "widgets/DateBox.h"
#include "dialogs/TfmApproveTransactions.h"
#include "mainwindow/TfmMain.h"
#include "dialogs/TfmSchedule.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// The fixed "now" that init() sets on the Clock; every expected date comes from it, e.g.
// Today.addDays(-14) is 27 Feb 2024, since 2024 has a 29 February.
const QDate Today(2024, 3, 12);

// A schedule as stored; an expense of the Groceries category unless the row says otherwise.
struct ScheduleRow {
    // The kind code as stored; the held test below shows a row with this default moving its next
    // date from 10 March to 10 April.
    int stype = 4;
    // Written to schedule.date, the schedule's next occurrence; an invalid end date is stored as
    // no end.
    QDate next;
    QDate end;
    bool hold = false;
    // 2 puts the amount into inflow and the default category to Salary; every other value puts it
    // into outflow.
    int typeId = 1;
    double amount = 30.0;
    QString notes = QStringLiteral("gym");
    int catid = 0; // 0: Salary for an income, Groceries otherwise
};

// The fixture's budget and the main window on it, showing the Recurring page. The schedule dialog, the
// approval window and the transaction dialog are the real ones.
struct RecurringPage {
    // Declared before the window, so it is destroyed after it: the window never outlives the data
    // module it was built on.
    BudgetFixture budget;
    GuiDialogs gui;
    std::unique_ptr<TfmMain> window;

    // Points the fixture's approval and transaction hooks at the real GUI dialogs, then opens the
    // main window on the fixture's data, waits until it is active and switches to the Recurring
    // tab.
    RecurringPage() {
        gui.SetDataModule(&budget.dm());
        // Both hooks capture this, so a RecurringPage has to stay where it was built for as long
        // as the window can call them.
        budget.dialogs().approveOccurrences = [this](TTransactionList& list) { return gui.ApproveOccurrences(list); };
        budget.dialogs().transactionDialog = [this](TTransaction& record) { return gui.ShowTransactionDialog(record); };
        window = std::make_unique<TfmMain>(budget.dm());
        window->show();
        window->activateWindow();
        // qWaitFor polls with its default timeout; a window that never becomes active aborts the
        // whole run instead of failing one test.
        if (!QTest::qWaitFor([this] { return window->isActiveWindow(); }))
            qFatal("The main window did not become active");
        child<QTabWidget>(window.get(), QStringLiteral("pcMain"))->setCurrentIndex(TfmMain::PageRecurring);
    }

    Tdm& dm() { return budget.dm(); }
    DataGrid* grid() { return child<DataGrid>(window.get(), QStringLiteral("grSchedule")); }
    QAction* action(const QString& name) { return child<QAction>(window.get(), name); }

    // Copies a ScheduleRow into a TSchedule and stores it, for example typeId 2 with catid 0 gives
    // inflow 30.00 under Salary. Returns the id that InsertSchedule gave the schedule and aborts
    // the run if storing fails.
    int insert(const ScheduleRow& row) {
        TSchedule schedule;
        schedule.stype = row.stype;
        schedule.date = row.next;
        schedule.tend = row.end;
        schedule.hold = row.hold;
        schedule.typeId = row.typeId;
        (row.typeId == 2 ? schedule.inflow : schedule.outflow) = Money::fromDouble(row.amount);
        schedule.catid = row.catid != 0 ? row.catid : row.typeId == 2 ? budget.salary : budget.groceries;
        schedule.notes = row.notes;
        if (!dm().InsertSchedule(schedule))
            qFatal("schedule not stored");
        // Without this mark the window's schedule list would not pick up the row that went
        // straight to the data module.
        window->MarkForRefresh(TfmMain::RefreshSchedules, true, false);
        return schedule.id;
    }
    // Makes the row with this atid current in quSchedule, which the edit action (ToolButton1) and
    // the delete action act on; aborts if no row has that id.
    void select(int atid) {
        if (!dm().quSchedule.locate(QStringLiteral("atid"), atid))
            qFatal("No schedule row %d", atid);
    }
    QDate storedNext(int atid) { return budget.storedNext(atid); }
    QStringList madeFrom(int atid) { return budget.madeFrom(atid); }
    // Counts the stored rows directly in the database, independently of what the grid lists.
    qint64 schedules() { return budget.scalar(QStringLiteral("SELECT count(*) FROM schedule")); }
};

// What the schedule dialog showed when it opened.
struct DialogSeen {
    bool opened = false;
    bool expense = false;
    bool refund = false;
    QDate start;
    // A string rather than a date, because an empty end box is read as its placeholder text.
    QString end;
    QString kind;
    QString category;
    QString amount;
    QString notes;
    bool hold = false;
    bool processEnabled = false;
    bool processDefault = false;
    bool saveDefault = false;
};

// Reads each widget by its object name at the moment of the call; a test that changes the dialog
// has to call it again to see the changes.
DialogSeen readDialog(TfmSchedule* dialog) {
    DialogSeen seen;
    seen.opened = true;
    seen.expense = child<QRadioButton>(dialog, QStringLiteral("rbOutFlow"))->isChecked();
    seen.refund = child<QRadioButton>(dialog, QStringLiteral("rbRefund"))->isChecked();
    seen.start = child<DateBox>(dialog, QStringLiteral("edDate"))->date();
    auto* end = child<DateBox>(dialog, QStringLiteral("edDateEnd"));
    // An empty box counts as its placeholder, so a new schedule reads as "no end date".
    seen.end = end->text().isEmpty() ? end->placeholderText() : end->text(); // as the box shows it
    seen.kind = child<QComboBox>(dialog, QStringLiteral("cbScheduleType"))->currentText();
    seen.category = child<CategoryBox>(dialog, QStringLiteral("cbCategory"))->currentText();
    seen.amount = child<AmountEdit>(dialog, QStringLiteral("edAmount"))->text();
    seen.notes = child<QPlainTextEdit>(dialog, QStringLiteral("edNotes"))->toPlainText();
    seen.hold = child<QCheckBox>(dialog, QStringLiteral("ckScheduleHold"))->isChecked();
    auto* process = child<QPushButton>(dialog, QStringLiteral("btSaveAndProcess"));
    seen.processEnabled = process->isEnabled();
    seen.processDefault = process->isDefault();
    seen.saveDefault = child<QPushButton>(dialog, QStringLiteral("btSave"))->isDefault();
    return seen;
}

// Reads the schedule dialog as it opens, runs more on it, then presses the button named (the dialog's
// "btCancel" when more pressed nothing itself).
void onScheduleDialog(DialogSeen& seen, const QString& button, std::function<void(TfmSchedule*)> more = {}) {
    // Arms a one-off handler for the next TfmSchedule modal. The snapshot is taken before more
    // changes anything, more runs next, and the named button is clicked last. seen is captured by
    // reference and has to outlive the dialog; button and more are captured by value.
    actOnModal<TfmSchedule>([&seen, button, more](TfmSchedule* dialog) {
        seen = readDialog(dialog);
        if (more)
            more(dialog);
        // Skips the click when more already closed the dialog, for example with a btSave that
        // succeeded.
        if (dialog->isVisible())
            QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
    });
}

// Clears the box and types a date, as after Tab.
void typeDate(TfmSchedule* dialog, const QString& box, const QString& text) {
    // Focuses with the same reason as keyboard navigation, selects everything, deletes it and
    // types, so the box parses typed text, not a date set in code.
    auto* date = child<DateBox>(dialog, box);
    date->setFocus(Qt::TabFocusReason);
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClicks(date, text);
}

// Chooses by the text shown; a name not in the list gives findText -1, and setCurrentIndex(-1)
// leaves no kind chosen.
void setKind(TfmSchedule* dialog, const QString& name) {
    auto* kinds = child<QComboBox>(dialog, QStringLiteral("cbScheduleType"));
    kinds->setCurrentIndex(kinds->findText(name));
}

// Keeps activation changes from reaching a window.
class ActivationBlocker : public QObject {
protected:
    // Swallows every ActivationChange by returning true for it; all other events pass on to the
    // watched object unchanged.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ActivationChange; }
};

} // namespace

// QTest runs each private slot as a test, with init() before and cleanup() after each; every slot
// pairs a *_data table with the test of the same name.
class TestRecurringPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    // Every test sees 10:00 on Today, so due dates and the dialog's start date are reproducible.
    void init() { Clock::setFixed(QDateTime(Today, QTime(10, 0))); }
    // Without this reset the fixed time would remain in effect after the last test.
    void cleanup() { Clock::reset(); }

    void newOpensWithItsDefaultsAndCancelStoresNothing();
    void recurStartsARandomScheduleTodayFromTheTransaction();
    void saveAndProcessOnlyForSchedulesDueByToday_data();
    void saveAndProcessOnlyForSchedulesDueByToday();
    void heldMonthlySaveAndProcessAddsOneAndMovesOn();
    void randomSaveAndProcessAddsOneAndStays();
    void newWeeklyFromTwoWeeksAgoOffersThreeOccurrences();
    void approvalDoubleClickEditsTheOccurrenceFirst();
    void cellColours_data();
    void cellColours();
    void deleteAsksAndKeepsTheTransactionsMade();
    void deleteKeyOnAnEmptyListAsksNothing();
    void editWithoutACurrentRowDoesNothing();
    void dueSchedulesAreOfferedWithoutActivation();
    void addScheduleSheetOpensTheDialog();
    void typedStartAndEndDatesAreStored();
    void aBlankCategoryIsNeverSavedSilently();
    void aScheduleWithoutACategoryIsUnknown_data();
    void aScheduleWithoutACategoryIsUnknown();
    void recurOnARefundRecursAsARefund();
    void anEndBeforeTheStartIsRefused_data();
    void anEndBeforeTheStartIsRefused();
};

// Opens a new schedule on an empty page, records its defaults and cancels. The defaults are an
// expense starting today, with no end, of kind Daily, category Unknown and amount 0.00, and
// save-and-process enabled as the default button.
void TestRecurringPage::newOpensWithItsDefaultsAndCancelStoresNothing() {
    RecurringPage page;
    QVERIFY(page.action(QStringLiteral("sbAddNewSchedule"))->isEnabled());
    QVERIFY(!page.action(QStringLiteral("ToolButton1"))->isEnabled()); // no schedule yet
    DialogSeen seen;
    // The screenshot is taken inside more, while the dialog is still on screen; btCancel then
    // closes it.
    onScheduleDialog(seen, QStringLiteral("btCancel"),
                     [](TfmSchedule* dialog) { QVERIFY(saveWindowShot(*dialog, QStringLiteral("schedule-dialog"))); });
    page.action(QStringLiteral("sbAddNewSchedule"))->trigger();
    QVERIFY(seen.opened);
    QVERIFY(seen.expense);
    QCOMPARE(seen.start, Today);
    QCOMPARE(seen.end, QStringLiteral("no end date"));
    QCOMPARE(seen.kind, QStringLiteral("Daily"));
    QCOMPARE(seen.category, QStringLiteral("Unknown"));
    QCOMPARE(seen.amount, QStringLiteral("0.00"));
    QVERIFY(!seen.hold);
    QVERIFY(seen.processEnabled);
    QVERIFY(seen.processDefault);
    // Cancelling left the schedule table empty.
    QCOMPARE(page.schedules(), qint64(0));
}

// Makes the 5 March groceries transaction recurring and saves it. The dialog offers a Random
// schedule starting today, not on the transaction's date, and copies its category, amount and
// notes, which are then stored.
void TestRecurringPage::recurStartsARandomScheduleTodayFromTheTransaction() {
    RecurringPage page;
    // sbMakeRecurring acts on the Transactions page's current row, so that page is shown and the
    // row located first.
    page.window->findChild<QTabWidget*>(QStringLiteral("pcMain"))->setCurrentIndex(TfmMain::PageTransactions);
    // The groceries of 5 March, a week before today.
    QVERIFY(page.dm().tmTransactions.locate(QStringLiteral("tdate"), QDate(2024, 3, 5)));
    DialogSeen seen;
    onScheduleDialog(seen, QStringLiteral("btSave"));
    page.action(QStringLiteral("sbMakeRecurring"))->trigger();
    QVERIFY(seen.opened);
    QCOMPARE(seen.kind, QStringLiteral("Random"));
    QCOMPARE(seen.start, Today);
    QVERIFY(seen.expense);
    QCOMPARE(seen.category, QStringLiteral("Groceries"));
    QCOMPARE(seen.amount, QStringLiteral("84.35"));
    QCOMPARE(seen.notes, QStringLiteral("market"));
    QCOMPARE(page.schedules(), qint64(1));
    TSchedule stored;
    QVERIFY(page.dm().ReadSchedule(stored));
    QCOMPARE(stored.stype, RandomScheduleKind);
    QCOMPARE(stored.date, Today);
    QCOMPARE(stored.catid, page.budget.groceries);
    QCOMPARE(stored.outflow, Money::fromDouble(84.35));
}

// endOffset counts from the start date, not from Today. For "ending before it starts" the start is
// 9 March and the end 8 March; for "ending the day it starts" both are 9 March.
void TestRecurringPage::saveAndProcessOnlyForSchedulesDueByToday_data() {
    QTest::addColumn<int>("startOffset");
    QTest::addColumn<int>("endOffset"); // from the start; 999: no end
    QTest::addColumn<bool>("allowed");
    QTest::newRow("starting today without end") << 0 << 999 << true;
    QTest::newRow("starting tomorrow") << 1 << 999 << false;
    QTest::newRow("ending before it starts") << -3 << -1 << false;
    QTest::newRow("ending the day it starts") << -3 << 0 << true;
}

// Sets the dates inside the dialog, reads it again so the snapshot holds the state after the
// change, and cancels. Save-and-process is enabled and is the default button exactly when the data
// row allows it; otherwise Save is the default.
void TestRecurringPage::saveAndProcessOnlyForSchedulesDueByToday() {
    QFETCH(int, startOffset);
    QFETCH(int, endOffset);
    QFETCH(bool, allowed);
    RecurringPage page;
    DialogSeen seen;
    onScheduleDialog(seen, QStringLiteral("btCancel"), [&](TfmSchedule* dialog) {
        const QDate start = Today.addDays(startOffset);
        child<DateBox>(dialog, QStringLiteral("edDate"))->setDate(start);
        if (endOffset != 999)
            child<DateBox>(dialog, QStringLiteral("edDateEnd"))->setDate(start.addDays(endOffset));
        // Replaces the snapshot that was taken when the dialog opened, before the dates changed.
        seen = readDialog(dialog);
    });
    page.action(QStringLiteral("sbAddNewSchedule"))->trigger();
    QCOMPARE(seen.processEnabled, allowed);
    QCOMPARE(seen.processDefault, allowed);
    QCOMPARE(seen.saveDefault, !allowed);
}

// A held schedule due 10 March, processed from its dialog, makes a single transaction dated 10
// March and moves its next date one step to 10 April. Reopened, the dialog starts on 10 April,
// after Today, so processing is disabled and no second transaction appears.
void TestRecurringPage::heldMonthlySaveAndProcessAddsOneAndMovesOn() {
    RecurringPage page;
    ScheduleRow held;
    held.next = QDate(2024, 3, 10);
    held.hold = true;
    const int atid = page.insert(held);
    page.select(atid);
    DialogSeen seen;
    onScheduleDialog(seen, QStringLiteral("btSaveAndProcess"));
    page.action(QStringLiteral("ToolButton1"))->trigger();
    QVERIFY(seen.processEnabled);
    // madeFrom lists the dates of the transactions that carry this schedule's atid, in ISO form.
    QCOMPARE(page.madeFrom(atid), QStringList{QStringLiteral("2024-03-10")});
    QCOMPARE(page.storedNext(atid), QDate(2024, 4, 10));

    // The next one is on 10 April: not before then.
    page.select(atid);
    // Arms a fresh handler, which overwrites the earlier snapshot in seen.
    onScheduleDialog(seen, QStringLiteral("btCancel"));
    page.action(QStringLiteral("ToolButton1"))->trigger();
    QCOMPARE(seen.start, QDate(2024, 4, 10));
    QVERIFY(!seen.processEnabled);
    QCOMPARE(page.madeFrom(atid).size(), 1);
}

// A Random schedule stored for 1 February opens on today. The date set in the dialog, 8 March,
// becomes both the single transaction made and the stored next date, which does not advance past
// it. Reopening starts on today again.
void TestRecurringPage::randomSaveAndProcessAddsOneAndStays() {
    RecurringPage page;
    ScheduleRow random;
    random.stype = RandomScheduleKind;
    random.next = QDate(2024, 2, 1);
    const int atid = page.insert(random);
    page.select(atid);
    DialogSeen seen;
    onScheduleDialog(seen, QStringLiteral("btSaveAndProcess"), [](TfmSchedule* dialog) {
        child<DateBox>(dialog, QStringLiteral("edDate"))->setDate(QDate(2024, 3, 8));
    });
    page.action(QStringLiteral("ToolButton1"))->trigger();
    QCOMPARE(seen.start, Today); // a Random schedule opens on today
    QCOMPARE(page.madeFrom(atid), QStringList{QStringLiteral("2024-03-08")});
    QCOMPARE(page.storedNext(atid), QDate(2024, 3, 8));

    page.select(atid);
    onScheduleDialog(seen, QStringLiteral("btCancel"));
    page.action(QStringLiteral("ToolButton1"))->trigger();
    QCOMPARE(seen.start, Today);
}

// A new Weekly schedule starting 27 February, 14 days before Today, is saved and processed. The
// approval window lists 27 Feb, 5 Mar and 12 Mar, all ticked, since each falls on or before today.
// Proceeding stores those three transactions and moves the next date to 19 March.
void TestRecurringPage::newWeeklyFromTwoWeeksAgoOffersThreeOccurrences() {
    RecurringPage page;
    DialogSeen seen;
    onScheduleDialog(seen, QStringLiteral("btSaveAndProcess"), [](TfmSchedule* dialog) {
        setKind(dialog, QStringLiteral("Weekly"));
        child<DateBox>(dialog, QStringLiteral("edDate"))->setDate(Today.addDays(-14));
        child<AmountEdit>(dialog, QStringLiteral("edAmount"))->setText(QStringLiteral("12.00"));
    });
    QStringList offered;
    // The second handler waits for the approval window that processing opens once the schedule
    // dialog has closed. Column 1 holds the date text and column 0 the tick; " [x]" marks a ticked
    // row.
    actOnModal<TfmApproveTransactions>([&offered](TfmApproveTransactions* window) {
        auto* list = child<QTreeWidget>(window, QStringLiteral("lvApprove"));
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            offered << item->text(1) + (item->checkState(0) == Qt::Checked ? QStringLiteral(" [x]") : QString());
        }
        QVERIFY(saveWindowShot(*window, QStringLiteral("approve-weekly")));
        QTest::mouseClick(child<QPushButton>(window, QStringLiteral("btProceed")), Qt::LeftButton);
    });
    page.action(QStringLiteral("sbAddNewSchedule"))->trigger();
    QCOMPARE(offered, (QStringList{"2/27/2024 [x]", "3/5/2024 [x]", "3/12/2024 [x]"}));
    QCOMPARE(page.schedules(), qint64(1));
    TSchedule stored;
    QVERIFY(page.dm().ReadSchedule(stored));
    QCOMPARE(page.madeFrom(stored.id),
             (QStringList{QStringLiteral("2024-02-27"), QStringLiteral("2024-03-05"), QStringLiteral("2024-03-12")}));
    QCOMPARE(page.storedNext(stored.id), QDate(2024, 3, 19));
}

// A weekly schedule due today is processed. In the approval window the first occurrence is
// double-clicked, and its amount is changed in the transaction dialog to 33.30 before the list is
// approved. The list shows the new amount in column 4, and the stored transaction carries it.
void TestRecurringPage::approvalDoubleClickEditsTheOccurrenceFirst() {
    RecurringPage page;
    ScheduleRow weekly;
    weekly.stype = 1;
    weekly.next = Today;
    const int atid = page.insert(weekly);
    page.select(atid);
    DialogSeen seen;
    onScheduleDialog(seen, QStringLiteral("btSaveAndProcess"));
    QString shownAfterEdit;
    actOnModal<TfmApproveTransactions>([&shownAfterEdit](TfmApproveTransactions* window) {
        auto* list = child<QTreeWidget>(window, QStringLiteral("lvApprove"));
        // The transaction dialog changes the amount of the double-clicked occurrence.
        actOnModal<QDialog>([](QDialog* dialog) {
            auto* amount = dialog->findChild<AmountEdit*>(QStringLiteral("edAmount"));
            if (!amount) {
                dialog->reject();
                return;
            }
            amount->setText(QStringLiteral("33.30"));
            QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btSave")), Qt::LeftButton);
        });
        // A click first makes row 0 current, then the double-click lands on the centre of the same
        // row.
        const QRect cell = list->visualItemRect(list->topLevelItem(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        shownAfterEdit = list->topLevelItem(0)->text(4);
        QTest::mouseClick(child<QPushButton>(window, QStringLiteral("btProceed")), Qt::LeftButton);
    });
    page.action(QStringLiteral("ToolButton1"))->trigger();
    QCOMPARE(shownAfterEdit, QStringLiteral("33.30"));
    // The query expects the changed amount, 33.30, to be stored in outflow as 333000.
    QCOMPARE(page.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions WHERE atid=%1 AND "
                                               "outflow=333000")
                                    .arg(atid)),
             qint64(1));
}

// Each row describes one schedule, the month shown in the activity calendar and one grid cell,
// with that cell's expected background and text colour. The held rows give fuchsia only from the
// due day on and only until the schedule has ended. Yellow marks an expense and lime an income due
// in the shown month, while a selected row keeps the colour only in its Hold cell and a Random
// schedule never gets one.
void TestRecurringPage::cellColours_data() {
    QTest::addColumn<int>("stype");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QDate>("next");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QDate>("shownMonth");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("background"); // invalid: the grid's own
    QTest::addColumn<QString>("text");      // "grey", "window text" or "" for the grid's own

    const QDate march(2024, 3, 1);
    const QColor none;
    const QColor fuchsia(255, 0, 255);
    QTest::newRow("held and due today: fuchsia from midnight on")
        << 4 << true << Today << QDate() << 1 << march << "notes" << false << fuchsia << "window text";
    QTest::newRow("held and due tomorrow: not yet")
        << 4 << true << Today.addDays(1) << QDate() << 1 << march << "notes" << false << none << "";
    QTest::newRow("held and due, selected: only the Hold cell")
        << 4 << true << Today << QDate() << 1 << march << "notes" << true << none << "";
    QTest::newRow("held and due, selected Hold cell")
        << 4 << true << Today << QDate() << 1 << march << "hold" << true << fuchsia << "window text";
    QTest::newRow("held past its end: no longer fuchsia but grey")
        << 4 << true << QDate(2024, 3, 10) << QDate(2024, 3, 1) << 1 << march << "notes" << false << none << "grey";
    QTest::newRow("a monthly expense due on 20 March with March shown: yellow")
        << 4 << false << QDate(2024, 3, 20) << QDate() << 1 << march << "outflow" << false << QColor(255, 255, 0)
        << "window text";
    QTest::newRow("the same with April shown: not")
        << 4 << false << QDate(2024, 3, 20) << QDate() << 1 << QDate(2024, 4, 1) << "outflow" << false << none << "";
    QTest::newRow("an income due in the shown month: lime") << 4 << false << QDate(2024, 3, 20) << QDate() << 2 << march
                                                            << "inflow" << false << QColor(0, 255, 0) << "window text";
    // An expense has nothing in its inflow cell, so that cell keeps the grid's own colours.
    QTest::newRow("an empty amount cell stays plain")
        << 4 << false << QDate(2024, 3, 20) << QDate() << 1 << march << "inflow" << false << none << "";
    QTest::newRow("a Random schedule is never coloured")
        << RandomScheduleKind << true << Today << QDate() << 1 << march << "outflow" << false << none << "";
}

// Shows the month under test in the calendar and waits until the window has taken it, 202403 for
// March 2024, before the row is inserted. It then asks the grid for the cell's drawing parameters.
// Grey is the palette's disabled text colour and window text its active one.
void TestRecurringPage::cellColours() {
    QFETCH(int, stype);
    QFETCH(bool, hold);
    QFETCH(QDate, next);
    QFETCH(QDate, end);
    QFETCH(int, typeId);
    QFETCH(QDate, shownMonth);
    QFETCH(QString, field);
    QFETCH(bool, selected);
    QFETCH(QColor, background);
    QFETCH(QString, text);
    RecurringPage page;
    QCalendarWidget* calendar = child<QCalendarWidget>(page.window.get(), QStringLiteral("mcActivityCalendar"));
    calendar->setCurrentPage(shownMonth.year(), shownMonth.month());
    QTRY_COMPARE(page.window->ShownMonth, shownMonth.year() * 100 + shownMonth.month());
    ScheduleRow row;
    row.stype = stype;
    row.hold = hold;
    row.next = next;
    row.end = end;
    row.typeId = typeId;
    const int atid = page.insert(row);
    DataGrid* grid = page.grid();
    // The row index in the list as shown, which is the index the grid's cellParams expects.
    const int visible = page.dm().quSchedule.findRow(QStringLiteral("atid"), atid);
    const GridCellParams params = grid->cellParams(visible, grid->columnOfField(field), selected);
    QCOMPARE(params.background, background);
    const QColor windowText = grid->palette().color(QPalette::Text);
    const QColor grey = grid->palette().color(QPalette::Disabled, QPalette::Text);
    if (text == QLatin1String("grey"))
        QCOMPARE(params.foreground, grey);
    else if (text == QLatin1String("window text"))
        QCOMPARE(params.foreground, windowText);
    else
        QVERIFY(!params.foreground.isValid());
    // An ended schedule shows no next day.
    if (end.isValid() && end < next)
        QCOMPARE(page.dm().quSchedule.displayText(visible, QStringLiteral("tnext")), QString());
}

// Deleting asks first. Answering No keeps both schedules; answering Yes to the Delete key removes
// only the selected one. The transaction it made survives with its date, and the other schedule
// becomes the current row.
void TestRecurringPage::deleteAsksAndKeepsTheTransactionsMade() {
    RecurringPage page;
    ScheduleRow first;
    first.next = QDate(2024, 4, 1);
    const int kept = page.insert(first);
    ScheduleRow second;
    second.next = QDate(2024, 4, 2);
    second.notes = QStringLiteral("second");
    const int gone = page.insert(second);
    TTransaction made;
    made.date = QDate(2024, 3, 2);
    made.typeId = 1;
    made.outflow = Money::fromDouble(30);
    made.atid = gone;
    QVERIFY(page.dm().AddTransaction(made));

    // Records the text of each message box in shown and answers it with answer, as this test uses
    // it.
    MessageAnswers messages;
    messages.answer = QMessageBox::No;
    page.select(gone);
    // ToolButton4 is the page's delete action; the Delete key on the grid is the second way in,
    // tried below.
    page.action(QStringLiteral("ToolButton4"))->trigger();
    QCOMPARE(messages.shown, QStringList{QStringLiteral("Delete selected item(s)?")});
    QCOMPARE(page.schedules(), qint64(2));

    messages.answer = QMessageBox::Yes;
    page.grid()->setFocus();
    QTest::keyClick(page.grid(), Qt::Key_Delete);
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(page.schedules(), qint64(1));
    QCOMPARE(page.storedNext(kept), QDate(2024, 4, 1));
    QCOMPARE(page.madeFrom(gone), QStringList{QStringLiteral("2024-03-02")});
    // The neighbour is the current row now.
    QCOMPARE(page.dm().quSchedule.value(QStringLiteral("atid")).toInt(), kept);
}

// With no schedules, neither the Delete key nor the delete action shows a question.
void TestRecurringPage::deleteKeyOnAnEmptyListAsksNothing() {
    RecurringPage page;
    MessageAnswers messages;
    page.grid()->setFocus();
    QTest::keyClick(page.grid(), Qt::Key_Delete);
    page.action(QStringLiteral("ToolButton4"))->trigger();
    QVERIFY(messages.shown.isEmpty());
}

// Tries both the edit action and a double-click on the empty grid with no current row. The timer
// closes any schedule dialog that opened after 300 ms, so the test cannot block, and the 400 ms
// wait lets the timer fire before opened is checked.
void TestRecurringPage::editWithoutACurrentRowDoesNothing() {
    RecurringPage page;
    bool opened = false;
    // A dialog that opened anyway is closed again, so the test ends.
    QTimer::singleShot(300, qApp, [&opened] {
        if (auto* dialog = qobject_cast<TfmSchedule*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    page.action(QStringLiteral("ToolButton1"))->trigger();
    QTest::mouseDClick(page.grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::qWait(400);
    QVERIFY(!opened);
    QCOMPARE(page.schedules(), qint64(0));
}

// A schedule due today is offered once, through approveOccurrences, after the window is shown even
// though it never receives an activation. An activation sent later, and a wait as long as
// FirstOfferDelayMs, do not offer it again.
void TestRecurringPage::dueSchedulesAreOfferedWithoutActivation() {
    // A schedule due today, stored before the window is made, and a window no one activates.
    BudgetFixture fixture;
    TSchedule schedule;
    schedule.stype = 1;
    schedule.date = Today;
    schedule.typeId = 1;
    schedule.outflow = Money::fromDouble(5);
    QVERIFY(fixture.dm().InsertSchedule(schedule));
    // The stub declines the offer, and approveCalls counts how often it was called.
    fixture.dialogs().approveOccurrences = [](TTransactionList&) { return false; };
    TfmMain window(fixture.dm());
    // The window never hears of an activation, as on a desktop without a window manager.
    ActivationBlocker blocker;
    window.installEventFilter(&blocker);
    window.show();
    QTRY_COMPARE(fixture.dialogs().approveCalls, 1);
    // Once only, also when the window hears of an activation later.
    window.removeEventFilter(&blocker);
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(&window, &activation);
    QTest::qWait(TfmMain::FirstOfferDelayMs);
    QCOMPARE(fixture.dialogs().approveCalls, 1);
}

// On an empty page the btAddSchedule button is visible and opens the schedule dialog. Saving a
// Monthly schedule of 9.99 stores it, lists it in the grid and enables the edit action.
void TestRecurringPage::addScheduleSheetOpensTheDialog() {
    RecurringPage page;
    auto* button = child<QPushButton>(page.window.get(), QStringLiteral("btAddSchedule"));
    // QTRY_VERIFY waits, because the button does not have to be visible at once.
    QTRY_VERIFY(button->isVisible());
    DialogSeen seen;
    onScheduleDialog(seen, QStringLiteral("btSave"), [](TfmSchedule* dialog) {
        child<AmountEdit>(dialog, QStringLiteral("edAmount"))->setText(QStringLiteral("9.99"));
        setKind(dialog, QStringLiteral("Monthly"));
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(seen.opened);
    QCOMPARE(page.schedules(), qint64(1));
    QCOMPARE(page.dm().quSchedule.rowCount(), 1);
    QVERIFY(page.action(QStringLiteral("ToolButton1"))->isEnabled());
    QVERIFY(saveWindowShot(*page.window, QStringLiteral("recurring-page")));
}

// A start typed as 2024-02-29 and an end typed as "31 Dec 2024" are both parsed and stored as
// those dates.
void TestRecurringPage::typedStartAndEndDatesAreStored() {
    RecurringPage page;
    DialogSeen seen;
    onScheduleDialog(seen, QStringLiteral("btSave"), [](TfmSchedule* dialog) {
        typeDate(dialog, QStringLiteral("edDate"), QStringLiteral("2024-02-29"));
        typeDate(dialog, QStringLiteral("edDateEnd"), QStringLiteral("31 Dec 2024"));
        setKind(dialog, QStringLiteral("Monthly"));
    });
    page.action(QStringLiteral("sbAddNewSchedule"))->trigger();
    QCOMPARE(page.schedules(), qint64(1));
    TSchedule stored;
    QVERIFY(page.dm().ReadSchedule(stored));
    QCOMPARE(stored.date, QDate(2024, 2, 29));
    QCOMPARE(stored.tend, QDate(2024, 12, 31));
}

// An income schedule filed under an expense category opens with a blank category box. Save then
// shows one "Choose a category" message and keeps the dialog open; btCancel closes it, and the
// stored category is still Groceries.
void TestRecurringPage::aBlankCategoryIsNeverSavedSilently() {
    RecurringPage page;
    // An income schedule whose category is an expense category: the income list does not have it.
    ScheduleRow mismatched;
    mismatched.typeId = 2;
    mismatched.next = Today;
    mismatched.catid = page.budget.groceries;
    const int atid = page.insert(mismatched);
    page.select(atid);
    MessageAnswers answers;
    bool stayedOpen = false;
    DialogSeen seen;
    onScheduleDialog(seen, QStringLiteral("btCancel"), [&stayedOpen](TfmSchedule* dialog) {
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btSave")), Qt::LeftButton);
        stayedOpen = dialog->isVisible();
    });
    page.action(QStringLiteral("ToolButton1"))->trigger();
    QCOMPARE(seen.category, QString());
    QVERIFY(stayedOpen);
    QCOMPARE(answers.shown.size(), 1);
    QVERIFY(answers.shown.first().contains(QStringLiteral("Choose a category")));
    TSchedule stored;
    QVERIFY(page.dm().ReadSchedule(stored));
    QCOMPARE(stored.catid, page.budget.groceries);
}

// A schedule without a category (catid 0 or a deleted category's) is listed as "Unknown", muted in italics apart
// from a category the user named so, and the page's search finds both by the name they show.
void TestRecurringPage::aScheduleWithoutACategoryIsUnknown_data() {
    QTest::addColumn<bool>("deleted");
    QTest::newRow("catid 0") << false;
    QTest::newRow("a category deleted since") << true;
}

// Makes two expense categories, one named "Unknown" and one named "Gone", and a schedule for each;
// the "Gone" schedule then loses its category in the data row's way. Both rows show "Unknown" in
// the name column, but only the one without a category is muted and italic. Typing "unkn" into the
// page's search keeps both rows.
void TestRecurringPage::aScheduleWithoutACategoryIsUnknown() {
    QFETCH(bool, deleted);
    RecurringPage page;
    // Inserts straight into the categories table with typeid 1 and returns the new row's id.
    const auto addCategory = [&page](const QString& name) {
        Statement insert(page.dm().connection(),
                         QStringLiteral("INSERT INTO categories (name, typeid) VALUES (:name, 1)"));
        insert.bindText(QStringLiteral(":name"), name);
        insert.exec();
        return int(page.dm().connection().lastInsertId());
    };
    ScheduleRow named;
    named.next = Today.addDays(3);
    named.notes = QStringLiteral("named");
    named.catid = addCategory(QStringLiteral("Unknown"));
    // A copy, so both schedules share the next date Today plus 3 and differ only in notes and
    // category.
    ScheduleRow without = named;
    without.notes = QStringLiteral("without");
    without.catid = addCategory(QStringLiteral("Gone"));
    // The categories went in past the data module, so its category lists are rebuilt before the
    // schedules use them.
    page.dm().RebuildCategoryLists();
    const int withoutId = page.insert(without);
    page.insert(named);
    Statement unset(page.dm().connection(), deleted
                                                ? QStringLiteral("DELETE FROM categories WHERE name = 'Gone'")
                                                : QStringLiteral("UPDATE schedule SET catid = 0 WHERE atid = :atid"));
    if (!deleted)
        unset.bindInt(QStringLiteral(":atid"), withoutId);
    unset.exec();
    page.dm().RebuildCategoryLists();
    page.window->MarkForRefresh(TfmMain::RefreshSchedules, true, false);

    const Dataset& list = page.dm().quSchedule;
    DataGrid* grid = page.grid();
    const int name = grid->columnOfField(QStringLiteral("name"));
    QStringList shown;
    QStringList muted;
    // Looks each row up by its notes, so the checks do not depend on the grid's row order.
    for (const QString notes : {QStringLiteral("without"), QStringLiteral("named")}) {
        const int row = list.findRow(QStringLiteral("notes"), notes);
        shown.append(notes + QStringLiteral(": ") + grid->model()->index(row, name).data().toString());
        const GridCellParams cell = grid->cellParams(row, name, false);
        if (cell.muted && cell.font.italic())
            muted.append(notes);
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("without: Unknown"), QStringLiteral("named: Unknown")}));
    QCOMPARE(muted, QStringList{QStringLiteral("without")});

    auto* box = child<QLineEdit>(page.window.get(), QStringLiteral("edSearchSchedule"));
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("unkn"));
    QStringList found;
    // After the typing, quSchedule holds only the rows the search kept; sorting makes the
    // comparison independent of their order.
    for (int row = 0; row < list.rowCount(); ++row)
        found.append(list.value(row, QStringLiteral("notes")).toString());
    found.sort();
    QCOMPARE(found, (QStringList{QStringLiteral("named"), QStringLiteral("without")}));
}

// Makes today's refund of 7.50 recurring and processes it. The dialog shows a refund, and the
// schedule is stored with typeId 3, the amount in inflow and no outflow. Its transaction is a
// refund too, and the month's income rises by exactly 7.50.
void TestRecurringPage::recurOnARefundRecursAsARefund() {
    RecurringPage page;
    page.window->findChild<QTabWidget*>(QStringLiteral("pcMain"))->setCurrentIndex(TfmMain::PageTransactions);
    // The bottles returned today, a refund into Groceries.
    QVERIFY(page.dm().tmTransactions.locate(QStringLiteral("tdate"), Today));
    // A typeid of 3 is what the schedule and its transaction are expected to carry below.
    QCOMPARE(page.dm().tmTransactions.value(QStringLiteral("typeid")).toInt(), 3);
    const Money expenses = page.dm().MonthExpenses;
    const Money income = page.dm().MonthIncome;
    DialogSeen seen;
    onScheduleDialog(seen, QStringLiteral("btSaveAndProcess"));
    page.action(QStringLiteral("sbMakeRecurring"))->trigger();
    QVERIFY(seen.refund);
    QVERIFY(!seen.expense);
    QCOMPARE(seen.category, QStringLiteral("Groceries"));
    QCOMPARE(seen.amount, QStringLiteral("7.50"));

    TSchedule stored;
    QVERIFY(page.dm().ReadSchedule(stored));
    QCOMPARE(stored.typeId, 3);
    QCOMPARE(stored.inflow, Money::fromDouble(7.5));
    QCOMPARE(stored.outflow, Money());
    QCOMPARE(stored.catid, page.budget.groceries);
    // What it made is a refund as well: money back, the month's expenses unchanged.
    QCOMPARE(page.dm()
                 .QueryValue(QStringLiteral("SELECT typeid FROM transactions WHERE atid=:atid"),
                             {{QStringLiteral("atid"), stored.id}})
                 .toInt(),
             3);
    QCOMPARE(page.dm().MonthExpenses.units(), expenses.units());
    QCOMPARE(page.dm().MonthIncome.units(), (income + Money::fromDouble(7.5)).units());
}

// named is the end date as the refusal message prints it, in M/d/yyyy, whatever form was typed;
// "2023-03-10" therefore appears as 3/10/2023.
void TestRecurringPage::anEndBeforeTheStartIsRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named"); // the end date as the refusal names it; empty: saved
    QTest::newRow("the day before the start is refused") << "3/9/2024"
                                                         << "3/9/2024";
    QTest::newRow("a year before the start is refused") << "2023-03-10"
                                                        << "3/10/2023";
    QTest::newRow("the start day itself is saved") << "3/10/2024"
                                                   << "";
    QTest::newRow("no end date is saved") << ""
                                          << "";
}

// Types a start of 3/10/2024 and the end from the data row, then presses Save. A refused end keeps
// the dialog open with one message naming both dates and stores nothing, and btCancel then closes
// the dialog. An accepted end closes it, stores one schedule and shows no message.
void TestRecurringPage::anEndBeforeTheStartIsRefused() {
    QFETCH(QString, typed);
    QFETCH(QString, named);
    const bool saved = named.isEmpty();
    RecurringPage page;
    MessageAnswers answers;
    bool stayedOpen = false;
    DialogSeen seen;
    onScheduleDialog(seen, QStringLiteral("btCancel"), [&](TfmSchedule* dialog) {
        typeDate(dialog, QStringLiteral("edDate"), QStringLiteral("3/10/2024"));
        typeDate(dialog, QStringLiteral("edDateEnd"), typed);
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btSave")), Qt::LeftButton);
        stayedOpen = dialog->isVisible();
    });
    page.action(QStringLiteral("sbAddNewSchedule"))->trigger();
    QCOMPARE(page.schedules(), qint64(saved ? 1 : 0));
    QCOMPARE(stayedOpen, !saved);
    if (saved) {
        QVERIFY(answers.shown.isEmpty());
        return;
    }
    QCOMPARE(answers.shown.size(), 1);
    QCOMPARE(answers.shown.first(), QStringLiteral("The end date %1 is before the start date 3/10/2024. Choose an end "
                                                   "date on or after the start date, or no end date.")
                                        .arg(named));
}

// QTEST_MAIN creates the QApplication and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestRecurringPage)
#include "tst_recurringpage.moc"
