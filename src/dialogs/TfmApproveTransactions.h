#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Tdm;
class TTransaction;
class TTransactionList;

// "Approve Scheduled Transactions": the due occurrences of the schedules, one row each with a check box. The
// window only edits the list it is given: it orders the list as the rows are shown (by schedule kind, equal
// kinds in their collected order) and keeps each item's checked flag in step with its row's box. The caller
// processes the checked occurrences in list order after "Proceed", so the rows' order is the processing order.
class TfmApproveTransactions : public QDialog {
    Q_OBJECT

public:
    // Edits an occurrence in place (the transaction dialog); true when the user confirmed the changes.
    using OccurrenceEditor = std::function<bool(TTransaction&)>;

    // Orders the occurrences and shows them; each row is checked as its item is.
    TfmApproveTransactions(const Tdm& dm, TTransactionList& occurrences, QWidget* parent = nullptr);

    // Appends the occurrence to the list, checked, and shows it in its place among the sorted rows.
    void AddOccurrence(std::unique_ptr<TTransaction> occurrence);
    // The row's texts: schedule kind, date, category, in, out and notes.
    void ShowOccurrence(QTreeWidgetItem* item, const TTransaction& occurrence) const;
    // Double-clicking a row edits its occurrence with the editor before it is approved; without one it does
    // nothing.
    void setOccurrenceEditor(OccurrenceEditor editor) { m_editOccurrence = std::move(editor); }

protected:
    // Opens wide enough for every column, as far as the screen allows.
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void ckSelectAllClick(bool checked);
    void lvApproveItemChanged(QTreeWidgetItem* item, int column);
    void lvApproveDblClick(QTreeWidgetItem* item);

private:
    void sortOccurrences();
    void fillList();

    const Tdm& m_dm;
    TTransactionList& m_occurrences;
    OccurrenceEditor m_editOccurrence;
    bool m_sized = false;
    int m_fittedListWidth = 0; // the list's width with every column fitted to its texts

    QTreeWidget* lvApprove = nullptr;
    QCheckBox* ckSelectAll = nullptr;
    QPushButton* btProceed = nullptr;
    QPushButton* btCancel = nullptr;
};

// Shows TfmApproveTransactions modally on the occurrences; true for "Proceed". The list keeps the window's
// order, check marks and edits whatever the answer.
bool ApproveOccurrences(const Tdm& dm, TTransactionList& occurrences, QWidget* parent = nullptr,
                        TfmApproveTransactions::OccurrenceEditor editor = {});
