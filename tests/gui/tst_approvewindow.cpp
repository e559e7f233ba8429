/*
 * Tests the window that lists scheduled occurrences for approval. Most tests fill a
 * TTransactionList, build TfmApproveTransactions on it directly and read the lvApprove rows,
 * ckSelectAll and the buttons, checking that the window and the list it was given stay in the same
 * order with the same check marks. The proceed and cancel tests instead store due schedules in the
 * fixture's database, route the data module's approveOccurrences to the real window through m_gui,
 * and use actOnModal to click inside the modal window while ApproveDueOccurrences waits on it. The
 * clock is fixed at kToday for the whole run, and each test gets a fresh BudgetFixture that m_gui
 * is bound to in init and unbound from in cleanup.
 */
#include "BudgetFixture.h"
#include "ModalHelper.h"
#include "TestSupport.h"
#include "WindowShots.h"

#include "app/GuiDialogs.h"
#include "data/ScheduleKinds.h"
#include "data/Tdm.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "model/Clock.h"
#include "model/Records.h"
#include "model/TransactionList.h"
#include "dialogs/TfmApproveTransactions.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// The date the fixed clock reports and the date every stored schedule is due.
const QDate kToday(2024, 3, 20);

// Builds one unsaved occurrence; typeId 1 puts the amount in outflow and any other typeId puts it
// in inflow, so typeId 2 with 1250.5 becomes an income of 1250.50.
std::unique_ptr<TTransaction> occurrence(int stype, const QDate& date, int typeId, double amount, int catid,
                                         const QString& notes) {
    auto result = std::make_unique<TTransaction>();
    result->stype = stype;
    result->date = date;
    result->typeId = typeId;
    (typeId == 1 ? result->outflow : result->inflow) = Money::fromDouble(amount);
    result->catid = catid;
    result->notes = notes;
    return result;
}

// Ends the whole run with qFatal rather than failing one test, since every later step would use
// the missing widget.
template <class W> W* child(QWidget* window, const char* name) {
    W* widget = window->findChild<W*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Joins every column with '|', so a blank column shows as two bars in a row, as the blank In
// column does in "Monthly|3/5/2024|Groceries||84.35|market".
QString rowText(const QTreeWidgetItem* item) {
    QStringList texts;
    for (int column = 0; column < item->columnCount(); ++column)
        texts << item->text(column);
    return texts.join(QLatin1Char('|'));
}

// Each row as its schedule text, its notes and its check mark.
QStringList shownRows(const QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // Same format as listedOccurrences, so the window and the list can be compared with one
        // expected list.
        rows << item->text(0) + QLatin1Char(' ') + item->text(5) +
                    (item->checkState(0) == Qt::Checked ? QStringLiteral(" [x]") : QStringLiteral(" [ ]"));
    }
    return rows;
}

// Reads the order and checked flags of the list itself, not the window, to show that the window
// writes its sorting and clicks back into the list.
QStringList listedOccurrences(const TTransactionList& list) {
    QStringList rows;
    for (int i = 0; i < list.Count(); ++i) {
        const TTransactionListItem& item = list.Item(i);
        rows << ScheduleKindText(item.transaction->stype) + QLatin1Char(' ') + item.transaction->notes +
                    (item.checked ? QStringLiteral(" [x]") : QStringLiteral(" [ ]"));
    }
    return rows;
}

// Clicks the check box drawn in the row's first cell, as the user does.
void clickCheckBox(QTreeWidget* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    // The check indicator's place depends on the style, so the style is asked for it with an
    // option built like the one the view paints with; without HasCheckIndicator no indicator
    // rectangle is laid out.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.widget = list;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    // A click at the indicator's centre toggles the check; a click elsewhere in the cell would
    // only select the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

} // namespace

// Drives TfmApproveTransactions both on its own and through the data module's approval of due
// schedules.
class tst_ApproveWindow : public QObject {
    Q_OBJECT

private:
    // Recreated in init for every test so stored schedules and transactions do not carry over
    // between tests.
    std::unique_ptr<BudgetFixture> m_budget;
    // Lives for the whole test case; init and cleanup bind it to each fixture's data module and
    // detach it again.
    GuiDialogs m_gui;
    // Schedule ids filled in by storeDueSchedules; they stay 0 in tests that do not call it.
    int m_weekly = 0;
    int m_daily = 0;
    int m_monthly = 0;

