/*
 * Builds the side bar as one fixed-width column: the month calendar, a stacked add panel, then the
 * Actual, Expected, Running Total and Lowest ahead panels, each a widget of fixed height. Amount
 * labels are all made by amountLabel. The net, running total and lowest ahead labels are then
 * moved onto a RoundedShape, whose brush colour the Update methods set from the balance. The
 * Update methods first ask the data module to compute and then read its members. They also call
 * each other: the actual totals refresh the expected net and the running total too. A calendar
 * double click is emitted only when the event filter has seen the mouse double-click on the day
 * grid.
 */
#include "mainwindow/SideBar.h"

#include "data/Tdm.h"
#include "forecast/BalanceForecast.h"
#include "mainwindow/AddTransactionSheet.h"
#include "mainwindow/PageHost.h"
#include "support/HelpTopics.h"
#include "support/WaitCursor.h"
#include "text/Formats.h"
#include "widgets/AmountLabel.h"
#include "widgets/BalanceColor.h"
#include "widgets/RoundedShape.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextCharFormat>
#include <QVBoxLayout>

using Formats::AmountFormat;

namespace {

// Shared by the amount labels and the shapes so that the amount column lines up down the whole
// bar; ShapeInset is the gap kept at the right end.
constexpr int ShapeWidth = 82;
constexpr int ShapeInset = 5;

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Builds an AmountLabel but hands it back as a plain QLabel. It starts at "0.00" until the first
// Update call.
QLabel* amountLabel(const QString& objectName, QWidget* parent) {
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
    // Undoes the fixed width and margin set by amountLabel, since setFixedWidth pins both minimum
    // and maximum. Inside the shape, the layout's margins (4 left, ShapeInset right) give the
    // inset instead.
    label->setMinimumWidth(0);
    label->setMaximumWidth(QWIDGETSIZE_MAX);
    label->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout(shape);
    layout->setContentsMargins(4, 0, ShapeInset, 0);
    layout->addWidget(label);
    return shape;
}

} // namespace

SideBar::SideBar(Tdm& dm, const PageHost& host, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm) {
    setObjectName(QStringLiteral("paSideBar"));
    // Everything below is laid out within this width; the panels fix only their heights.
    setFixedWidth(216);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    createCalendar();
    auto* calendarBox = new QVBoxLayout;
    calendarBox->setContentsMargins(3, 3, 3, 3);
    calendarBox->addWidget(mcActivityCalendar);
    column->addLayout(calendarBox);

    pcAdd = new QStackedWidget(this);
    pcAdd->setObjectName(QStringLiteral("pcAdd"));
    pcAdd->setFixedHeight(224);
    tsAddTransaction = new AddTransactionSheet(m_dm, host, pcAdd);
    // Needs pcAdd to exist already, because the schedule sheet is parented to it.
    tsAddSchedule = createAddScheduleSheet();
    // Added first, so the transaction sheet is the one shown until ShowAddSheet picks another.
    pcAdd->addWidget(tsAddTransaction);
    pcAdd->addWidget(tsAddSchedule);
    column->addWidget(pcAdd);

    // The reference parameters fill laIncome, laExpenses, laNetIncome and ShapeNetIncome, in the
    // order the names are given.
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
    paLowestAhead = createLowestAheadPanel();
    column->addWidget(paLowestAhead);
    // The stretch keeps the panels packed under the calendar when the bar is taller than its
    // contents.
    column->addStretch(1);
}

void SideBar::createCalendar() {
    mcActivityCalendar = new QCalendarWidget(this);
    mcActivityCalendar->setObjectName(QStringLiteral("mcActivityCalendar"));
    mcActivityCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Every day in the text colour, weekends included; days of the neighbouring months are drawn grey.
    mcActivityCalendar->setWeekdayTextFormat(Qt::Saturday, QTextCharFormat());
    mcActivityCalendar->setWeekdayTextFormat(Qt::Sunday, QTextCharFormat());
    // The day grid is found by Qt's internal object name. When it is not found, the palette change
    // and the filters are skipped, m_calendarDoubleClick stays false and calendarDoubleClicked is
    // never emitted.
    m_calendarView = mcActivityCalendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    if (m_calendarView) {
        QPalette days = m_calendarView->palette();
        // The days are drawn on the button background instead of the white base.
        days.setColor(QPalette::Base, days.color(QPalette::Button));
        m_calendarView->setPalette(days);
    }
    // The height is fixed after the text formats are set, so that the hint already reflects them.
    mcActivityCalendar->setFixedHeight(mcActivityCalendar->sizeHint().height());
    // QCalendarWidget also reports Enter as activated; only a double click with the mouse counts here.
    if (m_calendarView) {
        // Key presses reach the view itself, while mouse presses reach its viewport, so the filter
        // is installed on both.
        m_calendarView->installEventFilter(this);
        m_calendarView->viewport()->installEventFilter(this);
    }
    connect(mcActivityCalendar, &QCalendarWidget::activated, this, [this] {
        if (!m_calendarDoubleClick)
            return;
        // The flag is cleared before emitting, so a later activation from the keyboard is not
        // taken for another double click.
        m_calendarDoubleClick = false;
        Q_EMIT calendarDoubleClicked();
    });
}

