#pragma once

#include "data/DataContext.h"
#include "dialogs/TransactionCommands.h"
#include "mainwindow/MainWindowSections.h"
#include "mainwindow/PageHost.h"

#include <QDate>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BackgroundBudgetCheck;
class CategoryBox;
class DataGrid;
class Dataset;
class QAction;
class QRadioButton;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolBar;
class QWheelEvent;
class SearchBox;
class Tdm;
class TBaseTransaction;
class TBudgetFile;

// The program's main window: the side bar (SideBar: calendar, add panel, totals panels), the page control with its
// four pages (transactions; RecurringPage, CategoriesPage, OverviewPage, which own their controls and handlers),
// the shown period and the menus. It shows the data module's datasets and never touches the database itself.
// Sections of the window are recomputed through refresh marks: editing code marks what it changed and the visible
// sections are recomputed. The pages reach the window only through PageHost.
class TfmMain : public QMainWindow, public MainWindowSections {
    Q_OBJECT

public:
    // How long after the window was first shown the due schedules are offered when it was not activated.
    static constexpr int FirstOfferDelayMs = 300;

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
    // The Expected panel, and with it the forecast, which reads the same schedules.
    void UpdateExpectedTotals();
    void UpdateExpectedNet();
    // The balance ahead from the running total of today and the schedules: "Lowest ahead" in the side bar and the
    // forecast on the Overview page. It waits while the running total does.
    void UpdateForecast();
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

    // The Recurring page's schedule dialog and deletion (RecurringPage).
    void EditOrCreateSchedule(Dataset& dataset, bool isNew, const TBaseTransaction* source);
    void DeleteSelectedSchedules(DataGrid* grid);
    // The schedule dialog on the schedule atid of the Recurring list; nothing when the list does not show it.
    void EditSchedule(int atid);

    // The add panel of the side bar (AddTransactionSheet).
    int EntryType() const;
    void rbClicked(QRadioButton* button);
    void FillCategoryBox(int kind, CategoryBox* box, int defaultPosition, int catid);
    // Rebuilds the category lists and refills the add panel's category box. Another box (or none) keeps the
    // panel's current category; the panel's own box chooses catid.
    void RefillCategoryBox(CategoryBox* box, int catid);
    // Without a connected budget file, offers the budget file manager.
    void EnsureConnected();
    // Chooses the day on the calendar as a click on it does.
    void ClickCalendarDay(const QDate& day);

    // The transactions view of a category (CategoriesPage).
    void ShowCategoryTransactions(int mode, int selector, const QDate& date);
    // Shows the transactions view modally for from..to, both days included.
    void ShowTransactionsView(int selector, const QDate& from, const QDate& to);

    // Raises and activates the window; a second start of the program asks for this.
    void BringToFront();
    // A second start handed over its command line: the window comes to the front and, when a budget file other
    // than the open one is named and no dialog is open, offers to switch to it.
    void AnotherStartClick(const QStringList& arguments);

    // Checks the open budget for damage on a worker thread, once the window is idle after a file was opened;
    // damage found is told with the ways back: a backup, or a repair into a new budget.
    void StartBudgetCheck();
    void ReportBudgetDamage(const QString& path, const QString& damage);
    // "Try to repair...": the rows of the damaged budget that still read are saved into a new budget the user names,
    // which is then offered to be opened.
    void TryRepairClick();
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
    // Building the window (TfmMainPages.cpp, TfmMainMenus.cpp); makePageHost gives the pages the callbacks they
    // reach the window through.
    PageHost makePageHost();
    void createPages();
    void createMenus();
    // The Edit menu (TfmMainUndo.cpp): undo and redo, greyed with nothing to do and named after the step.
    void createEditMenu();
    void UpdateUndoCommands();
    void mnUndoClick();
    void mnRedoClick();
    // Runs an undo or redo, then refreshes the window even when it failed.
    void StepThroughHistory(const std::function<void()>& step);
    void RefreshAfterHistory();
    // Whether the key, sent to watched, is left to a text box: anything but undo and redo, and undo or redo that
    // the focused text box can do itself.
    bool TextBoxUndoesFirst(QObject* watched, QKeyEvent& key) const;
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
    // Refreshes what shows the transactions after a transaction command changed them.
    void TransactionsChanged(TransactionCommands::Change change);
    void Change1Click(DataGrid* grid);
    void edSearchScheduleChange();
    void edSearchCategoriesChange();
    void searchBoxChanged(const SearchBox* box, SearchList list);
    bool ApplicationEvents1ShortCut(const QKeyEvent& key);
    bool FormMouseWheel(QWidget* receiver, const QWheelEvent& wheel);
    DataGrid* PickWheelGrid(const QPoint& globalPosition) const;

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

    // "Add Recurring" on the add panel and "Recur" on the transactions toolbar (TfmMainSchedules.cpp).
    void connectScheduleCommands();
    void sbMakeRecurringClick();

    // The File menu's CSV files (TfmMainReports.cpp).
    void SaveTransactionsCsvClick();
    void SaveCategoriesCsvClick();
    void connectReportCommands();

    // Stored placement and grid settings under "fmMain\" (TfmMainStorage.cpp).
    void RestorePlacement();
    void SavePlacement();

    void SetShownMonth(const QDate& date);
    // The day chosen on the month calendar.
    QDate CalendarDate() const;
    // ReopenViews, with or without connecting to the current file again first.
    void reloadViews(bool reconnect);
    // Leaves the open file for file and shows it.
    void switchToBudgetFile(TBudgetFile* file);

    Tdm& m_dm;
    // The page widgets (TfmMainPageSet.h).
    struct Pages;
    std::unique_ptr<Pages> m_pages;
    PageHost m_pageHost;
    TransactionCommands m_transactionCommands;
    int m_refreshMarks = 0;
    bool FirstActivation = true;
    bool m_placementRestored = false;
    bool m_painted = false;
    bool m_viewsSuspended = false;
    DataGrid* WheelGrid = nullptr;

    QTabWidget* pcMain = nullptr;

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
    QMenu* Edit1 = nullptr;
    QAction* mnUndo = nullptr;
    QAction* mnRedo = nullptr;
    BackgroundBudgetCheck* m_budgetCheck = nullptr;
};
