#pragma once

#include <QWidget>

class DataGrid;
struct PageHost;
class QAction;
class QChartView;
class QDate;
class QMenu;
class QModelIndex;
class QSplitter;
class QToolBar;
class QToolButton;
class SearchBox;
class Tdm;
class TransactionCommands;

// The Categories page "tsTransactionsByCategory": the month's totals by category with their toolbar (new, edit,
// delete, search, print), and below them the chosen category's transactions with their own toolbar (edit, set
// category, delete) beside the category's chart.
class CategoriesPage : public QWidget {
    Q_OBJECT

public:
    // The commands on the category's transactions are the window's, which refresh it after each change.
    CategoriesPage(Tdm& dm, const PageHost& host, TransactionCommands& commands, QWidget* parent);

    DataGrid* totalsGrid() const { return grCategories; }
    DataGrid* transactionsGrid() const { return grTransCat; }
    SearchBox* searchBox() const { return edSearchCategories; }

    // The totals are read again: the category of the last change is chosen once, later refreshes stay on the row
    // the user is on.
    void RefreshTotals();
    // The transactions view of a category (selector as OpenTransactionsRange: above 0 that category, 0 none,
    // below 0 all): mode 1 the date's month, mode 2 from 1 January to the end of the date's month, any other
    // mode the date alone.
    void ShowCategoryTransactions(int mode, int selector, const QDate& date);

    // The stored sizes of the chart's width and of the lower panel's height; the grids take the rest.
    int chartWidth() const { return m_chart1Width; }
    int lowerPanelHeight() const { return m_categoriesBottomHeight; }
    void setSplitterSizes(int chartWidth, int lowerPanelHeight);

private:
    void createTotalsToolBar();
    void createLowerPanel();
    void setUpGrids();
    void connectCommands();
    void applySplitterSizes();

    void Income1Click(int type);
    void btCategoryEditClick();
    void btCategoryDeleteClick();
    void grCategoriesDblClick(const QModelIndex& index);
    void dsCategoriesTotalDataChange();
    void ToolButton2Click();
    void grTransCatDblClick(const QModelIndex& index);
    void grTransCatKeyUp();
    void ToolButton5Click();
    void pmCategoryPopup();
    void SetCategoryItemClick(int catid);
    // The printed summary's subtitle: the month, in day mode too, and the page's search.
    QString SummaryPeriodText() const;
    void sbPrintCategoriesClick();

    Tdm& m_dm;
    const PageHost& m_host;
    TransactionCommands& m_commands;
    int m_chart1Width = 178;
    int m_categoriesBottomHeight = 201;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* sbNewCategory = nullptr;
    QAction* Expense1 = nullptr;
    QAction* Income1 = nullptr;
    QAction* btCategoryEdit = nullptr;
    QAction* btCategoryDelete = nullptr;
    SearchBox* edSearchCategories = nullptr;
    QAction* sbPrintCategories = nullptr;
    QSplitter* splCategories = nullptr;
    DataGrid* grCategories = nullptr;
    QWidget* paCategoriesBottom = nullptr;
    QSplitter* splCategoriesBottom = nullptr;
    QToolBar* ToolBar3 = nullptr;
    QAction* ToolButton2 = nullptr;
    QMenu* pmCategory = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QAction* ToolButton5 = nullptr;
    DataGrid* grTransCat = nullptr;
    QChartView* Chart1 = nullptr;
};
