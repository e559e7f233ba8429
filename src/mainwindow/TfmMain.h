#pragma once

#include "data/DataContext.h"
#include "dialogs/TransactionCommands.h"

#include <QDate>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class AmountEdit;
class CategoryBox;
class DataGrid;
class Dataset;
class QAbstractItemView;
class QAction;
class QCalendarWidget;
class QChartView;
class DateBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QThread;
class QToolBar;
class QToolButton;
class QWheelEvent;
class RoundedShape;
class SearchBox;
class Tdm;
class TBaseTransaction;
class TBudgetFile;
struct GridCellParams;

// The program's main window: the month calendar that chooses the shown period, the four pages (transactions,
// recurring, categories, overview), the totals panels, the day summary, the search boxes and the menus. It shows
// the data module's datasets and never touches the database itself. Sections of the window are recomputed
// through refresh marks: editing code marks what it changed and the visible sections are recomputed.
class TfmMain : public QMainWindow {
    Q_OBJECT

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
    // How long after the window was first shown the due schedules are offered when it was not activated.
    static constexpr int FirstOfferDelayMs = 300;
    // Indexes of the pages of pcMain.
    enum Page { PageTransactions = 0, PageRecurring = 1, PageCategories = 2, PageOverview = 3 };

    // Builds the window and shows the current month of the data module's file, if one is connected.
    explicit TfmMain(Tdm& dm, QWidget* parent = nullptr);
    ~TfmMain() override;

    // Sets the marks of the sections; with refreshNow the visible ones are recomputed at once.
    void MarkForRefresh(int sections, bool refreshNow, bool forced);
    // Recomputes the marked sections that the visible page shows (all of them when forced, the overview
    // excepted); both totals panels are recomputed every time.
    void RefreshVisible(bool forced);
    bool IsMarkedForRefresh(int section) const { return (m_refreshMarks & section) != 0; }

    void UpdateActualTotals();
    void UpdateRunningTotal();
    // The running total deferred until the first paint: the window shows it as soon as it is summed.
    void CompleteRunningTotal();
    void UpdateExpectedTotals();
    void UpdateExpectedNet();
    void UpdateDaySummary();
    void UpdateTitle();

    // Around a database file operation: the data views stop repainting, and afterwards the current file is
    // reconnected and every view reloaded. ReopenViews repaints and refreshes also when reconnecting fails,
    // then lets the failure go on.
    void SuspendViews();
    void ReopenViews();

    // The box's text, or empty text while the box shows its placeholder "Search..." (SearchBox::searchText).
    static QString SearchText(const QLineEdit* box);
    // The placeholder rule of the search boxes (SearchBox): entering a box that shows "Search..." empties it,
    // leaving an empty box shows "Search..." again in grey italics.
    void edSearchTransactionsEnter(SearchBox* box);
    void edSearchTransactionsExit(SearchBox* box);

    // The transaction commands of the window's lists and its transactions views (TransactionCommands); the window
    // refreshes after each change.
    bool DeleteSelectedTransactions(DataGrid* grid);
    bool EditCurrentTransaction(Dataset& dataset);
    void SetCategoryOfSelected(DataGrid* grid, int catid);

    // The schedule dialog on the dataset's current schedule, or on a new one (made from source when given); what
    // the dialog answers is stored, and "Save & Process" makes the schedule's due transactions.
    void EditOrCreateSchedule(Dataset& dataset, bool isNew, const TBaseTransaction* source);
    // Asks "Delete selected item(s)?" and deletes the grid's selected schedules (its current one when none is
    // selected) together, then selects the neighbouring row. Transactions made from them stay.
    void DeleteSelectedSchedules(DataGrid* grid);

    // The add panel (TfmMainAddPanel.cpp). 2 when Income is checked, else 3 when Refund is, else 1.
    int EntryType() const;
    // Checks the type button and runs its click handler once, whether or not it was checked already.
    void rbClicked(QRadioButton* button);
    // Fills a category box with the kind's list, choosing catid, else the category chosen before, else the item
    // at defaultPosition.
    void FillCategoryBox(int kind, CategoryBox* box, int defaultPosition, int catid);
    // Rebuilds the category lists and refills the add panel's category box. Another box (or none) keeps the
    // panel's current category; the panel's own box chooses catid.
    void RefillCategoryBox(CategoryBox* box, int catid);
    // Without a connected budget file, offers the budget file manager.
    void EnsureConnected();

    // The transactions view of a category (selector as OpenTransactionsRange: above 0 that category, 0 none,
    // below 0 all): mode 1 the date's month, mode 2 from 1 January to the end of the date's month, any other
    // mode the date alone.
    void ShowCategoryTransactions(int mode, int selector, const QDate& date);
    // Shows the transactions view modally for from..to, both days included.
    void ShowTransactionsView(int selector, const QDate& from, const QDate& to);

