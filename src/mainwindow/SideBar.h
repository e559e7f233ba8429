#pragma once

#include "model/Money.h"

#include <QWidget>

class AddTransactionSheet;
struct BalanceForecast;
struct PageHost;
class QAbstractItemView;
class QCalendarWidget;
class QLabel;
class QPushButton;
class QStackedWidget;
class RoundedShape;
class Tdm;

// The side bar "paSideBar": the month calendar that chooses the shown period, the add panel (the "Add
// Transaction" sheet, or "Add Recurring" while the Recurring page shows), the Actual, Expected and Running
// Total panels and the lowest balance ahead.
class SideBar : public QWidget {
    Q_OBJECT

public:
    SideBar(Tdm& dm, const PageHost& host, QWidget* parent);

    QCalendarWidget* calendar() const { return mcActivityCalendar; }
    AddTransactionSheet* addTransactionSheet() const { return tsAddTransaction; }
    // The add panel shows the sheet that belongs to the page.
    void ShowAddSheet(int page);

    // The Actual panel and the net of the Expected panel; the running total waits while deferRunningTotal is
    // set and it needs a pass over the whole history.
    void UpdateActualTotals(bool deferRunningTotal);
    void UpdateRunningTotal();
    // The running total deferred until the first paint: the panel shows it as soon as it is summed.
    void CompleteRunningTotal();
    void UpdateExpectedTotals();
    void UpdateExpectedNet();
    // "Lowest ahead": the forecast's lowest balance and its day, red below the warning balance.
    void UpdateLowestAhead(const BalanceForecast& forecast, Money warning);

Q_SIGNALS:
    // The add panel's "Add Recurring".
    void addScheduleClicked();
    // A day of the calendar was double-clicked with the mouse.
    void calendarDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createCalendar();
    QWidget* createAddScheduleSheet();
    // names: the income, expenses and net labels and the shape.
    QWidget* createTotalsPanel(const QString& objectName, const QString& title, const QStringList& names,
                               QLabel*& income, QLabel*& expenses, QLabel*& net, RoundedShape*& shape, int height);
    QWidget* createRunningTotalPanel();
    QWidget* createLowestAheadPanel();

    Tdm& m_dm;
    bool m_calendarDoubleClick = false;

    QCalendarWidget* mcActivityCalendar = nullptr;
    QAbstractItemView* m_calendarView = nullptr; // the calendar's day grid
    QStackedWidget* pcAdd = nullptr;
    AddTransactionSheet* tsAddTransaction = nullptr;
    QWidget* tsAddSchedule = nullptr;
    QPushButton* btAddSchedule = nullptr;
    QWidget* paActualTotals = nullptr;
    QLabel* laIncome = nullptr;
    QLabel* laExpenses = nullptr;
    QLabel* laNetIncome = nullptr;
    RoundedShape* ShapeNetIncome = nullptr;
    QWidget* paExpectedTotals = nullptr;
    QLabel* laExpectedIncome = nullptr;
    QLabel* laExpectedExpense = nullptr;
    QLabel* laExpectedTotal = nullptr;
    RoundedShape* ShapeExpectedTotal = nullptr;
    QWidget* paRunningTotal = nullptr;
    QLabel* laRunningTotal = nullptr;
    RoundedShape* ShapeRunningTotal = nullptr;
    QWidget* paLowestAhead = nullptr;
    QLabel* laLowestAhead = nullptr;
    QLabel* laLowestAheadDate = nullptr;
    RoundedShape* ShapeLowestAhead = nullptr;
};
