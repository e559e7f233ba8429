/*
 * A panel for entering one transaction: a type chosen by radio buttons, then date, category, notes
 * and amount in a grid, and an add button. Choosing a type refills the category box from its first
 * entry. Picking the box's last entry asks Tdm for a new category and refills the box. The add
 * button needs a connection, a readable date and amount; it fills a TTransaction through Tdm and
 * stores it, and on success it clears amount and notes and asks the PageHost to refresh. The slots
 * run inside Guarded or GuardedSlot.
 */
#include "mainwindow/AddTransactionSheet.h"

#include "data/Tdm.h"
#include "mainwindow/PageHost.h"
#include "model/Clock.h"
#include "model/Records.h"
#include "support/Guarded.h"
#include "widgets/AmountEdit.h"
#include "widgets/CategoryBox.h"
#include "widgets/DateBox.h"
#include "widgets/EntryFields.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace {

// Enter in the amount box adds the transaction and goes back to the category for the next one.
class AmountEnterFilter : public QObject {
public:
    AmountEnterFilter(QObject* parent, std::function<void()> onEnter)
        : QObject(parent)
        , m_onEnter(std::move(onEnter)) {}

protected:
    // Return or Enter is consumed so the amount box never sees it; every other event goes on as
    // usual.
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

AddTransactionSheet::AddTransactionSheet(Tdm& dm, PageHost& host, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_host(host) {
    setObjectName(QStringLiteral("tsAddTransaction"));

    rbOutFlow = CreateTypeButton(QStringLiteral("rbOutFlow"), QStringLiteral("&Expense"), 1, this);
    rbInFlow = CreateTypeButton(QStringLiteral("rbInFlow"), QStringLiteral("&Income"), 2, this);
    rbRefund = CreateTypeButton(QStringLiteral("rbRefund"), QStringLiteral("&Refund"), 1, this);
    auto* types = new QButtonGroup(this);
    for (QRadioButton* button : {rbOutFlow, rbInFlow, rbRefund}) {
        types->addButton(button);
        // Each button passes itself, so one slot serves all three types.
        connect(button, &QRadioButton::clicked, this, [this, button] { Guarded([&] { rbOutFlowClick(button); }); });
    }
    rbOutFlow->setChecked(true);

    edDate = CreateDateBox(this);
    edDate->setDate(Clock::today());
    cbCategory = new CategoryBox(m_dm, 15, 12, this);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    connect(cbCategory, &QComboBox::activated, this, GuardedSlot(this, &AddTransactionSheet::cbCategorySelect));
    edNotes = new QPlainTextEdit(this);
    edNotes->setObjectName(QStringLiteral("edNotes"));
    edNotes->setTabChangesFocus(true);
    edNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edNotes->setFixedHeight(71);
    edAmount = new AmountEdit(this);
    edAmount->setObjectName(QStringLiteral("edAmount"));
    edAmount->setAmount(0.0);
    // The filter is a child of edAmount and is deleted with it. btAddTransaction is set further
    // down, which works because the lambda only runs at a key press, after construction.
    edAmount->installEventFilter(new AmountEnterFilter(edAmount, [this] {
        Guarded([this] {
            btAddTransaction->click();
            // A refused date or amount keeps the focus for the correction.
            if (!edDate->isRefused() && !edAmount->isRefused())
                cbCategory->setFocus();
        });
    }));
    btAddTransaction =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("&Add Transaction"), this);
    btAddTransaction->setObjectName(QStringLiteral("btAddTransaction"));
    connect(btAddTransaction, &QPushButton::clicked, this,
            GuardedSlot(this, &AddTransactionSheet::btAddTransactionClick));

    auto* typeRow = new QHBoxLayout;
    typeRow->setSpacing(4);
    typeRow->addWidget(rbOutFlow);
    typeRow->addWidget(rbInFlow);
    typeRow->addWidget(rbRefund);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->addWidget(CreateFieldLabel(QStringLiteral("laDate"), QStringLiteral("&Date:"), edDate, this), 0, 0);
    grid->addWidget(edDate, 0, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("laSecond"), QStringLiteral("&Category:"), cbCategory, this), 1, 0);
    grid->addWidget(cbCategory, 1, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("laNotes"), QStringLiteral("&Notes:"), edNotes, this), 2, 0,
                    Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(edNotes, 2, 1);
    grid->addWidget(CreateFieldLabel(QStringLiteral("laAmount"), QStringLiteral("A&mount:"), edAmount, this), 3, 0);
    grid->addWidget(edAmount, 3, 1);
    grid->addWidget(btAddTransaction, 4, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addLayout(typeRow);
    layout->addLayout(grid);
    layout->addStretch(1);

    // The placeholder "Unknown" stays the same text when the user's own "Unknown" is chosen, so both the text and
    // the choice are followed.
    const auto categoryShown = [this] {
        // The second value is true only when an entry is chosen and its category id is 0.
        Q_EMIT categoryChanged(cbCategory->currentText(),
                               cbCategory->currentIndex() >= 0 && cbCategory->CurrentCategoryId() == 0);
    };
    connect(cbCategory, &QComboBox::currentTextChanged, this, categoryShown);
    connect(cbCategory, &QComboBox::currentIndexChanged, this, categoryShown);
}

int AddTransactionSheet::EntryType() const {
    return EntryTypeOf(rbInFlow, rbRefund);
}

void AddTransactionSheet::rbClicked(QRadioButton* button) {
    // setChecked emits no clicked signal, so the type change is run directly.
    button->setChecked(true);
    rbOutFlowClick(button);
}

void AddTransactionSheet::ChooseEntryType(int type) {
    // 2 chooses income, 3 refund, and any other value expense.
    rbClicked(type == 2 ? rbInFlow : type == 3 ? rbRefund : rbOutFlow);
}

void AddTransactionSheet::rbOutFlowClick(QRadioButton* button) {
    // Changing the type always starts over at "Unknown".
    cbCategory->ShowList(TypeButtonKind(button));
    // The first entry is selected only when the box has one.
    if (cbCategory->count() > 0)
        cbCategory->setCurrentIndex(0);
}

void AddTransactionSheet::FillCategoryBox(int kind, CategoryBox* box, int defaultPosition, int catid) {
    box->Fill(kind, defaultPosition, catid);
}

void AddTransactionSheet::RefillCategoryBox(CategoryBox* box, int catid) {
    // Called for another box, the current choice in cbCategory is kept rather than the id given.
    if (box != cbCategory)
        catid = cbCategory->CurrentCategoryId();
    // Tdm's category lists are rebuilt before the box is filled from them.
    m_dm.RebuildCategoryLists();
    FillCategoryBox(cbCategory->kind(), cbCategory, 0, catid);
}

void AddTransactionSheet::PreselectCategory(int type, int catid) {
    // Only a category of the type shown is preselected; the position is range-checked and set only
    // when it differs.
    if (EntryType() != type)
        return;
    const int position = m_dm.CategoryIndex(EntryType(), catid);
    if (position >= 0 && position < cbCategory->count() && position != cbCategory->currentIndex())
        cbCategory->setCurrentIndex(position);
}

void AddTransactionSheet::SetEntryDate(const QDate& date) {
    edDate->setDate(date);
}

void AddTransactionSheet::cbCategorySelect(int index) {
    // The last entry creates a category. When there is no connection or no id comes back (below
    // 1), the previous choice is restored; otherwise the box is refilled with the new category.
    if (index == cbCategory->count() - 1) {
        m_host.EnsureConnected();
        const int id = m_dm.IsConnected() ? m_dm.CreateCategory(EntryType()) : 0;
        if (id < 1)
            cbCategory->setCurrentIndex(cbCategory->PreviousIndex);
        else
            RefillCategoryBox(cbCategory, id);
    }
    // Emitted whether or not a category was created.
    Q_EMIT categoryChosen();
}

void AddTransactionSheet::btAddTransactionClick() {
    m_host.EnsureConnected();
    if (!m_dm.IsConnected())
        return;
    // A date or amount that cannot be read stops the add with nothing stored, and the field keeps
    // its text for correction.
    const std::optional<QDate> date = edDate->readDate();
    if (!date)
        return;
    const std::optional<double> amount = edAmount->amount();
    if (!amount)
        return;
    Q_EMIT adding();
    TTransaction record;
    // The category is passed as its position in the box, not as its id.
    m_dm.FillTransaction(record, EntryType(), edNotes->toPlainText(), *amount, cbCategory->currentIndex(), *date);
    // When the add fails, amount and notes keep their values.
    if (m_dm.AddTransaction(record)) {
        edAmount->setAmount(0.0);
        edNotes->clear();
        m_host.MarkForRefresh(PageHost::RefreshAll, true, false);
    }
}