    // Raises and activates the window; a second start of the program asks for this.
    void BringToFront();
    // A second start handed over its command line: the window comes to the front and, when a budget file other
    // than the open one is named and no dialog is open, offers to switch to it.
    void AnotherStartClick(const QStringList& arguments);

    // Checks the open budget for damage on a worker thread, once the window is idle after a file was opened;
    // damage found is told with the way back to a backup.
    void StartBudgetCheck();
    void ReportBudgetDamage(const QString& path, const QString& damage);
    void WaitForBudgetCheck();
    void EndBudgetCheck();

    // Year * 100 + month of the month last chosen on the calendar, and its first and last day.
    int ShownMonth = 0;
    QDate ShownMonthFirstDay;
    QDate ShownMonthLastDay;
    // The transactions list shows the single day SelectedDay instead of the month.
    bool DayMode = false;
    QDate SelectedDay;
    // The last calendar click moved to another month.
    bool MonthChangedByClick = false;

Q_SIGNALS:
    // A section of the refresh protocol was recomputed by RefreshVisible.
    void sectionRecomputed(int section);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Building the window (TfmMainLayout.cpp, TfmMainPages.cpp, TfmMainMenus.cpp).
    void createSideBar();
    QWidget* createAddTransactionSheet();
    // names: the income, expenses and net labels and the shape.
    QWidget* createTotalsPanel(const QString& objectName, const QString& title, const QStringList& names,
                               QLabel*& income, QLabel*& expenses, QLabel*& net, RoundedShape*& shape, int height);
    QWidget* createRunningTotalPanel();
    void createPages();
    QWidget* createTransactionsPage();
    QWidget* createRecurringPage();
    QWidget* createCategoriesPage();
    QWidget* createOverviewPage();
    SearchBox* createSearchBox(const QString& objectName, int width);
    void setUpGrids();
    void createMenus();
    void connectEvents();

    // Events.
    void FormCreate();
    void FormActivate();
    void mcActivityCalendarClick();
    void mcActivityCalendarDblClick();
    void mcActivityCalendarPageChange(int year, int month);
    void pcMainChange();
    void Overview1Click(int page);
    void File1Click();
    void Exit1Click();
    void mnOpenManagerClick();
    void Connect1Click();
    void GridColor1Click();
    void grTransactionsKeyUp(DataGrid* grid);
    // Refreshes what shows the transactions after a transaction command changed them.
    void TransactionsChanged(TransactionCommands::Change change);
    void Change1Click(DataGrid* grid);
    void edSearchTransactionsChange();
    void edSearchScheduleChange();
    void edSearchCategoriesChange();
    void searchBoxChanged(const SearchBox* box, SearchList list);
    void dsTransactionsDataChange();
    void UpdateTransactionCommands();
    void rbOutFlowClick(QRadioButton* button);
    void cbCategorySelect(int index);
    void btAddTransactionClick();
    void sbAddNewTransactionClick();
    void btTransactionEditClick();
    void btTransactionDeleteClick();
    void grTransactionsDblClick();
    void sbImportTransactionsClick();
    bool ApplicationEvents1ShortCut(const QKeyEvent& key);
    bool FormMouseWheel(QWidget* receiver, const QWheelEvent& wheel);
    DataGrid* PickWheelGrid(const QPoint& globalPosition) const;

    // The Categories page's commands (TfmMainCategories.cpp).
    void connectCategoryCommands();
    void Income1Click(int type);
    void btCategoryEditClick();
    void btCategoryDeleteClick();
    void grCategoriesDblClick(const QModelIndex& index);
    void dsCategoriesTotalDataChange();
    void ToolButton2Click();
    void grTransCatDblClick(const QModelIndex& index);
    void ToolButton5Click();

    // The whole-file commands of the File and Settings menus (TfmMainMaintenance.cpp). runFileOperation runs
    // the operation with the views suspended and the wait cursor, then reloads the views (connecting again when
    // reconnect is set) whatever happened.
    bool runFileOperation(const std::function<bool()>& operation, bool reconnect);
    void Backup1Click();
    void mnBackupSettingsClick();
    void Compact1Click();
    void SetPassword1Click();
    void Restore1Click();
    void SaveAs1Click();

    // The Help menu (TfmMainHelp.cpp).
    void OnlineHelp1Click();
    void Documentation1Click();
    void SubmitBugReport1Click();
    void Checkforupdates1Click();
    void About1Click();

    // The Recurring page's commands (TfmMainSchedules.cpp).
    QWidget* createAddScheduleSheet();
    void connectScheduleCommands();
    void UpdateScheduleCommands();
    void sbAddNewScheduleClick();
    void ToolButton1Click();
    void grScheduleDblClick(const QModelIndex& index);
    void ToolButton4Click();
    void sbMakeRecurringClick();
    void grScheduleGetCellParams(const DataGrid& grid, int row, const QString& field, bool selected,
                                 GridCellParams& params) const;

