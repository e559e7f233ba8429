#pragma once

#include "widgets/CategoryKindMemory.h"

#include <QDialog>

#include <functional>

class AmountEdit;
class CategoryBox;
class DateBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class Tdm;
class TTransaction;

// "Transaction": edits one transaction's type, date, category, notes and amount. The category chosen under
// each type is remembered while the dialog is open, so switching Expense -> Income -> Expense comes back to the
// category chosen before.
class TfmTransaction : public QDialog {
    Q_OBJECT

public:
    // categoriesChanged runs after "Add new..." created a category, so that other category boxes refill.
    TfmTransaction(Tdm& dm, std::function<void()> categoriesChanged, QWidget* parent = nullptr);

    // Shows the record modally; on "Save" writes date, type, category, amount and notes into it and returns
    // true. A typeid of 0 or above 3 becomes 1 in the record.
    bool ExecuteTransactionDialog(TTransaction& record);

    // 2 when Income is checked, else 3 when Refund is checked, else 1.
    int EntryType() const;

private:
    void FormCreate();
    void rbOutFlowClick(QRadioButton* button);
    void rbClicked(QRadioButton* button);
    void cbCategorySelect(int index);
    void btSaveClick();

    Tdm& m_dm;
    std::function<void()> m_categoriesChanged;
    CategoryKindMemory TypeIndexMemory;

    QRadioButton* rbOutFlow = nullptr;
    QRadioButton* rbInFlow = nullptr;
    QRadioButton* rbRefund = nullptr;
    DateBox* edDate = nullptr;
    CategoryBox* cbCategory = nullptr;
    QPlainTextEdit* edNotes = nullptr;
    AmountEdit* edAmount = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btCancel = nullptr;
};