    Tdm& dm() { return m_budget->dm(); }

    // Maps the category names of the data table to ids; "no category" gives 0, and any other
    // unknown name gives 999, which the data row treats as a category that is not stored.
    int categoryId(const QString& name) const {
        if (name == QLatin1String("Groceries"))
            return m_budget->groceries;
        if (name == QLatin1String("Salary"))
            return m_budget->salary;
        if (name == QLatin1String("no category"))
            return 0;
        return 999;
    }

    // Three schedules, each due once today, stored in the order weekly, daily, monthly.
    void storeDueSchedules() {
        // Every schedule is an expense (typeId 1); InsertSchedule fills in schedule.id, and a
        // failed insert stops the run because the later checks would be meaningless.
        const auto store = [this](int stype, double amount, int catid, const QString& notes) {
            TSchedule schedule;
            schedule.date = kToday;
            schedule.stype = stype;
            schedule.typeId = 1;
            schedule.outflow = Money::fromDouble(amount);
            schedule.catid = catid;
            schedule.notes = notes;
            if (!dm().InsertSchedule(schedule))
                qFatal("schedule not stored");
            return schedule.id;
        };
        // Stored as weekly, daily, monthly, an order that differs from the window's sorted order
        // Daily, Monthly, Weekly, so a test can tell which order a row index refers to.
        m_weekly = store(1, 20.0, m_budget->groceries, QStringLiteral("weekly"));
        m_daily = store(0, 3.0, m_budget->groceries, QStringLiteral("daily"));
        m_monthly = store(4, 950.0, m_budget->rent, QStringLiteral("monthly"));
        // The real window, reached the way the data module reaches it.
        m_budget->dialogs().approveOccurrences = [this](TTransactionList& list) {
            return m_gui.ApproveOccurrences(list);
        };
    }

    // The schedule's next due day; an invalid QDate means no schedule has that id.
    QDate nextDay(int atid) {
        Statement select(dm().connection(), QStringLiteral("SELECT tnext FROM schedule WHERE atid=:atid"));
        select.bindInt(QStringLiteral(":atid"), atid);
        return select.step() ? select.date(QStringLiteral("tnext")) : QDate();
    }

    // Returns -1 when the query yields no row, which no real count can be.
    qint64 transactionsOf(int atid) {
        Statement select(dm().connection(), QStringLiteral("SELECT count(*) FROM transactions WHERE atid=:atid"));
        select.bindInt(QStringLiteral(":atid"), atid);
        return select.step() ? select.integer(0) : -1;
    }

    // Added as weekly, monthly, bi-weekly; the window sorts them to Bi-Weekly pay, Monthly flat,
    // Weekly market, so row 1 is "flat" in the tests that click it.
    void fillThree(TTransactionList& list) {
        list.Add(occurrence(1, QDate(2024, 3, 13), 1, 20.0, m_budget->groceries, QStringLiteral("market")));
        list.Add(occurrence(4, QDate(2024, 3, 1), 1, 950.0, m_budget->rent, QStringLiteral("flat")));
        list.Add(occurrence(2, QDate(2024, 3, 15), 2, 1250.5, m_budget->salary, QStringLiteral("pay")));
    }

private Q_SLOTS:
    // Fixing the clock at 9:30 on kToday makes due dates and next days the same on every run.
    void initTestCase() {
        TestSupport::pinEnvironment();
        Clock::setFixed(QDateTime(kToday, QTime(9, 30)));
    }

    void cleanupTestCase() { Clock::reset(); }

    void init() {
        m_budget = std::make_unique<BudgetFixture>();
        m_gui.SetDataModule(&m_budget->dm());
    }

    // The data module is detached before the fixture that owns it is destroyed, so m_gui is never
    // left pointing at it.
    void cleanup() {
        m_gui.SetDataModule(nullptr);
        m_budget.reset();
    }

