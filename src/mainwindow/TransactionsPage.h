#pragma once

#include <QString>
#include <QWidget>

class DataGrid;
struct PageHost;
class QAction;
class QFrame;
class QLabel;
class QToolBar;
class SearchBox;
class Tdm;
class TransactionCommands;

// The Transactions page "tsAllTransactions": the shown period's transactions with their toolbar (new, edit, delete,
// recur, search, print, import) and the summary of one day's totals below the list.
class TransactionsPage : public QWidget {
    Q_OBJECT

public:
    TransactionsPage(Tdm& dm, const PageHost& host, TransactionCommands& commands, QWidget* parent);

    DataGrid* grid() const { return grTransactions; }
    SearchBox* searchBox() const { return edSearchTransactions; }
    // "Recur" on the toolbar, which the window hands to the Recurring page.
    QAction* makeRecurringCommand() const { return sbMakeRecurring; }

    // The totals of the selected day in day mode, else of the current transaction's day, else of the calendar's.
    void UpdateDaySummary();

private:
    void createControls();
    void setUpGrid();
    void connectCommands();
    void dsTransactionsDataChange();
    void UpdateTransactionCommands();
    void edSearchTransactionsChange();
    void sbAddNewTransactionClick();
    void btTransactionEditClick();
    void btTransactionDeleteClick();
    void grTransactionsDblClick();
    void grTransactionsKeyUp();
    void sbImportTransactionsClick();
    // The printed report's subtitle names the period and the list's search.
    QString ReportPeriodText() const;
    void sbPrintTransactionsClick();

    Tdm& m_dm;
    const PageHost& m_host;
    TransactionCommands& m_commands;
    QToolBar* ToolBar2 = nullptr;
    QAction* sbAddNewTransaction = nullptr;
    QAction* btTransactionEdit = nullptr;
    QAction* btTransactionDelete = nullptr;
    QAction* sbMakeRecurring = nullptr;
    SearchBox* edSearchTransactions = nullptr;
    QAction* sbPrintTransactions = nullptr;
    QAction* sbImportTransactions = nullptr;
    DataGrid* grTransactions = nullptr;
    QFrame* paDaySummary = nullptr;
    QLabel* laDailyTotalLabel = nullptr;
    QLabel* laDailyTotal = nullptr;
};
