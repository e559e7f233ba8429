#pragma once

#include <QWidget>

class AmountEdit;
class CategoryBox;
class DateBox;
class PageHost;
class QDate;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class Tdm;

// The add panel's "Add Transaction" sheet "tsAddTransaction": type buttons, date, category, notes and amount.
class AddTransactionSheet : public QWidget {
    Q_OBJECT

public:
    AddTransactionSheet(Tdm& dm, PageHost& host, QWidget* parent);

    // 2 when Income is checked, else 3 when Refund is, else 1.
    int EntryType() const;
    // Checks the type button and runs its click handler once, whether or not it was checked already.
    void rbClicked(QRadioButton* button);
    // rbClicked on the button of the type: the category box starts over at "Unknown".
    void ChooseEntryType(int type);
    // Fills a category box with the kind's list, choosing catid, else the category chosen before, else the item
    // at defaultPosition.
    void FillCategoryBox(int kind, CategoryBox* box, int defaultPosition, int catid);
    // Rebuilds the category lists and refills the sheet's category box. Another box (or none) keeps the sheet's
    // current category; the sheet's own box chooses catid.
    void RefillCategoryBox(CategoryBox* box, int catid);
    // Chooses the category for the next "Add Transaction" when the sheet shows its type.
    void PreselectCategory(int type, int catid);
    // New entries go to the day the user points at on the calendar.
    void SetEntryDate(const QDate& date);
    CategoryBox* categoryBox() const { return cbCategory; }

Q_SIGNALS:
    // The sheet's category box shows another category: text, and whether it is the placeholder "Unknown".
    void categoryChanged(const QString& text, bool noCategory);
    // The user chose an item of the category box.
    void categoryChosen();
    // The date and amount were read; the transaction is about to be added.
    void adding();

private:
    void rbOutFlowClick(QRadioButton* button);
    void cbCategorySelect(int index);
    void btAddTransactionClick();

    Tdm& m_dm;
    PageHost& m_host;
    QRadioButton* rbOutFlow = nullptr;
    QRadioButton* rbInFlow = nullptr;
    QRadioButton* rbRefund = nullptr;
    DateBox* edDate = nullptr;
    CategoryBox* cbCategory = nullptr;
    QPlainTextEdit* edNotes = nullptr;
    AmountEdit* edAmount = nullptr;
    QPushButton* btAddTransaction = nullptr;
};
