#pragma once

#include "dataset/Dataset.h"
#include "model/Records.h"
#include "model/UniStringList.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

class DataContext;

// The categories half of the data module: the three in-memory category lists every category box is filled
// from, lookups by id and by position, creating, renaming, recolouring and deleting categories, and the
// category totals of the Categories page with the selected category's transactions.
//
// Kind, the first argument of every lookup: 0 all categories, 1 expense, 2 income, 3 expense again (so a
// transaction type can be passed as a kind). The kind lists start with "Unknown" (catid 0) and end with
// "Add new..." (catid -1); both are there even while no budget file is connected.
class CategoryStore {
public:
    explicit CategoryStore(DataContext& context);
    virtual ~CategoryStore();
    CategoryStore(const CategoryStore&) = delete;
    CategoryStore& operator=(const CategoryStore&) = delete;

    // Every listed category once, sorted by name; owns the records.
    TUniStringList<TCategory> AllCategories;
    // "Unknown", the categories of typeid 1 or 3 sorted by name, "Add new...". Shares AllCategories' records
    // and owns only its two extra entries. IncomeCategories likewise for typeid 2.
    TUniStringList<TCategory> ExpenseCategories;
    TUniStringList<TCategory> IncomeCategories;

    // The table categories read whole; used to read every category and to insert and update them.
    Dataset tbCategories;
    // The category totals of the month and of the year to date, one row per category and per orphaned
    // catid of the year's transactions. Fields: catid, ctypeid, name, tcount, inflow, outflow, inflowYTD,
    // outflowYTD, YTDNet. Record filter: quCategoriesFilterRecord.
    Dataset quCategories;
    // The transactions of quCategories' current category between the month's first and last day.
    Dataset quTransCat;

    // Reloads the three lists from the table. The extra entries are put back also when reading fails (a
    // colour text that is neither a name nor a number throws ConversionError).
    void RebuildCategoryLists();
    // AllCategories for 0, ExpenseCategories for 1 and 3, IncomeCategories for 2; nullptr for other kinds.
    TUniStringList<TCategory>* CategoryList(int kind);
    const TUniStringList<TCategory>* CategoryList(int kind) const;
    // Position of the first entry with the catid, -1 when none or no list; 0 finds "Unknown", -1 "Add new...".
    int CategoryIndex(int kind, int catid) const;
    // The record at the position, nullptr outside the list. Valid until the next rebuild.
    TCategory* CategoryAt(int kind, int position) const;
    // nullptr for a catid of 0 or below; otherwise the record at CategoryIndex.
    TCategory* CategoryById(int kind, int catid) const;
    // The catid at the position, 0 outside the list.
    int CategoryIdAt(int kind, int position) const;
    QString CategoryName(int kind, int catid) const;      // empty when none
    int CategoryType(int kind, int catid) const;          // 0 when none
    quint32 CategoryBackColor(int kind, int catid) const; // clWindow when none

    // Asks for a new category of the type (1 or 2; 3 counts as expense) in the category dialog, inserts it
    // and rebuilds the lists. The new catid, or -1 for a type of 0 or below or a cancelled dialog.
    int CreateCategory(int type);
    // Writes the record's name and background colour to the row with its catid, when connected and the row
    // exists. The type is not written.
    void UpdateCategory(const TCategory& category);
    // Deletes the row; transactions and schedules keep their catid.
    void DeleteCategory(int catid);
    bool CategoryHasTransactions(int catid);
    bool CategoryHasSchedules(int catid);

    // Month M1..M2 of the shown period and year to date Y..M2, requeried; reselects catid (-1 keeps the
    // current row), then reloads quTransCat for M1..M2.
    void RefreshCategoryTotals(int catid);
    // Moves quCategories to the row with the catid when connected and catid >= 0; stays when there is none.
    void LocateCategory(int catid);
    // Requeries quTransCat (opens it when closed); moves to the transaction when tid > 0.
    void RefreshCategoryTransactions(int tid);

    // Record filter of quCategories: the search text SearchTexts[1] against the name as shown, then the month's
    // In and Out as "0.##" numbers.
    bool quCategoriesFilterRecord(const Dataset& dataset, int sourceRow) const;
    // Display text of ctypeid: "Expense", "Income", else empty.
    QString quCategoriesctypeidGetText(const QVariant& ctypeid) const;
    // The name a totals row shows: "Unknown" for the row of the transactions without a category (IsUncategorizedTotal).
    static QString TotalsRowName(const QVariant& ctypeid, const QVariant& name);

    // The field YTDNet ("YTD Net") of quCategories, as an index into its fields. The year-to-date fields are
    // tagged 100 so that views can show or hide them together.
    static constexpr int quCategoriestotalYTD = 8;
    static constexpr int YearToDateTag = 100;

private:
    void setUpDatasets();
    void clearCategoryLists();
    void readCategoryRows();
    void putBackExtraEntries();

    DataContext& m_ctx;
};
