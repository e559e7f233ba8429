#pragma once

class CategoryBox;
class DataGrid;
class Dataset;
class QDate;
class QLineEdit;
class QString;

// What a page of the main window may ask of the window around it: the refresh of sections, the budget file, the
// add panel's category lists, the shown period and the transaction commands that refresh the whole window. The
// pages know the window only through this.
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
    // The search box's text, or empty text while the box shows its placeholder.
    virtual QString SearchBoxText(const QLineEdit* box) const = 0;

    // Asks "Delete selected transaction(s)?" and deletes the grid's selected transactions (its current one when
    // none is selected), then refreshes and selects the neighbouring row. True when anything was deleted.
    virtual bool DeleteSelectedTransactions(DataGrid* grid) = 0;
    // The transaction dialog on the dataset's current row; on "Save" the row and the database are updated and
    // the window refreshed. False when there is no current row or the user cancelled.
    virtual bool EditCurrentTransaction(Dataset& dataset) = 0;
    // Moves the grid's selected transactions (its current one when none is selected) to the category together.
    virtual void SetCategoryOfSelected(DataGrid* grid, int catid) = 0;
    // Shows the transactions view modally for from..to, both days included (selector as OpenTransactionsRange).
    virtual void ShowTransactionsView(int selector, const QDate& from, const QDate& to) = 0;
};
