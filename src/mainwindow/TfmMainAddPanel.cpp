// The add panel's "Add Transaction" sheet: type buttons, date, category, notes and amount.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "model/Clock.h"
#include "model/Records.h"
#include "support/Guarded.h"
#include "support/HelpTopics.h"
#include "widgets/AmountEdit.h"
#include "widgets/CategoryBox.h"
#include "widgets/DataGrid.h"
#include "widgets/DateBox.h"
#include "widgets/EntryFields.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Enter in the amount box adds the transaction and goes back to the category for the next one.
class AmountEnterFilter : public QObject {
public:
    AmountEnterFilter(QObject* parent, std::function<void()> onEnter)
        : QObject(parent)
        , m_onEnter(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_onEnter();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onEnter;
};

} // namespace

QWidget* TfmMain::createAddTransactionSheet() {
    auto* sheet = new QWidget(pcAdd);
    sheet->setObjectName(QStringLiteral("tsAddTransaction"));
    SetHelpTopic(sheet, QStringLiteral("transactions.html#adding"));

    rbOutFlow = CreateTypeButton(QStringLiteral("rbOutFlow"), QStringLiteral("&Expense"), 1, sheet);
    rbInFlow = CreateTypeButton(QStringLiteral("rbInFlow"), QStringLiteral("&Income"), 2, sheet);
    rbRefund = CreateTypeButton(QStringLiteral("rbRefund"), QStringLiteral("&Refund"), 1, sheet);
    auto* types = new QButtonGroup(sheet);
    for (QRadioButton* button : {rbOutFlow, rbInFlow, rbRefund}) {
        types->addButton(button);
        connect(button, &QRadioButton::clicked, this, [this, button] { Guarded([&] { rbOutFlowClick(button); }); });
    }
    rbOutFlow->setChecked(true);

    edDate = CreateDateBox(sheet);
    edDate->setDate(Clock::today());
    cbCategory = new CategoryBox(m_dm, 15, 12, sheet);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    connect(cbCategory, &QComboBox::activated, this, GuardedSlot(this, &TfmMain::cbCategorySelect));
    edNotes = new QPlainTextEdit(sheet);
    edNotes->setObjectName(QStringLiteral("edNotes"));
    edNotes->setTabChangesFocus(true);
    edNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edNotes->setFixedHeight(71);
    edAmount = new AmountEdit(sheet);
    edAmount->setObjectName(QStringLiteral("edAmount"));
    edAmount->setAmount(0.0);
    edAmount->installEventFilter(new AmountEnterFilter(edAmount, [this] {
        Guarded([this] {
            btAddTransaction->click();
            // A refused date or amount keeps the focus for the correction.
            if (!edDate->isRefused() && !edAmount->isRefused())
                cbCategory->setFocus();
        });
    }));
    btAddTransaction =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("&Add Transaction"), sheet);
    btAddTransaction->setObjectName(QStringLiteral("btAddTransaction"));
    connect(btAddTransaction, &QPushButton::clicked, this, GuardedSlot(this, &TfmMain::btAddTransactionClick));

    auto* typeRow = new QHBoxLayout;
    typeRow->setSpacing(4);
    typeRow->addWidget(rbOutFlow);
    typeRow->addWidget(rbInFlow);
    typeRow->addWidget(rbRefund);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->addWidget(CreateFieldLabel(QStringLiteral("laDate"), QStringLiteral("&Date:"), edDate, sheet), 0, 0);
    grid->addWidget(edDate, 0, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("laSecond"), QStringLiteral("&Category:"), cbCategory, sheet), 1,
                    0);
    grid->addWidget(cbCategory, 1, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("laNotes"), QStringLiteral("&Notes:"), edNotes, sheet), 2, 0,
                    Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(edNotes, 2, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("laAmount"), QStringLiteral("A&mount:"), edAmount, sheet), 3, 0);
    grid->addWidget(edAmount, 3, 1);
    grid->addWidget(btAddTransaction, 4, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addLayout(typeRow);
    layout->addLayout(grid);
    layout->addStretch(1);
    return sheet;
}

int TfmMain::EntryType() const {
    return EntryTypeOf(rbInFlow, rbRefund);
}

void TfmMain::rbClicked(QRadioButton* button) {
    button->setChecked(true);
    rbOutFlowClick(button);
}

void TfmMain::rbOutFlowClick(QRadioButton* button) {
    // Changing the type always starts over at "Unknown".
    cbCategory->ShowList(TypeButtonKind(button));
    if (cbCategory->count() > 0)
        cbCategory->setCurrentIndex(0);
}

void TfmMain::FillCategoryBox(int kind, CategoryBox* box, int defaultPosition, int catid) {
    box->Fill(kind, defaultPosition, catid);
}

void TfmMain::RefillCategoryBox(CategoryBox* box, int catid) {
    if (box != cbCategory)
        catid = cbCategory->CurrentCategoryId();
    m_dm.RebuildCategoryLists();
    FillCategoryBox(cbCategory->kind(), cbCategory, 0, catid);
}

void TfmMain::EnsureConnected() {
    if (!m_dm.IsConnected())
        mnOpenManagerClick();
}

void TfmMain::cbCategorySelect(int index) {
    if (index == cbCategory->count() - 1) {
        EnsureConnected();
        const int id = m_dm.IsConnected() ? m_dm.CreateCategory(EntryType()) : 0;
        if (id < 1)
            cbCategory->setCurrentIndex(cbCategory->PreviousIndex);
        else
            RefillCategoryBox(cbCategory, id);
    }
    // The transactions grid highlights the rows of the chosen category.
    if (pcMain->currentIndex() == PageTransactions)
        grTransactions->viewport()->update();
}

void TfmMain::btAddTransactionClick() {
    EnsureConnected();
    if (!m_dm.IsConnected())
        return;
    const std::optional<QDate> date = edDate->readDate();
    if (!date)
        return;
    const std::optional<double> amount = edAmount->amount();
    if (!amount)
        return;
    grTransactions->clearSelection();
    TTransaction record;
    m_dm.FillTransaction(record, EntryType(), edNotes->toPlainText(), *amount, cbCategory->currentIndex(), *date);
    if (m_dm.AddTransaction(record)) {
        edAmount->setAmount(0.0);
        edNotes->clear();
        MarkForRefresh(RefreshAll, true, false);
    }
}
