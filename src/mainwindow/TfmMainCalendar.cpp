// The month calendar that chooses the shown period, and the change of page.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "mainwindow/AddTransactionSheet.h"
#include "mainwindow/SideBar.h"
#include "mainwindow/TfmMainPageSet.h"
#include "model/Dates.h"

#include <QCalendarWidget>
#include <QTabWidget>

#include <algorithm>

void TfmMain::SetShownMonth(const QDate& date) {
    ShownMonth = date.year() * 100 + date.month();
    ShownMonthFirstDay = Dates::firstOfMonth(date);
    ShownMonthLastDay = Dates::lastOfMonth(date);
}

void TfmMain::mcActivityCalendarClick() {
    MonthChangedByClick = false;
    const QDate date = CalendarDate();
    // New entries go to the day the user points at.
    m_pages->sideBar->addTransactionSheet()->SetEntryDate(date);
    const int key = date.year() * 100 + date.month();

    if (key != ShownMonth) {
        m_dm.RememberChange(0, -1);
        MonthChangedByClick = true;
        SetShownMonth(date);
        m_dm.SetMonthPeriod(date);
        DayMode = false;
        m_pages->sideBar->calendar()->setCursor(Qt::ArrowCursor);
        MarkForRefresh(RefreshAll, true, false);
        m_dm.LocateTransactionDate(date);
    } else if (DayMode) {
        SelectedDay = date;
        m_dm.SetDaysPeriod(date);
        MarkForRefresh(RefreshAll, true, false);
    }
}

void TfmMain::mcActivityCalendarPageChange(int year, int month) {
    if (year * 100 + month == ShownMonth)
        return;
    // The calendar and the lists always show the same month: the same day of the new month is chosen.
    const QDate selected = CalendarDate();
    if (selected.year() != year || selected.month() != month) {
        const QDate first(year, month, 1);
        m_pages->sideBar->calendar()->setSelectedDate(first.addDays(std::min(selected.day(), first.daysInMonth()) - 1));
    }
    mcActivityCalendarClick();
}

// The calendar reports the double click after the click of the same gesture, so a double click whose first
// click moved to another month only moves there.
void TfmMain::mcActivityCalendarDblClick() {
    const QDate date = CalendarDate();
    if (!MonthChangedByClick) {
        if (date != SelectedDay) {
            DayMode = false;
            SelectedDay = date;
        }
        DayMode = !DayMode;
        if (DayMode) {
            m_dm.SetDaysPeriod(date);
            MarkForRefresh(RefreshTransactions, true, false);
            UpdateDaySummary();
        } else {
            m_dm.SetMonthPeriod(date);
            MarkForRefresh(RefreshTransactions, true, false);
            m_dm.LocateTransactionDate(date);
        }
    }
    m_pages->sideBar->calendar()->setCursor(DayMode ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TfmMain::pcMainChange() {
    m_pages->sideBar->ShowAddSheet(pcMain->currentIndex());
    RefreshVisible(false);
}

QDate TfmMain::CalendarDate() const {
    return m_pages->sideBar->calendar()->selectedDate();
}

void TfmMain::ClickCalendarDay(const QDate& day) {
    m_pages->sideBar->calendar()->setSelectedDate(day);
    mcActivityCalendarClick();
}
