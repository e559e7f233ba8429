/*
 * Paints a rounded rectangle in the brush colour with a one-pixel WindowText outline;
 * setBrushColor repaints only on change.
 */
#include "widgets/RoundedShape.h"

#include <QPainter>

#include <algorithm>

RoundedShape::RoundedShape(QWidget* parent)
    : QWidget(parent) {}

void RoundedShape::setBrushColor(const QColor& color) {
    if (color == m_brush)
        return;
    m_brush = color;
    update();
}

void RoundedShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel pen on pixel centres inside the widget; e.g. 80x40
    // gives radius 9.75.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(box.width(), box.height()) / 4;
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(m_brush);
    painter.drawRoundedRect(box, radius, radius);
}