    // Each row gives one occurrence's fields and the text its window row must show, columns joined
    // by '|'.
    void showsOccurrenceTexts_data() {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("typeId");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("italicCategory"); // set apart from a category the user named "Unknown"

        QTest::newRow("an expense shows its amount under Out and In stays blank")
            << 4 << QDate(2024, 3, 5) << 1 << 84.35 << QStringLiteral("Groceries") << QStringLiteral("market")
            << QStringLiteral("Monthly|3/5/2024|Groceries||84.35|market") << false;
        QTest::newRow("an income shows its amount under In with group separators")
            << 1 << QDate(2024, 3, 1) << 2 << 3200.0 << QStringLiteral("Salary") << QStringLiteral("pay")
            << QStringLiteral("Weekly|3/1/2024|Salary|3,200.00||pay") << false;
        // An id with no stored category and an id of 0 must both show as Unknown, in italics.
        QTest::newRow("a category that is not stored shows as Unknown")
            << 11 << QDate(2024, 2, 29) << 1 << 12.5 << QStringLiteral("none") << QStringLiteral("")
            << QStringLiteral("Every four weeks|2/29/2024|Unknown||12.50|") << true;
        QTest::newRow("no category shows as Unknown")
            << 11 << QDate(2024, 2, 29) << 1 << 12.5 << QStringLiteral("no category") << QStringLiteral("")
            << QStringLiteral("Every four weeks|2/29/2024|Unknown||12.50|") << true;
        // Kind 14 has no name, so its number shows instead.
        QTest::newRow("a kind code without a name shows # and the number")
            << 14 << QDate(2024, 1, 31) << 2 << 0.07 << QStringLiteral("Salary") << QStringLiteral("odd")
            << QStringLiteral("#14|1/31/2024|Salary|0.07||odd") << false;
    }

    void showsOccurrenceTexts() {
        QFETCH(int, stype);
        QFETCH(QDate, date);
        QFETCH(int, typeId);
        QFETCH(double, amount);
        QFETCH(QString, category);
        QFETCH(QString, notes);
        QFETCH(QString, expected);
        QFETCH(bool, italicCategory);

        TTransactionList list;
        list.Add(occurrence(stype, date, typeId, amount, categoryId(category), notes));
        TfmApproveTransactions window(dm(), list);
        auto* lvApprove = child<QTreeWidget>(&window, "lvApprove");
        QCOMPARE(lvApprove->topLevelItemCount(), 1);
        QCOMPARE(rowText(lvApprove->topLevelItem(0)), expected);
        QCOMPARE(lvApprove->topLevelItem(0)->font(2).italic(), italicCategory);
        // An occurrence is added checked unless a test clears it, and the row mirrors that.
        QCOMPARE(lvApprove->topLevelItem(0)->checkState(0), Qt::Checked);
        QVERIFY(list.Item(0).checked);
    }

