// The forecast in the window: "Lowest ahead" in the side bar, the "Forecast" chart and the list of the coming
// occurrences on the Overview page, and how they follow the budget's changes.
#include "BudgetFixture.h"
#include "FindChild.h"
#include "MessageAnswers.h"
#include "ModalHelper.h"
#include "TestSupport.h"

#include "app/GuiDialogs.h"
#include "data/Tdm.h"
#include "dataset/Dataset.h"
#include "dialogs/TfmSchedule.h"
#include "forecast/ForecastSettings.h"
#include "mainwindow/TfmMain.h"
#include "model/Clock.h"
#include "model/TransactionList.h"
#include "settings/SettingsStore.h"
#include "widgets/AmountEdit.h"
#include "widgets/BalanceColor.h"
#include "widgets/DataGrid.h"
#include "widgets/RoundedShape.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QScatterSeries>
#include <QTabWidget>
#include <QToolTip>
#include <QTest>

#include <memory>

namespace {

// The fixture's transactions up to and including this day sum to 3,319.45.
const QDate Today(2024, 3, 20);
// The two extremes of BalanceColor used below: a balance under the warning is expected to be
// FullRed, and one above it FullGreen.
const QColor FullRed = BalanceColor(0, 1);
const QColor FullGreen = BalanceColor(1, 0);

struct ForecastWindow {
    BudgetFixture budget;
    GuiDialogs gui;
    std::unique_ptr<TfmMain> window;

    // Connects the dialogs to the fixture's data module before the window exists, then shows the
    // window at 1100x700 and aborts the run if it never becomes exposed.
    ForecastWindow() {
        gui.SetDataModule(&budget.dm());
        window = std::make_unique<TfmMain>(budget.dm());
        window->resize(1100, 700);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("The main window was not shown");
    }
    Tdm& dm() { return budget.dm(); }
    template <class T> T* find(const QString& name) { return child<T>(window.get(), name); }
    void showPage(int page) { find<QTabWidget>(QStringLiteral("pcMain"))->setCurrentIndex(page); }

    // A monthly schedule, stored and refreshed as the Recurring page does after its dialog.
    int addMonthly(const QDate& next, int typeId, double amount, int catid, const QString& notes) {
        TSchedule schedule;
        schedule.stype = 4;
        schedule.date = next;
        // With typeId 2 the amount goes to inflow, and with any other typeId to outflow, so
        // callers pass a positive amount either way.
        schedule.typeId = typeId;
        (typeId == 2 ? schedule.inflow : schedule.outflow) = Money::fromDouble(amount);
        schedule.catid = catid;
        schedule.notes = notes;
        if (!dm().InsertSchedule(schedule))
            qFatal("schedule not stored");
        // Tells the window that the schedules changed, as the Recurring page does, so the side
        // bar, chart and list are rebuilt before the next check.
        window->MarkForRefresh(TfmMain::RefreshSchedules, true, false);
        return schedule.id;
    }
    // The rent on the first of the month is paid before the pay on the 25th comes in.
    void addRentAndPay() {
        // From today's 3,319.45 the rent drops the balance to -680.55, and the pay of 3,200 lifts
        // it to 2,519.45; each month nets -800, so the third rent on 6/1 gives the lowest point,
        // -2,280.55.
        addMonthly(QDate(2024, 4, 1), 1, 4000, budget.rent, QStringLiteral("flat"));
        addMonthly(QDate(2024, 4, 25), 2, 3200, budget.salary, QStringLiteral("pay"));
    }

    // Joins the amount label and the date label with a space, so one comparison checks both.
    QString lowestAhead() {
        return find<QLabel>(QStringLiteral("laLowestAhead"))->text() + QLatin1Char(' ') +
               find<QLabel>(QStringLiteral("laLowestAheadDate"))->text();
    }
    QColor lowestAheadColor() { return find<RoundedShape>(QStringLiteral("ShapeLowestAhead"))->brushColor(); }
    QChart* chart() { return find<QChartView>(QStringLiteral("ChartForecast"))->chart(); }
    Dataset* list() { return find<DataGrid>(QStringLiteral("grForecast"))->dataset(); }
    // Renders each row of the forecast list as its displayed texts, in a fixed field order joined
    // by '|'; an empty cell, such as a payment's inflow, leaves two bars side by side.
    QStringList listed() {
        QStringList rows;
        for (int row = 0; row < list()->rowCount(); ++row) {
            QStringList cells;
            for (const char* field : {"fdate", "schedule", "category", "inflow", "outflow", "balance"})
                cells << list()->displayText(row, QLatin1String(field));
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Joins the series names in chart order; a series without a name leaves an empty place, as the
    // third series does in the expected text.
    QString seriesNames() {
        QStringList names;
        for (QAbstractSeries* series : chart()->series())
            names << series->name();
        return names.join(QLatin1Char('|'));
    }
};

} // namespace

class TestForecastWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    void init() { Clock::setFixed(QDateTime(Today, QTime(9, 30))); }
    void cleanup() { Clock::reset(); }

