/*
 * Edits one transaction in a modal dialog: ExecuteTransactionDialog copies a TTransaction into the
 * type buttons, date, category, notes and amount, runs exec and, only when Save accepted it,
 * passes the entered values to Tdm::FillTransaction. btSaveClick checks the date, the amount and
 * the category before accept. The type buttons and the category box share TypeIndexMemory,
 * switched on each click of a type and reset once when the dialog is built.
 */
#include "dialogs/TfmTransaction.h"

#include "data/Tdm.h"
#include "model/Clock.h"
#include "model/Records.h"
#include "support/Guarded.h"
#include "support/HelpTopics.h"
#include "support/MessageBox.h"
#include "widgets/AmountEdit.h"
#include "widgets/CategoryBox.h"
#include "widgets/DateBox.h"
#include "widgets/EntryFields.h"
#include "widgets/RoundedShape.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the widgets and the layout; no record is shown until ExecuteTransactionDialog loads one.
TfmTransaction::TfmTransaction(Tdm& dm, std::function<void()> categoriesChanged, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_categoriesChanged(std::move(categoriesChanged)) {
    SetHelpTopic(this, QStringLiteral("transactions.html#editing"));
    setObjectName(QStringLiteral("fmTransaction"));
    setWindowTitle(QStringLiteral("Transaction"));

    auto* shape = new RoundedShape(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFixedSize(17, 17);
    shape->setBrushColor(QColor(Qt::green));
    rbOutFlow = CreateTypeButton(QStringLiteral("rbOutFlow"), QStringLiteral("&Expense"), 1, this);
    rbInFlow = CreateTypeButton(QStringLiteral("rbInFlow"), QStringLiteral("&Income"), 2, this);
    rbRefund = CreateTypeButton(QStringLiteral("rbRefund"), QStringLiteral("&Refund"), 1, this);
    auto* types = new QButtonGroup(this);
    for (QRadioButton* button : {rbOutFlow, rbInFlow, rbRefund}) {
        types->addButton(button);
        connect(button, &QRadioButton::clicked, this, [this, button] { Guarded([&] { rbOutFlowClick(button); }); });
    }
    rbOutFlow->setChecked(true);

    edDate = CreateDateBox(this);
    cbCategory = new CategoryBox(dm, 13, 10, this);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    connect(cbCategory, &QComboBox::activated, this, GuardedSlot(this, &TfmTransaction::cbCategorySelect));
    edNotes = new QPlainTextEdit(this);
    edNotes->setObjectName(QStringLiteral("edNotes"));
    edNotes->setTabChangesFocus(true);
    // Tab moves to the next field instead of typing a tab into the notes.
    edNotes->setFixedHeight(61);
    edAmount = new AmountEdit(this);
    edAmount->setObjectName(QStringLiteral("edAmount"));

    btSave = new QPushButton(QStringLiteral("&Save"), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    // Save is the default button, so Enter saves.
    btSave->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    connect(btSave, &QPushButton::clicked, this, GuardedSlot(this, &TfmTransaction::btSaveClick));
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(rbOutFlow);
    typeRow->addWidget(rbInFlow);
    typeRow->addWidget(rbRefund);
    typeRow->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(shape, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(typeRow, 0, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("laDate"), QStringLiteral("&Date:"), edDate, this), 1, 0);
    grid->addWidget(edDate, 1, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("laSecond"), QStringLiteral("&Category:"), cbCategory, this), 2, 0);
    grid->addWidget(cbCategory, 2, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("Label5"), QStringLiteral("&Notes:"), edNotes, this), 3, 0,
                    Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(edNotes, 3, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("Label4"), QStringLiteral("&Amount:"), edAmount, this), 4, 0);
    grid->addWidget(edAmount, 4, 1);
    grid->setColumnMinimumWidth(1, 173);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btSave);
    buttons->addStretch(1);
    buttons->addWidget(btCancel);
    grid->addLayout(buttons, 5, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // TypeIndexMemory starts from its reset state before any type is switched.
    FormCreate();
}

void TfmTransaction::FormCreate() {
    TypeIndexMemory.Reset();
}

int TfmTransaction::EntryType() const {
    return EntryTypeOf(rbInFlow, rbRefund);
}

// setChecked emits no clicked signal, so the category switch that a user click would run is called
// here directly.
void TfmTransaction::rbClicked(QRadioButton* button) {
    button->setChecked(true);
    rbOutFlowClick(button);
}

void TfmTransaction::rbOutFlowClick(QRadioButton* button) {
    TypeIndexMemory.Switch(*cbCategory, TypeButtonKind(button));
}

void TfmTransaction::cbCategorySelect(int index) {
    // Short-circuit order: AddNewCategory runs only for the "Add new..." item, and the callback
    // only when it returned a positive value and a callback was given.
    if (cbCategory->isAddNewItem(index) && cbCategory->AddNewCategory(EntryType()) > 0 && m_categoriesChanged)
        m_categoriesChanged();
}

void TfmTransaction::btSaveClick() {
    // A date or an amount its box cannot read keeps the dialog open with its hint.
    if (!edDate->readDate() || !edAmount->amount())
        return;
    // A transaction whose category is not of its type opens with a blank box: the user chooses, not the program.
    if (cbCategory->currentIndex() < 0) {
        ShowMessageBox(QStringLiteral("Choose a category for the transaction, or \"Unknown\" for none."),
                       windowTitle());
        cbCategory->setFocus();
        return;
    }
    // Ends exec with QDialog::Accepted, the only result that stores the values.
    accept();
}

bool TfmTransaction::ExecuteTransactionDialog(TTransaction& record) {
    edDate->setDate(record.date.isValid() ? record.date : Clock::today());
    // A type outside 1 to 3 becomes Expense; this changes the caller's record even when the dialog
    // is then cancelled.
    if (record.typeId <= 0 || record.typeId > 3)
        record.typeId = 1;
    rbClicked(record.typeId == 2 ? rbInFlow : record.typeId == 3 ? rbRefund : rbOutFlow);
    cbCategory->setCurrentIndex(m_dm.CategoryIndex(record.typeId, record.catid));
    cbCategory->PreviousIndex = cbCategory->currentIndex();
    // Income and Refund show the inflow, Expense the outflow; for example, typeId 2 with inflow
    // 100 opens with 100 in the amount box.
    edAmount->setAmount((record.typeId == 2 || record.typeId == 3 ? record.inflow : record.outflow).toDouble());
    edNotes->setPlainText(record.notes);
    // The amount gets the focus with its text selected, so typing replaces the loaded amount.
    edAmount->setFocus();
    edAmount->selectAll();
    // On Cancel, Escape or closing, the record keeps its loaded values, apart from the typeId set
    // above.
    if (exec() != QDialog::Accepted)
        return false;
    // Passes the category's list index, not its id; btSaveClick has already made sure the amount
    // box holds an amount.
    m_dm.FillTransaction(record, EntryType(), edNotes->toPlainText(), edAmount->amount().value_or(0.0),
                         cbCategory->currentIndex(), edDate->date());
    return true;
}