    void windowLayout() {
        TTransactionList list;
        fillThree(list);
        TfmApproveTransactions window(dm(), list);
        QCOMPARE(window.windowTitle(), QStringLiteral("Approve Scheduled Transactions"));
        auto* lvApprove = child<QTreeWidget>(&window, "lvApprove");
        QTreeWidgetItem* header = lvApprove->headerItem();
        QStringList titles;
        for (int column = 0; column < header->columnCount(); ++column)
            titles << header->text(column);
        QCOMPARE(titles, QStringList({"Schedule", "Date", "Category", "In", "Out", "Notes"}));
        // Columns 3 and 4 are In and Out; amounts line up on the right in both the header and the
        // rows.
        for (int column : {3, 4}) {
            QVERIFY(Qt::Alignment(header->textAlignment(column)) & Qt::AlignRight);
            QVERIFY(Qt::Alignment(lvApprove->topLevelItem(0)->textAlignment(column)) & Qt::AlignRight);
        }
        QCOMPARE(lvApprove->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(lvApprove->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(child<QCheckBox>(&window, "ckSelectAll")->text(), QStringLiteral("Select All"));
        QVERIFY(child<QCheckBox>(&window, "ckSelectAll")->isChecked());
        QCOMPARE(child<QPushButton>(&window, "btProceed")->text(), QStringLiteral("Proceed"));
        QVERIFY(child<QPushButton>(&window, "btProceed")->isDefault());
        QCOMPARE(child<QPushButton>(&window, "btCancel")->text(), QStringLiteral("Cancel"));

        window.show();
        // The window must be active before the focus widget can be read; the list is expected to
        // have focus, not a button.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), lvApprove);
        // The columns are fitted to their texts: every text shows whole, and the dates take less than the
        // list's default column width.
        const QFontMetrics metrics = lvApprove->fontMetrics();
        for (int row = 0; row < lvApprove->topLevelItemCount(); ++row) {
            // Column 0 holds the check box and column 5 the notes; only the four columns between
            // are held to fitting their texts.
            for (int column = 1; column < 5; ++column) {
                const QString text = lvApprove->topLevelItem(row)->text(column);
                QVERIFY2(lvApprove->columnWidth(column) > metrics.horizontalAdvance(text), qPrintable(text));
            }
        }
        QVERIFY(lvApprove->columnWidth(1) < lvApprove->header()->defaultSectionSize());
    }

    void everyColumnShowsWithALongNote() {
        TTransactionList list;
        fillThree(list);
        list.Add(occurrence(4, QDate(2024, 3, 1), 1, 1234.56, m_budget->groceries,
                            QStringLiteral("Electricity and gas for the flat, quarterly reading")));
        TfmApproveTransactions window(dm(), list);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* lvApprove = child<QTreeWidget>(&window, "lvApprove");
        // A maximum of 0 means the columns fit without horizontal scrolling, even with a long
        // note.
        QCOMPARE(lvApprove->horizontalScrollBar()->maximum(), 0);
        // The note ends inside the list.
        const int notes = 5;
        const QString note = QStringLiteral("Electricity and gas for the flat, quarterly reading");
        // The notes column's start plus the note's width must end before the viewport's right
        // edge.
        QVERIFY(lvApprove->header()->sectionViewportPosition(notes) + lvApprove->fontMetrics().horizontalAdvance(note) <
                lvApprove->viewport()->width());
        // The grown window still fits within the screen's available area.
        QVERIFY(window.screen()->availableGeometry().contains(window.frameGeometry()));
    }

    void rowsHoldTheirCheckBoxesAndLetters() {
        TTransactionList list;
        fillThree(list);
        TfmApproveTransactions window(dm(), list);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* lvApprove = child<QTreeWidget>(&window, "lvApprove");
        QStyleOptionViewItem option;
        option.initFrom(lvApprove->viewport());
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        option.widget = lvApprove;
        // The indicator rectangle is computed per row with the same option as clickCheckBox uses.
        for (int row = 0; row < lvApprove->topLevelItemCount(); ++row) {
            const QRect cell = lvApprove->visualRect(lvApprove->model()->index(row, 0));
            option.rect = cell;
            const QRect box =
                lvApprove->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, lvApprove);
            // A pixel of room above and below the check box and the letters, the grid line included.
            QVERIFY2(cell.height() >= box.height() + 2, qPrintable(QString::number(cell.height())));
            QVERIFY2(cell.height() >= lvApprove->fontMetrics().height() + 2,
                     qPrintable(QString::number(cell.height())));
        }
        // saveWindowShot returns true when TV_SHOTS is not set, so the check only fails when a
        // picture was due and not written.
        QVERIFY(saveWindowShot(window, QStringLiteral("approve-window")));
    }

    void alternateRowColours_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light theme") << false;
        QTest::newRow("dark theme") << true;
    }

