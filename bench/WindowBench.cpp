/*
 * Times how the main window follows a calendar month change, on two budgets taken in turns.
 * MonthSwitcher opens a budget, sets its period to the month of lastDate and sums its totals, then
 * builds a window that is never shown and finds its calendar by object name. Each switchMonth
 * moves the calendar page, delivers the window's queued meta-calls so its reaction runs at once,
 * and checks the month the window shows. timeWindowMonthSwitches builds one switcher per budget
 * and times the two in interleaved pairs.
 */
#include "WindowBench.h"

#include "BenchBudgets.h"

#include "mainwindow/TfmMain.h"

#include <QCalendarWidget>
#include <QCoreApplication>

#include <memory>

namespace {

// The seconds cap passed to steadyPairedMilliseconds.
constexpr double MaxSeconds = 30;

class MonthSwitcher {
public:
    MonthSwitcher(const QString& path, const QDate& lastDate)
        : m_budget(path)
        , m_months{lastDate, lastDate.addMonths(-1)} {
        Tdm& dm = m_budget.dm();
        dm.SetMonthPeriod(lastDate);
        // The window sums the history once after its first paint; this window is never painted.
        dm.ComputeMonthTotals();
        m_window = std::make_unique<TfmMain>(dm);
        m_calendar = m_window->findChild<QCalendarWidget*>(QStringLiteral("mcActivityCalendar"));
        // The window is searched by object name, so renaming the calendar ends the bench here
        // instead of timing nothing.
        if (!m_calendar)
            throw DbError(QStringLiteral("The main window has no calendar."));
        m_calendar->setSelectedDate(lastDate);
    }

    void switchMonth() {
        // m_turn alternates 1, 0, 1, and so on, so the first switch goes to the month before
        // lastDate and the next one back.
        m_turn = 1 - m_turn;
        m_calendar->setCurrentPage(m_months[m_turn].year(), m_months[m_turn].month());
        // The window follows the calendar's page once the page has changed, through its event queue.
        QCoreApplication::sendPostedEvents(m_window.get(), QEvent::MetaCall);
        // ShownMonth is compared as year * 100 + month: March 2026 gives 202603.
        if (m_window->ShownMonth != m_months[m_turn].year() * 100 + m_months[m_turn].month())
            throw DbError(QStringLiteral("The main window did not follow the calendar."));
    }

private:
    OpenedBudget m_budget;
    std::unique_ptr<TfmMain> m_window;
    QCalendarWidget* m_calendar = nullptr;
    QDate m_months[2];
    int m_turn = 0;
};

} // namespace

PairedTimes timeWindowMonthSwitches(const QString& smaller, const QDate& smallerLastDate, const QString& larger,
                                    const QDate& largerLastDate) {
    MonthSwitcher first(smaller, smallerLastDate);
    MonthSwitcher second(larger, largerLastDate);
    return steadyPairedMilliseconds(
        MaxSeconds, [&] { first.switchMonth(); }, [&] { second.switchMonth(); });
}