    // The charts (TfmMainCharts.cpp). The category chart draws the category's net over the six months ending
    // with the calendar's month, the overview chart income and expenses over twelve.
    QChartView* createChartView(const QString& objectName, QWidget* parent, bool withLegend);
    void DrawOverviewChart();
    void DrawCategoryChart(int catid);

    // The printed reports and the CSV files (TfmMainReports.cpp). Each report's subtitle names the period and the
    // search of the list it prints: the transactions list, or the category totals.
    QString ReportPeriodText() const;
    QString SummaryPeriodText() const;
    void sbPrintTransactionsClick();
    void sbPrintCategoriesClick();
    void SaveTransactionsCsvClick();
    void SaveCategoriesCsvClick();
    void connectReportCommands();

    // Stored placement and grid settings under "fmMain\" (TfmMainStorage.cpp).
    void RestorePlacement();
    void SavePlacement();
    void applySplitterSizes();

    void SetShownMonth(const QDate& date);
    // The "Set Category" menu of the category's transactions (TfmMainSetCategory.cpp).
    void connectSetCategoryMenu();
    void pmCategoryPopup();
    void SetCategoryItemClick(int catid);
    // ReopenViews, with or without connecting to the current file again first.
    void reloadViews(bool reconnect);
    // Leaves the open file for file and shows it.
    void switchToBudgetFile(TBudgetFile* file);

    Tdm& m_dm;
    TransactionCommands m_transactionCommands;
    int m_refreshMarks = 0;
    bool FirstActivation = true;
    bool m_placementRestored = false;
    bool m_painted = false;
    bool m_viewsSuspended = false;
    DataGrid* WheelGrid = nullptr;
    bool m_calendarDoubleClick = false;
    int m_chart1Width = 178;
    int m_categoriesBottomHeight = 201;

    QWidget* paSideBar = nullptr;
    QCalendarWidget* mcActivityCalendar = nullptr;
    QAbstractItemView* m_calendarView = nullptr; // the calendar's day grid
    QStackedWidget* pcAdd = nullptr;
    QWidget* tsAddTransaction = nullptr;
    QWidget* tsAddSchedule = nullptr;
    QRadioButton* rbOutFlow = nullptr;
    QRadioButton* rbInFlow = nullptr;
    QRadioButton* rbRefund = nullptr;
    DateBox* edDate = nullptr;
    CategoryBox* cbCategory = nullptr;
    QPlainTextEdit* edNotes = nullptr;
    AmountEdit* edAmount = nullptr;
    QPushButton* btAddTransaction = nullptr;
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

    QTabWidget* pcMain = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QMenu* pmCategory = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QAction* sbAddNewTransaction = nullptr;
    QAction* btTransactionEdit = nullptr;
    QAction* btTransactionDelete = nullptr;
    QAction* sbMakeRecurring = nullptr;
    QAction* sbImportTransactions = nullptr;
    QAction* sbPrintTransactions = nullptr;
    QAction* sbPrintCategories = nullptr;
    QAction* sbAddNewSchedule = nullptr;
    QAction* ToolButton1 = nullptr;
    QAction* ToolButton4 = nullptr;
    QPushButton* btAddSchedule = nullptr;
    QToolBar* ToolBar4 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolBar* ToolBar3 = nullptr;
    QToolButton* sbNewCategory = nullptr;
    QAction* Expense1 = nullptr;
    QAction* Income1 = nullptr;
    QAction* btCategoryEdit = nullptr;
    QAction* btCategoryDelete = nullptr;
    QAction* ToolButton2 = nullptr;
    QAction* ToolButton5 = nullptr;
    SearchBox* edSearchTransactions = nullptr;
    SearchBox* edSearchSchedule = nullptr;
    SearchBox* edSearchCategories = nullptr;
    DataGrid* grTransactions = nullptr;
    DataGrid* grSchedule = nullptr;
    DataGrid* grCategories = nullptr;
    DataGrid* grTransCat = nullptr;
    QSplitter* splCategories = nullptr;
    QSplitter* splCategoriesBottom = nullptr;
    QWidget* paCategoriesBottom = nullptr;
    QChartView* Chart1 = nullptr;
    QChartView* Chart2 = nullptr;
    QFrame* paDaySummary = nullptr;
    QLabel* laDailyTotalLabel = nullptr;
    QLabel* laDailyTotal = nullptr;

    QMenu* File1 = nullptr;
    QAction* Connect1 = nullptr;
    QAction* Backup1 = nullptr;
    QAction* Compact1 = nullptr;
    QAction* SetPassword1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* Restore1 = nullptr;
    QAction* mnBackupSettings = nullptr;
    QAction* mnSaveTransactionsCsv = nullptr;
    QAction* mnSaveCategoriesCsv = nullptr;
    QThread* m_budgetCheck = nullptr;
};