    void alternateRowColours() {
        QFETCH(bool, dark);
        TTransactionList list;
        fillThree(list);
        TfmApproveTransactions window(dm(), list);
        // The dark palette is set on the window so the list inherits it, as it would from a dark
        // theme.
        if (dark) {
            QPalette palette = window.palette();
            palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
            palette.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
            window.setPalette(palette);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* lvApprove = child<QTreeWidget>(&window, "lvApprove");
        // A selected row would be painted in the highlight colour and hide its background.
        lvApprove->clearSelection();
        const QImage image = lvApprove->viewport()->grab().toImage();
        const auto cellColour = [&](int row) {
            const QRect rect = lvApprove->visualItemRect(lvApprove->topLevelItem(row));
            // Right end of the notes column: no text there, and clear of the grid line.
            return image.pixelColor(lvApprove->viewport()->width() - 5, rect.center().y());
        };
        // Row 1 is light green in both themes, while row 2 keeps the palette's Base, so in the
        // dark case it is the dark base colour set above.
        QCOMPARE(cellColour(1), QColor(0xCC, 0xFF, 0xCC));
        QCOMPARE(cellColour(2), lvApprove->palette().color(QPalette::Base));
        // Dark text on the light green, whatever the theme's text colour.
        QCOMPARE(lvApprove->topLevelItem(1)->foreground(5).color(), QColor(Qt::black));
    }

    void sortsRowsAndListBySchedule() {
        TTransactionList list;
        const int food = m_budget->groceries;
        list.Add(occurrence(1, QDate(2024, 3, 6), 1, 20.0, food, QStringLiteral("a")));
        list.Add(occurrence(4, QDate(2024, 3, 1), 1, 950.0, food, QStringLiteral("b")));
        // Only "c" is unchecked, which must leave Select All unchecked.
        list.Add(occurrence(0, QDate(2024, 3, 19), 1, 3.0, food, QStringLiteral("c"))).checked = false;
        list.Add(occurrence(1, QDate(2024, 3, 13), 1, 20.0, food, QStringLiteral("d")));
        list.Add(occurrence(2, QDate(2024, 3, 8), 1, 40.0, food, QStringLiteral("e")));

        TfmApproveTransactions window(dm(), list);
        // The window and the list are both sorted by schedule text: Bi-Weekly, Daily, Monthly,
        // then the two weekly occurrences a and d.
        const QStringList expected = {"Bi-Weekly e [x]", "Daily c [ ]", "Monthly b [x]", "Weekly a [x]",
                                      "Weekly d [x]"};
        QCOMPARE(shownRows(child<QTreeWidget>(&window, "lvApprove")), expected);
        QCOMPARE(listedOccurrences(list), expected);
        QVERIFY(!child<QCheckBox>(&window, "ckSelectAll")->isChecked());
    }

    void addedOccurrenceTakesItsSortedPlace() {
        TTransactionList list;
        list.Add(occurrence(1, QDate(2024, 3, 6), 1, 20.0, m_budget->groceries, QStringLiteral("a")));
        list.Add(occurrence(0, QDate(2024, 3, 19), 1, 3.0, m_budget->groceries, QStringLiteral("b"))).checked = false;
        TfmApproveTransactions window(dm(), list);
        // Added after the window is built, the monthly occurrence must land between Daily and
        // Weekly in both the window and the list, and show its category as Rent.
        window.AddOccurrence(occurrence(4, QDate(2024, 3, 1), 1, 950.0, m_budget->rent, QStringLiteral("c")));

        const QStringList expected = {"Daily b [ ]", "Monthly c [x]", "Weekly a [x]"};
        auto* lvApprove = child<QTreeWidget>(&window, "lvApprove");
        QCOMPARE(shownRows(lvApprove), expected);
        QCOMPARE(listedOccurrences(list), expected);
        QCOMPARE(rowText(lvApprove->topLevelItem(1)), QStringLiteral("Monthly|3/1/2024|Rent||950.00|c"));
    }

    void clickingACheckBoxWritesTheList() {
        TTransactionList list;
        fillThree(list);
        TfmApproveTransactions window(dm(), list);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* lvApprove = child<QTreeWidget>(&window, "lvApprove");

        // Row 1 is the monthly "flat" occurrence after sorting; the click must clear its flag in
        // the list, and a second click sets it again.
        clickCheckBox(lvApprove, 1);
        QCOMPARE(lvApprove->topLevelItem(1)->checkState(0), Qt::Unchecked);
        QCOMPARE(listedOccurrences(list), QStringList({"Bi-Weekly pay [x]", "Monthly flat [ ]", "Weekly market [x]"}));
        clickCheckBox(lvApprove, 1);
        QCOMPARE(listedOccurrences(list), QStringList({"Bi-Weekly pay [x]", "Monthly flat [x]", "Weekly market [x]"}));
    }

    void selectAllSetsEveryCheck() {
        TTransactionList list;
        fillThree(list);
        TfmApproveTransactions window(dm(), list);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* lvApprove = child<QTreeWidget>(&window, "lvApprove");
        auto* ckSelectAll = child<QCheckBox>(&window, "ckSelectAll");

        // Select All starts checked because every occurrence is, so the first click clears every
        // row and every list flag.
        QTest::mouseClick(ckSelectAll, Qt::LeftButton);
        QVERIFY(!ckSelectAll->isChecked());
        QCOMPARE(shownRows(lvApprove), QStringList({"Bi-Weekly pay [ ]", "Monthly flat [ ]", "Weekly market [ ]"}));
        QCOMPARE(listedOccurrences(list), shownRows(lvApprove));

        clickCheckBox(lvApprove, 2);
        QCOMPARE(listedOccurrences(list), QStringList({"Bi-Weekly pay [ ]", "Monthly flat [ ]", "Weekly market [x]"}));
        // With one row checked, Select All is unchecked; a click checks it and sets every row
        // again.
        QTest::mouseClick(ckSelectAll, Qt::LeftButton);
        QVERIFY(ckSelectAll->isChecked());
        QCOMPARE(shownRows(lvApprove), QStringList({"Bi-Weekly pay [x]", "Monthly flat [x]", "Weekly market [x]"}));
        QCOMPARE(listedOccurrences(list), shownRows(lvApprove));
    }

    void proceedProcessesTheCheckedRowsOnly() {
        storeDueSchedules();
        QStringList seen;
        // Set up before ApproveDueOccurrences, which blocks in the modal window; the helper's
        // timer finds the window and runs this action inside its event loop.
        actOnModal<TfmApproveTransactions>([&seen](TfmApproveTransactions* window) {
            auto* lvApprove = child<QTreeWidget>(window, "lvApprove");
            seen = shownRows(lvApprove);
            // The second row; in the order the schedules were collected it would be the daily one.
            clickCheckBox(lvApprove, 1);
            QTest::mouseClick(child<QPushButton>(window, "btProceed"), Qt::LeftButton);
        });
        // Returns 2: only the daily and weekly occurrences, still checked, are processed.
        QCOMPARE(dm().ApproveDueOccurrences(0), 2);

        QCOMPARE(seen, QStringList({"Daily daily [x]", "Monthly monthly [x]", "Weekly weekly [x]"}));
        QCOMPARE(transactionsOf(m_daily), 1);
        QCOMPARE(transactionsOf(m_weekly), 1);
        QCOMPARE(transactionsOf(m_monthly), 0);
        // Daily moves one day on to 3/21 and weekly seven days on to 3/27; the unchecked monthly
        // stays due on kToday with no transaction.
        QCOMPARE(nextDay(m_daily), QDate(2024, 3, 21));
        QCOMPARE(nextDay(m_weekly), QDate(2024, 3, 27));
        QCOMPARE(nextDay(m_monthly), kToday);
        // Only the unchecked one is due still.
        QCOMPARE(dm().CollectDueOccurrences(0, {}), 1);
    }

    // Both ways of dismissing the window must process nothing.
    void cancelProcessesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("the Cancel button") << false;
        QTest::newRow("the Escape key") << true;
    }