// Tracks only the last input on the day grid. A key press clears the flag; a mouse press sets it
// to false and a double-click sets it to true. A double click sends a press and then a
// double-click event, so the flag is true when activated follows. The base result is returned, so
// no event is ever swallowed here.
bool SideBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == m_calendarView)
        m_calendarDoubleClick = false;
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        watched == m_calendarView->viewport())
        m_calendarDoubleClick = event->type() == QEvent::MouseButtonDblClick;
    return QWidget::eventFilter(watched, event);
}

// Only PageRecurring shows the schedule sheet; any other page value shows the transaction sheet.
// The cast gives both branches of the conditional one type.
void SideBar::ShowAddSheet(int page) {
    pcAdd->setCurrentWidget(page == MainWindowSections::PageRecurring ? tsAddSchedule
                                                                      : static_cast<QWidget*>(tsAddTransaction));
}

// A read-only, unfocusable memo with the button colours, so it reads as text on the panel rather
// than as an input box. The button is forwarded as the addScheduleClicked signal.
QWidget* SideBar::createAddScheduleSheet() {
    auto* sheet = new QWidget(pcAdd);
    sheet->setObjectName(QStringLiteral("tsAddSchedule"));
    SetHelpTopic(sheet, QStringLiteral("recurring.html#adding"));
    auto* memo = new QPlainTextEdit(sheet);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::Text, palette.color(QPalette::ButtonText));
    memo->setPalette(palette);
    memo->setPlainText(QStringLiteral("If you have a transaction that occurs on regular basis (i.e. weekly, monthly or "
                                      "even randomly), use recurring transactions.\n\nRecurring transactions become "
                                      "actual transactions when their scheduled date comes or they are confirmed."));
    btAddSchedule = new QPushButton(QStringLiteral("&Add Recurring"), sheet);
    btAddSchedule->setObjectName(QStringLiteral("btAddSchedule"));
    connect(btAddSchedule, &QPushButton::clicked, this, &SideBar::addScheduleClicked);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(memo, 1);
    layout->addWidget(btAddSchedule, 0, Qt::AlignRight);
    return sheet;
}

// names needs at least four entries, read by index: income, expenses and net labels, then the
// shape. The net label ends up inside the shape.
QWidget* SideBar::createTotalsPanel(const QString& objectName, const QString& title, const QStringList& names,
                                    QLabel*& income, QLabel*& expenses, QLabel*& net, RoundedShape*& shape,
                                    int height) {
    auto* panel = new QWidget(this);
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
    shape = shapeWithLabel(names.at(3), net, 20, panel);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(8, 3, 8, 3);
    rows->setSpacing(1);
    const QString captions[] = {QStringLiteral("income:"), QStringLiteral("expenses:"), QStringLiteral("net income:")};
    // Index-matched with captions. The third amount is the shape, because the net label now sits
    // inside it.
    QWidget* amounts[] = {income, expenses, shape};
    for (int index = 0; index < 3; ++index) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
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

// Separator line, bold caption, then the running total label on a shape 21 pixels high, pushed
// right by the stretch.
QWidget* SideBar::createRunningTotalPanel() {
    auto* panel = new QWidget(this);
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
    ShapeRunningTotal = shapeWithLabel(QStringLiteral("ShapeRunningTotal"), laRunningTotal, 21, panel);
    row->addWidget(ShapeRunningTotal);
    outer->addLayout(row);
    outer->addStretch(1);
    return panel;
}

// The grid puts the caption at row 0 and the date at row 1 of column 0. Column 1 stretches, and
// the shape spans both rows in column 2.
QWidget* SideBar::createLowestAheadPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("paLowestAhead"));
    panel->setFixedHeight(38);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(separatorLine(panel));

    // The day goes under the caption, beside the shape, so that the side bar still fits the smallest screens.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(8, 2, 8, 0);
    grid->setVerticalSpacing(0);
    grid->addWidget(boldLabel(QStringLiteral("Lowest ahead:"), panel), 0, 0);
    laLowestAheadDate = new QLabel(panel);
    laLowestAheadDate->setObjectName(QStringLiteral("laLowestAheadDate"));
    grid->addWidget(laLowestAheadDate, 1, 0);
    grid->setColumnStretch(1, 1);
    laLowestAhead = amountLabel(QStringLiteral("laLowestAhead"), panel);
    // Emptied, like the date label, so the panel stays blank until UpdateLowestAhead runs.
    laLowestAhead->setText(QString());
    ShapeLowestAhead = shapeWithLabel(QStringLiteral("ShapeLowestAhead"), laLowestAhead, 21, panel);
    grid->addWidget(ShapeLowestAhead, 0, 2, 2, 1, Qt::AlignVCenter);
    outer->addLayout(grid);
    outer->addStretch(1);
    return panel;
}