    void warningColour_data() {
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("warning");
        QTest::addColumn<QColor>("expected");
        // Above the warning the colour is full green; below it the colour is full red even when
        // the balance is in credit; exactly at the warning, or above a negative warning, it is
        // BalanceColor with the balance first and 0 second.
        QTest::newRow("above a warning of nothing: the running total's green") << 120.0 << 0.0 << FullGreen;
        QTest::newRow("exactly at the warning balance: the colour of its sign") << 0.0 << 0.0 << BalanceColor(0, 0);
        QTest::newRow("below nothing: red") << -0.01 << 0.0 << FullRed;
        QTest::newRow("in credit but below the warning balance: red") << 499.99 << 500.0 << FullRed;
        QTest::newRow("overdrawn within an overdraft warning: still the colour of its sign")
            << -200.0 << -500.0 << BalanceColor(-200, 0);
    }
    void warningColour() {
        QFETCH(double, balance);
        QFETCH(double, warning);
        QFETCH(QColor, expected);
        QCOMPARE(WarningBalanceColor(Money::fromDouble(balance), Money::fromDouble(warning)), expected);
    }

    void sideBarChartAndListShowTheDip() {
        ForecastWindow main;
        // With no schedules, the lowest balance ahead is today's own total.
        QCOMPARE(main.lowestAhead(), QStringLiteral("3,319.45 on 3/20/2024"));
        QCOMPARE(main.lowestAheadColor(), FullGreen);

        main.addRentAndPay();

        // The 6/25 pay lies past the default three-month horizon, so the list below ends with the
        // third rent, five rows in all.
        QCOMPARE(main.lowestAhead(), QStringLiteral("-2,280.55 on 6/1/2024"));
        QCOMPARE(main.lowestAheadColor(), FullRed);
        main.showPage(TfmMain::PageOverview);
        QCOMPARE(main.chart()->title(), QStringLiteral("Forecast"));
        // In order: the warning line, the balance line, an unnamed series, and a series named
        // after the lowest point.
        QCOMPARE(main.seriesNames(), QStringLiteral("Warning balance|Balance||Lowest: -2,280.55 on 6/1/2024"));
        QCOMPARE(main.listed(), (QStringList{
                                    QStringLiteral("4/1/2024|flat|Rent||4,000.00|-680.55"),
                                    QStringLiteral("4/25/2024|pay|Salary|3,200.00||2,519.45"),
                                    QStringLiteral("5/1/2024|flat|Rent||4,000.00|-1,480.55"),
                                    QStringLiteral("5/25/2024|pay|Salary|3,200.00||1,719.45"),
                                    QStringLiteral("6/1/2024|flat|Rent||4,000.00|-2,280.55"),
                                }));
        // The step line starts at today's total and steps at each day.
        auto* balance = qobject_cast<QLineSeries*>(main.chart()->series().at(1));
        QVERIFY(balance);
        QCOMPARE(balance->at(0).y(), 3319.45);
        // The second point still holds today's total, so the line stays flat until the third point
        // drops to -680.55 on 4/1.
        QCOMPARE(balance->at(1).y(), 3319.45);
        QCOMPARE(balance->at(2).y(), -680.55);
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(balance->at(2).x())).date(), QDate(2024, 4, 1));
    }

    void followsEveryChange() {
        ForecastWindow main;
        main.addRentAndPay();
        main.showPage(TfmMain::PageOverview);

        // Held: the rent waits for approval and leaves the forecast.
        TSchedule rent;
        // locate moves the schedule query to the row whose notes are flat, and ReadSchedule then
        // reads that row into rent.
        main.dm().quSchedule.locate(QStringLiteral("notes"), QStringLiteral("flat"));
        QVERIFY(main.dm().ReadSchedule(rent));
        rent.hold = true;
        QVERIFY(main.dm().UpdateSchedule(rent));
        main.window->MarkForRefresh(TfmMain::RefreshSchedules, true, false);
        // With the rent held, only the pay remains, on 4/25 and 5/25, so nothing falls below
        // today's total and the list has two rows.
        QCOMPARE(main.lowestAhead(), QStringLiteral("3,319.45 on 3/20/2024"));
        QCOMPARE(main.listed().size(), 2);

        // A transaction added today lowers everything ahead.
        TTransaction spent;
        main.dm().FillTransaction(spent, 1, QStringLiteral("tv"), 400, 0, Today);
        QVERIFY(main.dm().AddTransaction(spent));
        // A new transaction changes totals but no schedule, so every refresh except the schedules
        // refresh is requested.
        main.window->MarkForRefresh(TfmMain::RefreshAll & ~TfmMain::RefreshSchedules, true, false);
        // 3,319.45 - 400 = 2,919.45.
        QCOMPARE(main.lowestAhead(), QStringLiteral("2,919.45 on 3/20/2024"));
        // Undone and done again from the Edit menu.
        main.find<QAction>(QStringLiteral("mnUndo"))->trigger();
        QCOMPARE(main.lowestAhead(), QStringLiteral("3,319.45 on 3/20/2024"));
        main.find<QAction>(QStringLiteral("mnRedo"))->trigger();
        QCOMPARE(main.lowestAhead(), QStringLiteral("2,919.45 on 3/20/2024"));

        // A payment already due counts on today; approving it moves it into today's total.
        main.addMonthly(QDate(2024, 3, 18), 1, 19.45, main.budget.groceries, QStringLiteral("phone"));
        // The 3/18 date is already past, so the 19.45 is listed on today and gives 2,900.00; the
        // 4/18 occurrence then sets the lowest at 2,880.55, before the pay on 4/25.
        QCOMPARE(main.lowestAhead(), QStringLiteral("2,880.55 on 4/18/2024"));
        QCOMPARE(main.listed().first(), QStringLiteral("3/20/2024|phone|Groceries||19.45|2,900.00"));
        // The approval is answered yes without a dialog, and exactly one due occurrence, the one
        // from 3/18, is expected to be approved.
        main.budget.dialogs().approveOccurrences = [](TTransactionList&) { return true; };
        QCOMPARE(main.dm().ApproveDueOccurrences(0), 1);
        main.window->MarkForRefresh(TfmMain::RefreshAll, true, false);
        // The 19.45 now sits in today's total of 2,900.00 instead of a listed row, so the lowest
        // stays the same and the list starts at 4/18.
        QCOMPARE(main.lowestAhead(), QStringLiteral("2,880.55 on 4/18/2024"));
        QCOMPARE(main.listed().first(), QStringLiteral("4/18/2024|phone|Groceries||19.45|2,880.55"));

        // Deleting a schedule from the Recurring page.
        MessageAnswers answers;
        main.showPage(TfmMain::PageRecurring);
        main.dm().quSchedule.locate(QStringLiteral("notes"), QStringLiteral("pay"));
        main.window->DeleteSelectedSchedules(main.find<DataGrid>(QStringLiteral("grSchedule")));
        // Without the pay, and with the rent still held, only the phone remains: 2,880.55,
        // 2,861.10 and 2,841.65 on 4/18, 5/18 and 6/18.
        QCOMPARE(main.lowestAhead(), QStringLiteral("2,841.65 on 6/18/2024"));
    }

    void horizonAndWarningBalanceAreChosenAndKept() {
        ForecastWindow main;
        MessageAnswers answers;
        main.addRentAndPay();
        main.showPage(TfmMain::PageOverview);

        auto* horizon = main.find<QComboBox>(QStringLiteral("cbForecastMonths"));
        QCOMPARE(horizon->currentText(), QStringLiteral("3 months"));
        horizon->setFocus();
        // Up moves the combo one entry back, from 3 months to 1 month; the horizon then stops
        // before 4/25, leaving only the rent on 4/1.
        QTest::keyClick(horizon, Qt::Key_Up);
        QCOMPARE(horizon->currentText(), QStringLiteral("1 month"));
        QCOMPARE(main.lowestAhead(), QStringLiteral("-680.55 on 4/1/2024"));
        QCOMPARE(main.listed().size(), 1);

        auto* warning = main.find<AmountEdit>(QStringLiteral("edWarningBalance"));
        QCOMPARE(warning->text(), QStringLiteral("0.00"));
        // End picks the last entry, 12 months.
        QTest::keyClick(horizon, Qt::Key_End);
        QCOMPARE(horizon->currentText(), QStringLiteral("12 months"));
        main.dm().quSchedule.locate(QStringLiteral("notes"), QStringLiteral("flat"));
        main.window->DeleteSelectedSchedules(main.find<DataGrid>(QStringLiteral("grSchedule")));
        // With the rent deleted only the pay lies ahead, so the lowest is today's 3,319.45, above
        // a warning of 0.
        QCOMPARE(main.lowestAheadColor(), FullGreen);
        warning->setFocus();
        warning->selectAll();
        QTest::keyClicks(warning, QStringLiteral("5000"));
        QTest::keyClick(warning, Qt::Key_Return);
        // The lowest is still today's 3,319.45, but it is now below the 5,000 warning, so the
        // shape turns red and the warning line, series 0, stands at 5,000.
        QCOMPARE(main.lowestAhead(), QStringLiteral("3,319.45 on 3/20/2024"));
        QCOMPARE(main.lowestAheadColor(), FullRed);
        auto* line = qobject_cast<QLineSeries*>(main.chart()->series().at(0));
        QVERIFY(line);
        QCOMPARE(line->at(0).y(), 5000.0);

        // Kept in the settings for the next start.
        QCOMPARE(ReadForecastMonths(main.dm().settings()), 12);
        QCOMPARE(ReadWarningBalance(main.dm().settings()), Money::fromDouble(5000));
        // A second window on the same data module starts from the stored horizon and warning; the
        // warning is shown with a thousands separator.
        TfmMain again(main.dm());
        QCOMPARE(child<QComboBox>(&again, QStringLiteral("cbForecastMonths"))->currentText(),
                 QStringLiteral("12 months"));
        QCOMPARE(child<AmountEdit>(&again, QStringLiteral("edWarningBalance"))->text(), QStringLiteral("5,000.00"));
    }

    void hoveringADayShowsItsOccurrences() {
        ForecastWindow main;
        main.addRentAndPay();
        main.addMonthly(QDate(2024, 4, 1), 1, 35.5, main.budget.groceries, QStringLiteral("internet"));
        main.showPage(TfmMain::PageOverview);
        auto* view = main.find<QChartView>(QStringLiteral("ChartForecast"));
        // Processes events for a moment so the chart is laid out before data points are mapped to
        // the screen.
        QTest::qWait(50);
        // -716.05 is 3,319.45 - 4,000 - 35.50, the balance after both payments on 4/1; series 2
        // supplies the axes used for the mapping.
        const QPointF point = main.chart()->mapToPosition(
            QPointF(qreal(QDate(2024, 4, 1).startOfDay().toMSecsSinceEpoch()), -716.05), main.chart()->series().at(2));
        const QPoint spot = view->mapFromScene(main.chart()->mapToScene(point));
        // Moving first beside the point and then onto it makes sure a move event arrives over the
        // point itself.
        QTest::mouseMove(view->viewport(), spot + QPoint(8, 8));
        QTest::mouseMove(view->viewport(), spot);
        QTRY_VERIFY(QToolTip::isVisible());
        // The tooltip lists the day, each of that day's occurrences with its signed amount, and
        // the balance after them.
        QCOMPARE(QToolTip::text(), QStringLiteral("4/1/2024\nflat: -4,000.00\ninternet: -35.50\nBalance: -716.05"));
    }

    void doubleClickOpensTheSchedule() {
        ForecastWindow main;
        main.addRentAndPay();
        main.showPage(TfmMain::PageOverview);
        QString notes;
        // Registered before the double click opens the schedule dialog modally; the handler
        // records the notes and rejects the dialog.
        actOnModal<TfmSchedule>([&notes](TfmSchedule* dialog) {
            notes = child<QPlainTextEdit>(dialog, QStringLiteral("edNotes"))->toPlainText();
            dialog->reject();
        });
        auto* grid = main.find<DataGrid>(QStringLiteral("grForecast"));
        // Row 1 is the pay on 4/25, which comes after the rent on 4/1.
        const QRect cell = grid->visualRect(grid->model()->index(1, 2));
        // The single click selects the row before the double click acts on it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_COMPARE(notes, QStringLiteral("pay"));
    }
};

QTEST_MAIN(TestForecastWindow)
#include "tst_forecastwindow.moc"
