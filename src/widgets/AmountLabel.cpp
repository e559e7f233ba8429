/*
 * A label that shrinks its font in half-point steps until the text fits the width of its contents,
 * down to 5 points. When even that is too wide, the text is elided from the left, so its last
 * digits stay visible.
 */
#include "widgets/AmountLabel.h"

#include <QPainter>

#include <algorithm>
#include <QStyle>

namespace {

// Below this size a smaller font no longer reads; the text is then elided visibly instead.
constexpr qreal kSmallestPointSize = 5.0;

} // namespace

AmountLabel::AmountLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {}

QFont AmountLabel::fittedFont() const {
    QFont fitted = font();
    const int room = contentsRect().width();
    // A font sized in pixels has no point size; pixels times 0.75 gives points at 96 dpi, so 16 px
    // becomes 12 pt.
    qreal size = fitted.pointSizeF() > 0 ? fitted.pointSizeF() : fitted.pixelSize() * 0.75;
    while (QFontMetrics(fitted).horizontalAdvance(text()) > room && size > kSmallestPointSize) {
        size = std::max(kSmallestPointSize, size - 0.5);
        fitted.setPointSizeF(size);
    }
    return fitted;
}

void AmountLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont fitted = fittedFont();
    painter.setFont(fitted);
    painter.setPen(palette().color(foregroundRole()));
    const QRect room = contentsRect();
    const QString shown = QFontMetrics(fitted).elidedText(text(), Qt::ElideLeft, room.width());
    painter.drawText(room, int(alignment()) | Qt::TextSingleLine, shown);
}
