#pragma once

#include "mainwindow/MainWindowSections.h"

#include <QDate>
#include <QString>

#include <functional>

class CategoryBox;

// What a page of the main window may ask of the window around it: the refresh of sections, the budget file, the
// add panel's category lists, the shown period and the transactions view. The window hands these callbacks to the
// pages it builds; the pages know the window only through them.
struct PageHost {
    // Sets the marks of the sections; with refreshNow the visible ones are recomputed at once.
    std::function<void(int sections, bool refreshNow, bool forced)> markForRefresh;
    // Recomputes the marked sections that the visible page shows (all of them when forced).
    std::function<void(bool forced)> refreshVisible;
    // Without a connected budget file, offers the budget file manager.
    std::function<void()> ensureConnected;
    // Rebuilds the category lists and refills the add panel's category box. Another box (or none) keeps the
    // panel's current category; the panel's own box chooses catid.
    std::function<void(CategoryBox* box, int catid)> refillCategoryBox;
    // Chooses the category for the next "Add Transaction" when the add panel shows its type.
    std::function<void(int type, int catid)> preselectEntryCategory;
    std::function<void()> updateExpectedTotals;
    // Computes the forecast again (after its horizon or warning balance changed) and shows it everywhere.
    std::function<void()> updateForecast;
    // Opens the schedule atid in the schedule dialog, as a double click on the Recurring page does.
    std::function<void(int atid)> editSchedule;
    // The index of the page shown.
    std::function<int()> shownPage;
    // The day chosen on the month calendar.
    std::function<QDate()> calendarDate;
    // Whether the day lies in the month last chosen on the calendar.
    std::function<bool(const QDate& day)> isInShownMonth;
    // The first day of the month last chosen on the calendar.
    std::function<QDate()> shownMonthStart;
    // Day mode: the transactions list shows the single day singleDay instead of the month.
    std::function<bool()> showsSingleDay;
    std::function<QDate()> singleDay;
    // Chooses the day on the calendar as a click on it does.
    std::function<void(const QDate& day)> clickCalendarDay;
    // Shows the transactions view modally for from..to, both days included (selector as OpenTransactionsRange).
    std::function<void(int selector, const QDate& from, const QDate& to)> showTransactionsView;
};