    void cancelProcessesNothing() {
        QFETCH(bool, escape);
        storeDueSchedules();
        const qint64 before = m_budget->scalar(QStringLiteral("SELECT count(*) FROM transactions"));
        actOnModal<TfmApproveTransactions>([escape](TfmApproveTransactions* window) {
            // One box is unchecked first, so the check of what cancel leaves behind also covers a
            // window with mixed check marks.
            clickCheckBox(child<QTreeWidget>(window, "lvApprove"), 0);
            if (escape)
                QTest::keyClick(window, Qt::Key_Escape);
            else
                QTest::mouseClick(child<QPushButton>(window, "btCancel"), Qt::LeftButton);
        });
        QCOMPARE(dm().ApproveDueOccurrences(0), 0);

        // The window was shown exactly once, yet no transaction was added and no schedule's next
        // day moved.
        QCOMPARE(m_budget->dialogs().approveCalls, 1);
        QCOMPARE(m_budget->scalar(QStringLiteral("SELECT count(*) FROM transactions")), before);
        for (int atid : {m_weekly, m_daily, m_monthly})
            QCOMPARE(nextDay(atid), kToday);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot as a test, with
// init and cleanup around each one.
QTEST_MAIN(tst_ApproveWindow)
#include "tst_approvewindow.moc"
