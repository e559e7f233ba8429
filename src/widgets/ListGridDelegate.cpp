/*
 * Paints each cell in the base style, then redraws its check box when the row has its own text
 * colour, then draws the cell's right and bottom grid lines in the palette's Mid colour. sizeHint
 * enlarges rows so the box and the letters clear those lines. CreateCheckList builds a flat,
 * single-row-selection QTreeWidget that uses this delegate.
 */
#include "widgets/ListGridDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>

void ListGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    // Only rows that set their own foreground get the check box redrawn; other rows keep the base
    // drawing.
    if (index.data(Qt::ForegroundRole).isValid())
        paintCheckBox(painter, option, index);
    // save/restore keeps the pen change from reaching later painting.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    const QRect& cell = option.rect;
    // Only the right and bottom edges are drawn; the neighbours' edges supply the left and top, so
    // each line is drawn once.
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

void ListGridDelegate::paintCheckBox(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    // initStyleOption fills checkState and features from the index, which the incoming option
    // lacks.
    initStyleOption(&cell, index);
    if (!cell.features.testFlag(QStyleOptionViewItem::HasCheckIndicator))
        return;
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // Where and how the style draws an item's check box, with the list's colours instead of the row's.
    QStyleOptionViewItem box = cell;
    // The view's palette replaces the one initStyleOption adjusted from the row's foreground role.
    box.palette = option.palette;
    box.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, widget);
    // Without focus, no focus frame is drawn around the box.
    box.state &= ~QStyle::State_HasFocus;
    box.state |= cell.checkState == Qt::Checked            ? QStyle::State_On
                 : cell.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                           : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

QSize ListGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int checkBox = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    const int letters = option.fontMetrics.height();
    // e.g. indicator 13 and font height 16 give 16 + 4 = 20, two pixels each side; never lower
    // than the base hint.
    size.setHeight(std::max(size.height(), std::max(checkBox, letters) + 4));
    return size;
}

QTreeWidget* CreateCheckList(const QString& objectName, const QStringList& titles, const QList<int>& rightAligned,
                             QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setColumnCount(int(titles.size()));
    list->setHeaderLabels(titles);
    // Only the header titles are aligned here; cells are aligned by the caller.
    for (int column : rightAligned)
        list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    list->header()->setSectionsMovable(false);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting off, rows keep their insertion order.
    list->setSortingEnabled(false);
    // The delegate is parented to the list and deleted with it.
    list->setItemDelegate(new ListGridDelegate(list));
    return list;
}
