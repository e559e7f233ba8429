#pragma once

#include <QStyledItemDelegate>

class DataGrid;

// Draws a grid's cells: the cell parameters (font, colours, muted text), text readable on whichever background
// the cell has, the alternate row colour, and the category colour marker of the `name` column.
class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit DataGridDelegate(DataGrid& grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Black or white, whichever stands out more against the background.
    static QColor readableTextColor(const QColor& background);
    // Halfway between the text colour and the background, as a placeholder is drawn.
    static QColor mutedTextColor(const QColor& text, const QColor& background);
    // The space left of and right of a cell's text.
    static constexpr int TextMargin = 2;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    DataGrid& m_grid;
};
