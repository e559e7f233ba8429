/*
 * Makes a line edit work as a date box. On editingFinished, take() reads the text through
 * typedDate(); it either commits the date through change(), which rewrites the text in the shown
 * form and emits dateChanged only when the date differs, or marks the box refused. m_date holds
 * the last accepted date, and m_refused records a failed read until the user edits or setDate is
 * called. Stepping and the calendar both start from the typed date, else m_date, else today. Empty
 * or placeholder text reads as a null date only after allowEmpty has been called.
 */
#include "widgets/DateBox.h"

#include "model/Clock.h"
#include "model/Dates.h"
#include "text/Formats.h"
#include "text/TypedDate.h"
#include "widgets/RefusedText.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The drop-down arrow the style draws on its combo boxes.
QIcon dropDownArrow(const QWidget& box) {
    // A transparent 12x12 pixmap, so that only the arrow shows; it is a snapshot of the style at
    // construction and does not follow later style changes.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOption option;
    // initFrom copies the box's palette and state, so the arrow matches the box being enabled or
    // disabled.
    option.initFrom(&box);
    option.rect = pixmap.rect();
    box.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &box);
    return QIcon(pixmap);
}

} // namespace

DateBox::DateBox(QWidget* parent)
    : QLineEdit(parent) {
    // The popup is a child of the box, so it is deleted with it, but as a Qt::Popup it is its own
    // window and closes on a click outside.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    // clicked covers the mouse and activated covers Enter or a double click, so both commit the
    // choice.
    for (auto signal : {&QCalendarWidget::clicked, &QCalendarWidget::activated}) {
        connect(m_calendar, signal, this, [this](QDate chosen) {
            m_popup->hide();
            setDate(chosen);
            setFocus(Qt::PopupFocusReason);
            selectAll();
        });
    }

    // TrailingPosition puts the arrow inside the box at its end.
    QAction* open = addAction(dropDownArrow(*this), QLineEdit::TrailingPosition);
    open->setToolTip(QStringLiteral("Calendar (F4)"));
    connect(open, &QAction::triggered, this, &DateBox::showCalendar);
    // Fires on Enter or loss of focus; the result is dropped, and a refusal shows only through the
    // mark.
    connect(this, &QLineEdit::editingFinished, this, [this] { take(); });
    // textEdited comes only from the user, not from setText in change(), so reformatting never
    // clears a refusal.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_refused = false;
        ClearRefused(*this);
    });
}

// A null date is ignored unless allowEmpty was called, and then it becomes the box's empty date.
void DateBox::setDate(const QDate& date) {
    if (!date.isValid() && !m_emptyAllowed)
        return;
    m_refused = false;
    ClearRefused(*this);
    change(date);
}

void DateBox::allowEmpty(const QString& emptyText) {
    m_emptyAllowed = true;
    setPlaceholderText(emptyText);
}

std::optional<QDate> DateBox::readDate() {
    const std::optional<QDate> date = take();
    if (!date) {
        setFocus();
        selectAll();
    }
    return date;
}

std::optional<QDate> DateBox::typedDate() const {
    const QString typed = text().trimmed();
    // Null QDate (no date) is distinct from nullopt (refused); with placeholder "None", typing
    // "none" reads as empty.
    if (m_emptyAllowed && (typed.isEmpty() || typed.compare(placeholderText(), Qt::CaseInsensitive) == 0))
        return QDate();
    const QDate date = TypedDate::read(typed, Clock::today());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> DateBox::take() {
    const std::optional<QDate> date = typedDate();
    m_refused = !date;
    if (!date) {
        MarkRefused(*this, refusalHint());
        return std::nullopt;
    }
    ClearRefused(*this);
    change(*date);
    return date;
}

void DateBox::change(const QDate& date) {
    // Compared before assigning, so setting the same date rewrites the text but emits nothing.
    const bool changed = date != m_date;
    m_date = date;
    setText(Formats::formatDate(date));
    if (changed)
        Q_EMIT dateChanged(date);
}

void DateBox::step(int days, int months) {
    const std::optional<QDate> typed = typedDate();
    // A valid typed date wins, so unread typing is stepped rather than lost; a null date from an
    // empty box is not valid and falls through.
    const QDate from = typed && typed->isValid() ? *typed : m_date.isValid() ? m_date : Clock::today();
    // Months before days: from 31 Jan 2026, Page Up gives 28 Feb 2026, because addMonths clamps to
    // the month's end.
    setDate(from.addMonths(months).addDays(days));
    selectAll();
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    // Alt matters only for Down, which then opens the calendar as on a combo box; plain Down steps
    // back a day.
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_F4:
        showCalendar();
        return;
    case Qt::Key_Down:
        if (alt)
            showCalendar();
        else
            step(-1, 0);
        return;
    case Qt::Key_Up:
        step(1, 0);
        return;
    case Qt::Key_PageUp:
        step(0, 1);
        return;
    case Qt::Key_PageDown:
        step(0, -1);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void DateBox::showCalendar() {
    const std::optional<QDate> typed = typedDate();
    m_calendar->setSelectedDate(typed && typed->isValid() ? *typed : m_date.isValid() ? m_date : Clock::today());
    m_popup->adjustSize();
    // Below the box, or above it where the screen ends.
    const QRect area = screen()->availableGeometry();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (at.y() + m_popup->height() > area.bottom())
        at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
    // std::max keeps the upper bound no lower than the lower one when the popup is wider than the
    // screen, as std::clamp requires; the popup is then pinned to the left edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_popup->width())));
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

QString DateBox::refusalHint() const {
    const QDate today = Clock::today();
    QStringList examples{Formats::formatDate(today), QLocale().toString(today, QStringLiteral("d MMM yyyy")),
                         Dates::toIso(today)};
    // If two forms come out alike they are listed once; the last one left is split off for the
    // "or".
    examples.removeDuplicates();
    const QString last = examples.takeLast();
    QString hint = QStringLiteral("This is not a date. Type a date such as %1 or %2.")
                       .arg(examples.join(QStringLiteral(", ")), last);
    if (m_emptyAllowed)
        hint += QStringLiteral(" Leave the box empty for \"%1\".").arg(placeholderText());
    return hint;
}
