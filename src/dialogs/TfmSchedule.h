#pragma once

#include "widgets/CategoryKindMemory.h"

#include <QDate>
#include <QDialog>

#include <functional>

class AmountEdit;
class CategoryBox;
class QCheckBox;
class QComboBox;
class DateBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class Tdm;
class TSchedule;

// "Schedule": edits one recurring transaction: its type (Expense, Income or Refund), start day, end day (or none),
// kind, category, notes, amount and hold. "Save & Process" is offered only for schedules that are due by today.
class TfmSchedule : public QDialog {
    Q_OBJECT

public:
    // The dialog's answers, as its callers store them.
    enum Result { Cancelled = 2, Saved = 1, SavedAndProcess = 6 };

    // categoriesChanged runs after "Add new..." created a category, so that other category boxes refill.
    TfmSchedule(Tdm& dm, std::function<void()> categoriesChanged, QWidget* parent = nullptr);

    // Shows the schedule modally. On Saved and SavedAndProcess the record holds the entered values.
    Result EditSchedule(TSchedule& schedule);

    // The end box's text when the schedule has no end.
    static QString noEndText();
    // Save & Process is allowed when the start day has come and the end day (if any) is not before it.
    static bool CanProcess(const QDate& start, const QDate& end, const QDate& today);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rbOutFlowClick(QRadioButton* button);
    void cbCategorySelect(int index);
    void edDateChange();
    void finish(Result result);
    int EntryType() const;
    QDate endDay() const; // null when there is no end
    void setEndDay(const QDate& day);

    Tdm& m_dm;
    std::function<void()> m_categoriesChanged;
    CategoryKindMemory TypeIndexMemory;

    QRadioButton* rbOutFlow = nullptr;
    QRadioButton* rbInFlow = nullptr;
    QRadioButton* rbRefund = nullptr;
    DateBox* edDate = nullptr;
    DateBox* edDateEnd = nullptr;
    QToolButton* btNoEnd = nullptr;
    QComboBox* cbScheduleType = nullptr;
    CategoryBox* cbCategory = nullptr;
    QPlainTextEdit* edNotes = nullptr;
    AmountEdit* edAmount = nullptr;
    QCheckBox* ckScheduleHold = nullptr;
    QPushButton* btSaveAndProcess = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btCancel = nullptr;
};
