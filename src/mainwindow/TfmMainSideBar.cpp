// The side bar: month calendar, add panel and the three totals panels.
#include "mainwindow/TfmMain.h"

#include "widgets/AmountLabel.h"
#include "widgets/RoundedShape.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// One width is shared by the amount labels and the rounded shapes, so plain amounts and amounts on
// shapes form one column.
constexpr int ShapeWidth = 82;
// The right inset is the same for plain amount labels and for labels on a shape, so every amount
// text ends at the same x.
constexpr int ShapeInset = 5;

QLabel* boldLabel(const QString& text, QWidget* parent) {
    // The label keeps its inherited font and only turns it bold.
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* amountLabel(const QString& objectName, QWidget* parent) {
    // Each amount starts as "0.00" until the totals are first updated.
    auto* label = new AmountLabel(QStringLiteral("0.00"), parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // As wide as a shape, the text ending where the text on a shape ends.
    label->setFixedWidth(ShapeWidth);
    label->setContentsMargins(0, 0, ShapeInset, 0);
    return label;
}

QFrame* separatorLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The amount lies on the shape, inset from its rounded ends.
RoundedShape* shapeWithLabel(const QString& objectName, QLabel* label, int height, QWidget* parent) {
    auto* shape = new RoundedShape(parent);
    shape->setObjectName(objectName);
    shape->setFixedSize(ShapeWidth, height);
    // The label inherits a fixed width and right margin from amountLabel, which are undone here;
    // inside the shape, the shape's layout alone sizes and insets it, 4 pixels on the left and
    // ShapeInset on the right.
    label->setMinimumWidth(0);
    label->setMaximumWidth(QWIDGETSIZE_MAX);
    label->setContentsMargins(0, 0, 0, 0);
    // Adding the label to the shape's layout reparents it to the shape.
    auto* layout = new QHBoxLayout(shape);
    layout->setContentsMargins(4, 0, ShapeInset, 0);
    layout->addWidget(label);
    return shape;
}

} // namespace

// The side bar is built top to bottom with a fixed width of 216: calendar, add sheets, the Actual
// and Expected panels, the running total, and then a stretch that takes any height left over.
void TfmMain::createSideBar() {
    paSideBar = new QWidget(this);
    paSideBar->setObjectName(QStringLiteral("paSideBar"));
    paSideBar->setFixedWidth(216);
    auto* column = new QVBoxLayout(paSideBar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    mcActivityCalendar = new QCalendarWidget(paSideBar);
    mcActivityCalendar->setObjectName(QStringLiteral("mcActivityCalendar"));
    mcActivityCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Every day in the text colour, weekends included; days of the neighbouring months are drawn grey.
    mcActivityCalendar->setWeekdayTextFormat(Qt::Saturday, QTextCharFormat());
    mcActivityCalendar->setWeekdayTextFormat(Qt::Sunday, QTextCharFormat());
    // Looks up the calendar's inner day view by Qt's object name; if it is not found, the day
    // cells keep the default palette.
    m_calendarView = mcActivityCalendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    if (m_calendarView) {
        QPalette days = m_calendarView->palette();
        // The day cells get the button colour as their background.
        days.setColor(QPalette::Base, days.color(QPalette::Button));
        m_calendarView->setPalette(days);
    }
    // The height is fixed at the size hint, so the calendar does not grow when the window does.
    mcActivityCalendar->setFixedHeight(mcActivityCalendar->sizeHint().height());
    auto* calendarBox = new QVBoxLayout;
    calendarBox->setContentsMargins(3, 3, 3, 3);
    calendarBox->addWidget(mcActivityCalendar);
    column->addLayout(calendarBox);

    pcAdd = new QStackedWidget(paSideBar);
    pcAdd->setObjectName(QStringLiteral("pcAdd"));
    // The stack has a fixed height; the transaction sheet is added at index 0 and the schedule
    // sheet at index 1.
    pcAdd->setFixedHeight(224);
    tsAddTransaction = createAddTransactionSheet();
    tsAddSchedule = createAddScheduleSheet();
    pcAdd->addWidget(tsAddTransaction);
    pcAdd->addWidget(tsAddSchedule);
    column->addWidget(pcAdd);

    // The names list gives the income, expenses and net labels and then the shape, in that order;
    // the member references are filled in by createTotalsPanel.
    paActualTotals = createTotalsPanel(QStringLiteral("paActualTotals"), QStringLiteral("Actual"),
                                       {QStringLiteral("laIncome"), QStringLiteral("laExpenses"),
                                        QStringLiteral("laNetIncome"), QStringLiteral("ShapeNetIncome")},
                                       laIncome, laExpenses, laNetIncome, ShapeNetIncome, 67);
    column->addWidget(paActualTotals);
    paExpectedTotals = createTotalsPanel(QStringLiteral("paExpectedTotals"), QStringLiteral("Expected"),
                                         {QStringLiteral("laExpectedIncome"), QStringLiteral("laExpectedExpense"),
                                          QStringLiteral("laExpectedTotal"), QStringLiteral("ShapeExpectedTotal")},
                                         laExpectedIncome, laExpectedExpense, laExpectedTotal, ShapeExpectedTotal, 64);
    column->addWidget(paExpectedTotals);
    paRunningTotal = createRunningTotalPanel();
    column->addWidget(paRunningTotal);
    column->addStretch(1);
}

QWidget* TfmMain::createTotalsPanel(const QString& objectName, const QString& title, const QStringList& names,
                                    QLabel*& income, QLabel*& expenses, QLabel*& net, RoundedShape*& shape,
                                    int height) {
    auto* panel = new QWidget(paSideBar);
    panel->setObjectName(objectName);
    panel->setFixedHeight(height);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The Actual panel comes right after the add panel; the others are opened by a line.
    if (objectName != QStringLiteral("paActualTotals"))
        outer->addWidget(separatorLine(panel));

    // Each row aligns its caption against the amount column on its own, so the title may overlap the
    // captions' column without pushing the amounts out of the panel.
    income = amountLabel(names.at(0), panel);
    expenses = amountLabel(names.at(1), panel);
    net = amountLabel(names.at(2), panel);
    // The net label is moved onto the shape, so the third row shows the shape and not the bare
    // label.
    shape = shapeWithLabel(names.at(3), net, 20, panel);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(8, 3, 8, 3);
    rows->setSpacing(1);
    const QString captions[] = {QStringLiteral("income:"), QStringLiteral("expenses:"), QStringLiteral("net income:")};
    // The third amount is the shape, which holds the net label.
    QWidget* amounts[] = {income, expenses, shape};
    for (int index = 0; index < 3; ++index) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        // Only the first row carries the panel title, at its left before the stretch.
        if (index == 0)
            row->addWidget(boldLabel(title, panel));
        row->addStretch(1);
        row->addWidget(new QLabel(captions[index], panel));
        row->addWidget(amounts[index]);
        rows->addLayout(row);
    }
    outer->addLayout(rows);
    outer->addStretch(1);
    return panel;
}

// One row holds the bold caption, a stretch and the running total's shape, under a separator line,
// in a panel fixed at 32 pixels.
QWidget* TfmMain::createRunningTotalPanel() {
    auto* panel = new QWidget(paSideBar);
    panel->setObjectName(QStringLiteral("paRunningTotal"));
    panel->setFixedHeight(32);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(separatorLine(panel));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 3, 8, 3);
    row->addWidget(boldLabel(QStringLiteral("Running Total:"), panel));
    row->addStretch(1);
    laRunningTotal = amountLabel(QStringLiteral("laRunningTotal"), panel);
    // shapeWithLabel clears the fixed width and margin that amountLabel has just set, so the label
    // fills the 21-pixel-high shape.
    ShapeRunningTotal = shapeWithLabel(QStringLiteral("ShapeRunningTotal"), laRunningTotal, 21, panel);
    row->addWidget(ShapeRunningTotal);
    outer->addLayout(row);
    outer->addStretch(1);
    return panel;
}
