/*
 * Paints each cell as the base delegate does, then draws its right and bottom grid edges, and pads
 * the row height around the check box or the text.
 */
#include "ui/ListGridDelegate.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

void ListGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    // save and restore keep the pen change from reaching later painting done with the same
    // painter.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    const QRect& cell = option.rect;
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

QSize ListGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int checkBox = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    const int letters = option.fontMetrics.height();
    // With a 13-pixel indicator and a 16-pixel font height, the row is at least 20 pixels high.
    size.setHeight(std::max(size.height(), std::max(checkBox, letters) + 4));
    return size;
}
