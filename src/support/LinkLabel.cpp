/*
 * Draws a clickable label and opens its target through ShellOpen on a left-button release. The
 * hover events change only the underline of the current font, so the bold set at construction
 * stays.
 */
#include "support/LinkLabel.h"

#include "support/ShellOpen.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& caption, const QString& hint, QWidget* parent)
    : QLabel(caption, parent) {
    setToolTip(hint);
    // With plain text, a caption such as an address is never read as rich-text markup.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blue);
}

QString LinkLabel::target() const {
    return toolTip().isEmpty() ? text() : toolTip();
}

void LinkLabel::setUnderlined(bool underlined) {
    QFont underline = font();
    underline.setUnderline(underlined);
    setFont(underline);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    setUnderlined(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
    setUnderlined(false);
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the label, so pressing on it and dragging off before letting go
    // opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        ShellOpen(target());
    QLabel::mouseReleaseEvent(event);
}
