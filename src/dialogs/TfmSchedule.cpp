/*
 * Edits one recurring transaction in a modal dialog. EditSchedule copies a TSchedule into the
 * boxes, runs exec and, on Saved or SavedAndProcess, passes the entered values to
 * Tdm::SetScheduleFromDialog. The two save buttons go through finish, which checks the dates, the
 * amount and the category before done(result), so exec returns the Result value itself. Every
 * change of either date box runs edDateChange, which keeps "Save & Process" enabled and default
 * only while CanProcess holds. The type buttons and the category box share TypeIndexMemory,
 * switched on each click of a type.
 */
#include "dialogs/TfmSchedule.h"

#include "data/ScheduleKinds.h"
#include "data/Tdm.h"
#include "model/Clock.h"
#include "model/Records.h"
#include "support/Guarded.h"
#include "support/HelpTopics.h"
#include "support/MessageBox.h"
#include "text/Formats.h"
#include "widgets/AmountEdit.h"
#include "widgets/CategoryBox.h"
#include "widgets/DateBox.h"
#include "widgets/EntryFields.h"
#include "widgets/RoundedShape.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the widgets and the layout only; the boxes hold no schedule and the button states are not
// set until EditSchedule loads a record and calls edDateChange.
TfmSchedule::TfmSchedule(Tdm& dm, std::function<void()> categoriesChanged, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_categoriesChanged(std::move(categoriesChanged)) {
    SetHelpTopic(this, QStringLiteral("recurring.html#dialog"));
    setObjectName(QStringLiteral("fmSchedule"));
    setWindowTitle(QStringLiteral("Schedule"));

    auto* shape = new RoundedShape(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFixedSize(17, 17);
    shape->setBrushColor(QColor(Qt::cyan));
    rbOutFlow = CreateTypeButton(QStringLiteral("rbOutFlow"), QStringLiteral("&Expense"), 1, this);
    rbInFlow = CreateTypeButton(QStringLiteral("rbInFlow"), QStringLiteral("&Income"), 2, this);
    rbRefund = CreateTypeButton(QStringLiteral("rbRefund"), QStringLiteral("&Refund"), 1, this);
    // A QButtonGroup is exclusive by default, so checking one type unchecks the other two; only a
    // click (not setChecked) runs rbOutFlowClick.
    auto* types = new QButtonGroup(this);
    for (QRadioButton* button : {rbOutFlow, rbInFlow, rbRefund}) {
        types->addButton(button);
        connect(button, &QRadioButton::clicked, this, [this, button] { Guarded([&] { rbOutFlowClick(button); }); });
    }
    rbOutFlow->setChecked(true);

    edDate = CreateDateBox(this);
    edDateEnd = CreateDateBox(this);
    edDateEnd->setObjectName(QStringLiteral("edDateEnd"));
    // The end box may be left empty and then shows noEndText, so endDay returns a null date, which
    // is how "no end" is kept.
    edDateEnd->allowEmpty(noEndText());
    // Without an end the drop-down calendar opens on the start day's month rather than on the "no end" day.
    edDateEnd->calendarWidget()->installEventFilter(this);
    btNoEnd = new QToolButton(this);
    btNoEnd->setObjectName(QStringLiteral("btNoEnd"));
    btNoEnd->setText(QStringLiteral("\u00D7"));
    btNoEnd->setToolTip(QStringLiteral("No end date"));
    // A null QDate clears the end day; edDateChange enables this button only while an end day is
    // set.
    connect(btNoEnd, &QToolButton::clicked, this, [this] { setEndDay(QDate()); });
    // Either date can change whether "Save & Process" is allowed, so both boxes recompute the
    // buttons.
    connect(edDate, &DateBox::dateChanged, this, [this] { edDateChange(); });
    connect(edDateEnd, &DateBox::dateChanged, this, [this] { edDateChange(); });

    cbScheduleType = new QComboBox(this);
    cbScheduleType->setObjectName(QStringLiteral("cbScheduleType"));
    cbScheduleType->setMaxVisibleItems(12);
    cbScheduleType->addItems(dm.ScheduleKindNames);
    cbCategory = new CategoryBox(dm, 13, 10, this);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    // activated is emitted only for a choice the user makes, so the setCurrentIndex in
    // EditSchedule never starts "Add new...".
    connect(cbCategory, &QComboBox::activated, this, GuardedSlot(this, &TfmSchedule::cbCategorySelect));
    edNotes = new QPlainTextEdit(this);
    edNotes->setObjectName(QStringLiteral("edNotes"));
    // Tab moves to the next field instead of typing a tab into the notes.
    edNotes->setTabChangesFocus(true);
    edNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edNotes->setFixedHeight(61);
    edAmount = new AmountEdit(this);
    edAmount->setObjectName(QStringLiteral("edAmount"));
    ckScheduleHold = new QCheckBox(QStringLiteral("Hold until confirmed"), this);
    ckScheduleHold->setObjectName(QStringLiteral("ckScheduleHold"));

    btSaveAndProcess = new QPushButton(QStringLiteral("Save && &Process"), this);
    btSaveAndProcess->setObjectName(QStringLiteral("btSaveAndProcess"));
    btSaveAndProcess->setToolTip(QStringLiteral("Enabled for schedules until today"));
    btSave = new QPushButton(QStringLiteral("&Save"), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // finish checks the fields first and ends exec with this Result value; Cancel (like Escape or
    // closing) returns QDialog::Rejected, 0, which EditSchedule turns into Cancelled.
    connect(btSaveAndProcess, &QPushButton::clicked, this, [this] { finish(SavedAndProcess); });
    connect(btSave, &QPushButton::clicked, this, [this] { finish(Saved); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(rbOutFlow);
    typeRow->addWidget(rbInFlow);
    typeRow->addWidget(rbRefund);
    typeRow->addStretch(1);
    auto* endRow = new QHBoxLayout;
    endRow->setSpacing(2);
    endRow->addWidget(edDateEnd, 1);
    endRow->addWidget(btNoEnd);
    auto* grid = new QGridLayout;
    grid->addWidget(shape, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(typeRow, 0, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("Label1"), QStringLiteral("Start &Date:"), edDate, this), 1, 0);
    grid->addWidget(edDate, 1, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("Label6"), QStringLiteral("End Date:"), edDateEnd, this), 2, 0);
    grid->addLayout(endRow, 2, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("Label7"), QStringLiteral("Sched&ule:"), cbScheduleType, this), 3,
                    0);
    grid->addWidget(cbScheduleType, 3, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("Label2"), QStringLiteral("&Category:"), cbCategory, this), 4, 0);
    grid->addWidget(cbCategory, 4, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("Label5"), QStringLiteral("&Notes:"), edNotes, this), 5, 0,
                    Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(edNotes, 5, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("Label4"), QStringLiteral("&Amount:"), edAmount, this), 6, 0);
    grid->addWidget(edAmount, 6, 1);
    grid->addWidget(ckScheduleHold, 7, 1);
    grid->setColumnMinimumWidth(1, 173);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btSaveAndProcess);
    buttons->addWidget(btSave);
    buttons->addStretch(1);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TfmSchedule::noEndText() {
    return QStringLiteral("no end date");
}

// Example: start 10 March, end 5 March, today 20 March gives false because the end is before the
// start; with no end it gives true, and with today 9 March false, as the start has not come.
bool TfmSchedule::CanProcess(const QDate& start, const QDate& end, const QDate& today) {
    return today >= start && (!end.isValid() || start <= end);
}

int TfmSchedule::EntryType() const {
    return EntryTypeOf(rbInFlow, rbRefund);
}

QDate TfmSchedule::endDay() const {
    return edDateEnd->date();
}

void TfmSchedule::setEndDay(const QDate& day) {
    edDateEnd->setDate(day);
}

void TfmSchedule::rbOutFlowClick(QRadioButton* button) {
    TypeIndexMemory.Switch(*cbCategory, TypeButtonKind(button));
}

void TfmSchedule::cbCategorySelect(int index) {
    // Short-circuit order: AddNewCategory runs only for the "Add new..." item, and the callback
    // only when it returned a positive value and a callback was given.
    if (cbCategory->isAddNewItem(index) && cbCategory->AddNewCategory(EntryType()) > 0 && m_categoriesChanged)
        m_categoriesChanged();
}

void TfmSchedule::edDateChange() {
    // Enter presses the default button, so it means "Save & Process" when that is allowed and
    // "Save" otherwise.
    const bool allowed = CanProcess(edDate->date(), endDay(), Clock::today());
    btSaveAndProcess->setEnabled(allowed);
    btSaveAndProcess->setDefault(allowed);
    btSave->setDefault(!allowed);
    btNoEnd->setEnabled(endDay().isValid());
}

bool TfmSchedule::eventFilter(QObject* watched, QEvent* event) {
    // Acts only on the end box's calendar and only when it has no end; the base call lets the Show
    // event go on as usual.
    if (event->type() == QEvent::Show && watched == edDateEnd->calendarWidget() && !endDay().isValid())
        edDateEnd->calendarWidget()->setCurrentPage(edDate->date().year(), edDate->date().month());
    return QDialog::eventFilter(watched, event);
}

void TfmSchedule::finish(Result result) {
    // A date or an amount its box cannot read keeps the dialog open with its hint.
    if (!edDate->readDate() || !edDateEnd->readDate() || !edAmount->amount())
        return;
    // A schedule that ends before it starts would never run.
    if (endDay().isValid() && endDay() < edDate->date()) {
        ShowMessageBox(QStringLiteral("The end date %1 is before the start date %2. Choose an end date on or after "
                                      "the start date, or no end date.")
                           .arg(Formats::formatDate(endDay()), Formats::formatDate(edDate->date())),
                       windowTitle());
        edDateEnd->setFocus();
        edDateEnd->selectAll();
        return;
    }
    // A schedule whose category is not of its type opens with a blank box: the user chooses, not the program.
    if (cbCategory->currentIndex() < 0) {
        ShowMessageBox(QStringLiteral("Choose a category for the schedule, or \"Unknown\" for none."), windowTitle());
        cbCategory->setFocus();
        return;
    }
    // exec returns Saved (1) or SavedAndProcess (6) from here.
    done(result);
}

TfmSchedule::Result TfmSchedule::EditSchedule(TSchedule& schedule) {
    // A schedule without a start day opens on today.
    edDate->setDate(schedule.date.isValid() ? schedule.date : Clock::today());
    setEndDay(schedule.tend);
    // A type outside 1 to 3 becomes Expense; this changes the caller's record even when the dialog
    // is then cancelled.
    if (schedule.typeId <= 0 || schedule.typeId > 3)
        schedule.typeId = 1;
    // A schedule keeps its type: one made from a refund recurs as a refund.
    QRadioButton* type = schedule.typeId == 2 ? rbInFlow : schedule.typeId == 3 ? rbRefund : rbOutFlow;
    // setChecked emits no clicked signal, so rbOutFlowClick is called directly, before the
    // category index is looked up for this type.
    type->setChecked(true);
    rbOutFlowClick(type);
    cbCategory->setCurrentIndex(m_dm.CategoryIndex(schedule.typeId, schedule.catid));
    cbCategory->PreviousIndex = cbCategory->currentIndex();
    // Income and Refund show the inflow, Expense the outflow; for example, typeId 3 with inflow
    // 12.50 opens with 12.50 in the amount box.
    edAmount->setAmount((schedule.typeId == 2 || schedule.typeId == 3 ? schedule.inflow : schedule.outflow).toDouble());
    edNotes->setPlainText(schedule.notes);
    ckScheduleHold->setChecked(schedule.hold);
    const int kind = KindToListIndex(schedule.stype);
    // A kind that maps outside the list falls back to the list index of kind 4.
    cbScheduleType->setCurrentIndex(kind >= 0 && kind < cbScheduleType->count() ? kind : KindToListIndex(4));
    // Called directly so that the buttons match the dates just loaded.
    edDateChange();

    const int result = exec();
    // On any other result the record is left as loaded, apart from the typeId set above.
    if (result != Saved && result != SavedAndProcess)
        return Cancelled;
    // Passes list indices, not ids, for the category and the kind; finish has already made sure
    // the amount box holds an amount.
    m_dm.SetScheduleFromDialog(schedule, EntryType(), ckScheduleHold->isChecked(), edNotes->toPlainText(),
                               edAmount->amount().value_or(0.0), cbCategory->currentIndex(),
                               cbScheduleType->currentIndex(), endDay(), edDate->date());
    return Result(result);
}
