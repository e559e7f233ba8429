#include "widgets/SearchBox.h"

#include "support/Guarded.h"

#include <QApplication>
#include <QFocusEvent>

#include <utility>

namespace {

QColor greyTextColor() {
    return QApplication::palette().color(QPalette::PlaceholderText);
}

// Switching to another window or opening a menu does not enter or leave the box.
bool movesTheFocus(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

} // namespace

SearchBox::SearchBox(std::function<bool()> active, QWidget* parent)
    : QLineEdit(parent)
    , m_active(std::move(active)) {
    // Grey and italic from the start; the placeholder text itself waits until the box is active.
    setPlaceholderLook(true);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!isPlaceholderShown() && m_active())
            Q_EMIT searchChanged(text);
    });
}

const QString& SearchBox::PlaceholderText() {
    static const QString text = QStringLiteral("Search...");
    return text;
}

QString SearchBox::searchText() const {
    return text() == PlaceholderText() ? QString() : text();
}

bool SearchBox::isPlaceholderShown() const {
    return palette().color(QPalette::Text) == greyTextColor();
}

void SearchBox::enter() {
    if (!m_active())
        return;
    if (text() == PlaceholderText())
        clear();
    setPlaceholderLook(false);
}

void SearchBox::leave() {
    if (!m_active() || !text().isEmpty())
        return;
    // The look changes first, so that the placeholder text is no search.
    setPlaceholderLook(true);
    setText(PlaceholderText());
}

void SearchBox::focusInEvent(QFocusEvent* event) {
    if (movesTheFocus(*event))
        Guarded([this] { enter(); });
    QLineEdit::focusInEvent(event);
}

void SearchBox::focusOutEvent(QFocusEvent* event) {
    if (movesTheFocus(*event))
        Guarded([this] { leave(); });
    QLineEdit::focusOutEvent(event);
}

// The look says whether the box shows the placeholder: grey italic, or window text upright.
void SearchBox::setPlaceholderLook(bool placeholder) {
    QPalette colours = palette();
    colours.setColor(QPalette::Text, placeholder ? greyTextColor() : QApplication::palette().color(QPalette::Text));
    setPalette(colours);
    QFont font = this->font();
    font.setItalic(placeholder);
    setFont(font);
}
