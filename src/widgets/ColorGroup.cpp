/*
 * Paints a grid of colour squares on a button-coloured background and keeps one selected index,
 * emitting selectionChanged when it changes. The widget's current size is split evenly into cells;
 * each fixed-size square is centred in its cell, and a click anywhere in a cell selects it.
 */
#include "widgets/ColorGroup.h"

#include "text/ColorText.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

ColorGroup::ColorGroup(int columns, int squareSize, QWidget* parent)
    : QWidget(parent)
    , m_columns(columns)
    , m_squareSize(squareSize) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void ColorGroup::addColor(quint32 color) {
    m_colors.append(color);
    update();
}

void ColorGroup::setSelectedIndex(int index) {
    // Out-of-range indexes and the current one are ignored, so the signal fires only on a real
    // change; -1 clears the selection.
    if (index < -1 || index >= colorCount() || index == m_selected)
        return;
    m_selected = index;
    update();
    Q_EMIT selectionChanged();
}

int ColorGroup::rowCount() const {
    // Rounds up: 10 colours in 4 columns make 3 rows.
    return (colorCount() + m_columns - 1) / m_columns;
}

QRect ColorGroup::cellRect(int index) const {
    // At least one row, so the division below never divides by zero.
    const int rows = std::max(1, rowCount());
    const int column = index % m_columns;
    const int row = index / m_columns;
    // Integer edges spread the remainder: width 100 in 3 columns gives cells at 0, 33 and 66, with
    // widths 33, 33 and 34.
    const int left = column * width() / m_columns;
    const int top = row * height() / rows;
    return QRect(left, top, (column + 1) * width() / m_columns - left, (row + 1) * height() / rows - top);
}

QRect ColorGroup::squareRect(int index) const {
    QRect square(0, 0, m_squareSize, m_squareSize);
    square.moveCenter(cellRect(index).center());
    return square;
}

void ColorGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int index = 0; index < colorCount(); ++index) {
        // System colours are resolved against a white window and black text, not against the
        // widget's palette.
        const Rgb rgb = ColorToRgb(m_colors.at(index), Rgb{255, 255, 255}, Rgb{0, 0, 0});
        const QRect square = squareRect(index);
        if (index == m_selected) {
            // The chosen square stands in a frame of the text colour, two pixels off.
            painter.setPen(QPen(palette().color(QPalette::ButtonText), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(square.adjusted(-3, -3, 2, 2));
        }
        painter.setPen(palette().color(QPalette::Dark));
        painter.setBrush(QColor(rgb.r, rgb.g, rgb.b));
        // The outline adds a pixel, so the rect shrinks by one to keep the square at m_squareSize.
        painter.drawRect(square.adjusted(0, 0, -1, -1));
    }
}

void ColorGroup::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    // Hit testing uses whole cells, not just the squares.
    for (int index = 0; index < colorCount(); ++index) {
        if (cellRect(index).contains(at)) {
            setSelectedIndex(index);
            return;
        }
    }
}
