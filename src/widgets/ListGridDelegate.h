#pragma once

#include <QColor>
#include <QStringList>
#include <QStyledItemDelegate>

class QTreeWidget;

// The cells of a checkable list drawn as a grid: each cell as usual, then its right and bottom edges. A row keeps
// two pixels above and below its check box and its letters, so neither touches a grid line. A row's own text
// colour (grey for entries imported before) leaves its check box as every other one: it is no disabled box.
class ListGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Draws the cell's check box again, in the list's colours.
    void paintCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

// The light green of every second row of a checkable list, whatever the theme.
inline const QColor kCheckListOddRowColor(0xCC, 0xFF, 0xCC);

// A read-only report list of whole-row selections with these column titles, drawn as a grid by ListGridDelegate;
// the columns given are right-aligned (their titles here, their cells by the caller). Rows keep the order they
// are added in.
QTreeWidget* CreateCheckList(const QString& objectName, const QStringList& titles, const QList<int>& rightAligned,
                             QWidget* parent);
