#pragma once

class CategoryBox;
class QDate;

// What a page of the main window may ask of the window around it: the refresh of sections, the budget file, the
// add panel's category lists, the shown period and the transactions view. The pages know the window only through
// this.
class PageHost {
public:
    // The refresh marks, one bit per section; 63 is everything, 61 everything but the recurring list.
    enum RefreshSection {
        RefreshTransactions = 1,
        RefreshSchedules = 2,
        RefreshCategories = 4,
        RefreshOverview = 8,
        RefreshActualTotals = 16,
        RefreshExpectedTotals = 32,
        RefreshAll = 63,
    };
    // Indexes of the pages of pcMain.
    enum Page { PageTransactions = 0, PageRecurring = 1, PageCategories = 2, PageOverview = 3 };

    virtual ~PageHost() = default;

    // Sets the marks of the sections; with refreshNow the visible ones are recomputed at once.
    virtual void MarkForRefresh(int sections, bool refreshNow, bool forced) = 0;
    // Recomputes the marked sections that the visible page shows (all of them when forced).
    virtual void RefreshVisible(bool forced) = 0;
    // Without a connected budget file, offers the budget file manager.
    virtual void EnsureConnected() = 0;
    // Rebuilds the category lists and refills the add panel's category box. Another box (or none) keeps the
    // panel's current category; the panel's own box chooses catid.
    virtual void RefillCategoryBox(CategoryBox* box, int catid) = 0;
    // Chooses the category for the next "Add Transaction" when the add panel shows its type.
    virtual void PreselectEntryCategory(int type, int catid) = 0;
    virtual void UpdateExpectedTotals() = 0;
    // The index of the page shown.
    virtual int CurrentPage() const = 0;
    // The day chosen on the month calendar.
    virtual QDate CalendarDate() const = 0;
    // Whether the day lies in the month last chosen on the calendar.
    virtual bool IsInShownMonth(const QDate& day) const = 0;
    // The first day of the month last chosen on the calendar.
    virtual QDate ShownMonthStart() const = 0;
    // Day mode: the transactions list shows the single day SingleDay instead of the month.
    virtual bool ShowsSingleDay() const = 0;
    virtual QDate SingleDay() const = 0;
    // Chooses the day on the calendar as a click on it does.
    virtual void ClickCalendarDay(const QDate& day) = 0;
    // Shows the transactions view modally for from..to, both days included (selector as OpenTransactionsRange).
    virtual void ShowTransactionsView(int selector, const QDate& from, const QDate& to) = 0;
};
