#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

class Dataset;
class DataGrid;
class QAction;
class QModelIndex;
class QPushButton;
class QToolBar;
class SearchBox;
class Tdm;
class TransactionCommands;

// The transactions of one category, of no category or of all categories over a range of days, with a search
// box of its own and the shared transaction commands Edit and Delete. The window owns the list it
// shows; its size, position and columns are kept under "fmTransactionView\".
class TfmTransactionView : public QDialog {
    Q_OBJECT

public:
    // Shows the list, its last (latest) row current.
    TfmTransactionView(TransactionCommands& commands, Tdm& dm, std::unique_ptr<Dataset> transactions,
                       QWidget* parent = nullptr);
    ~TfmTransactionView() override;

    // The category's name ("Transactions" for all, "Undefined Category" for none or a deleted one), two blanks, then
    // "from <from> to <to>" in the short date format.
    static QString ViewCaption(const Tdm& dm, int selector, const QDate& from, const QDate& to);

    // The view's own search text, trimmed and lower-cased.
    QString ViewSearchText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void btTransactionEditClick();
    void btTransactionDeleteClick();
    void grTransactionsViewDblClick(const QModelIndex& index);
    void edSearchTransactionsChange();
    void RestorePlacement();
    void SavePlacement();

    TransactionCommands& m_commands;
    Tdm& m_dm;
    std::unique_ptr<Dataset> m_transactions;
    bool m_placementRestored = false;

    QToolBar* ToolBar2 = nullptr;
    QAction* btTransactionEdit = nullptr;
    QAction* btTransactionDelete = nullptr;
    SearchBox* edSearchTransactions = nullptr;
    DataGrid* grTransactionsView = nullptr;
    QPushButton* Button1 = nullptr;
};
