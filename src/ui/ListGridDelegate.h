#pragma once

#include <QStyledItemDelegate>

// The cells of a checkable list drawn as a grid: each cell as usual, then its right and bottom edges. A row keeps
// two pixels above and below its check box and its letters, so neither touches a grid line.
class ListGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