void SideBar::UpdateActualTotals(bool deferRunningTotal) {
    // Must come first: the labels below read MonthExpenses, MonthIncome and MonthNet from the data
    // module. With deferRunningTotal set, RunningTotalPending may be left set for
    // CompleteRunningTotal.
    m_dm.ComputeMonthTotals(deferRunningTotal);
    laExpenses->setText(Formats::formatAmount(m_dm.MonthExpenses, AmountFormat::Total));
    laIncome->setText(Formats::formatAmount(m_dm.MonthIncome, AmountFormat::Total));
    laNetIncome->setText(Formats::formatAmount(m_dm.MonthNet, AmountFormat::Total));
    ShapeNetIncome->setBrushColor(BalanceColor(m_dm.MonthIncome.toDouble(), m_dm.MonthExpenses.toDouble()));
    // The expected net depends on MonthNet, so it is redone after every change to the actual
    // totals.
    UpdateExpectedNet();
    UpdateRunningTotal();
}

void SideBar::UpdateRunningTotal() {
    // While the total is pending, the label is empty and the shape is coloured as for a zero
    // balance.
    const Money shown = m_dm.RunningTotalPending ? Money() : m_dm.RunningTotal;
    laRunningTotal->setText(m_dm.RunningTotalPending ? QString() : Formats::formatAmount(shown, AmountFormat::Total));
    ShapeRunningTotal->setBrushColor(BalanceColor(shown.toDouble(), 0));
}

// Does nothing when the total is already known. Otherwise the wait cursor lasts for the whole
// summing pass, until the scoped object is destroyed.
void SideBar::CompleteRunningTotal() {
    if (!m_dm.RunningTotalPending)
        return;
    const WaitCursor waiting;
    m_dm.CompleteRunningTotal();
    UpdateRunningTotal();
}

void SideBar::UpdateExpectedTotals() {
    // Computes the expected income and expense before they are shown; UpdateExpectedNet alone
    // reuses the values from the last computation.
    m_dm.ComputeExpectedTotals();
    laExpectedIncome->setText(Formats::formatAmount(m_dm.ExpectedIncome, AmountFormat::Total));
    laExpectedExpense->setText(Formats::formatAmount(m_dm.ExpectedExpense, AmountFormat::Total));
    UpdateExpectedNet();
}

void SideBar::UpdateExpectedNet() {
    // Example: month income 1000 and expenses 800 give MonthNet 200. Expected income 500 and
    // expense 800 then show 200 + 500 − 800 = −100. The colour compares the combined 1500 income
    // against the combined 1600 expenses.
    laExpectedTotal->setText(
        Formats::formatAmount(m_dm.MonthNet + m_dm.ExpectedIncome - m_dm.ExpectedExpense, AmountFormat::Total));
    ShapeExpectedTotal->setBrushColor(BalanceColor((m_dm.MonthIncome + m_dm.ExpectedIncome).toDouble(),
                                                   (m_dm.MonthExpenses + m_dm.ExpectedExpense).toDouble()));
}

void SideBar::UpdateLowestAhead(const BalanceForecast& forecast, Money warning) {
    laLowestAhead->setText(Formats::formatAmount(forecast.lowest, AmountFormat::Total));
    // The date is prefixed with "on " and sits under the caption. The shape's colour compares the
    // lowest balance with the warning amount through WarningBalanceColor.
    laLowestAheadDate->setText(QStringLiteral("on ") + Formats::formatDate(forecast.lowestDate));
    ShapeLowestAhead->setBrushColor(WarningBalanceColor(forecast.lowest, warning));
}
