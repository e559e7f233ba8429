#pragma once

#include "widgets/GridCellParams.h"

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>

class TCategory;

// Draws a grid's cells: the cell parameters (font, colours, muted text), text readable on whichever background
// the cell has, the alternate row colour, and a category's colour marker at a cell's right end. The view says
// what each cell shows through the two sources it hands in; the delegate knows no more of it than a widget.
class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // How the cell at a model row and column is drawn, its row selected or not.
    using CellParamsSource = std::function<GridCellParams(int row, int column, bool selected)>;
    // The category whose colour marker the cell shows; null for none.
    using MarkerSource = std::function<const TCategory*(int row, int column)>;

    DataGridDelegate(QWidget& view, CellParamsSource cellParamsOf, MarkerSource markerOf);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The colour of every second row whose cell has no background of its own.
    QColor alternateRowColor() const { return m_alternateRowColor; }
    void setAlternateRowColor(const QColor& color) { m_alternateRowColor = color; }

    // Black or white, whichever stands out more against the background.
    static QColor readableTextColor(const QColor& background);
    // Halfway between the text colour and the background, as a placeholder is drawn.
    static QColor mutedTextColor(const QColor& text, const QColor& background);
    // The space left of and right of a cell's text.
    static constexpr int TextMargin = 2;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QWidget& m_view;
    CellParamsSource m_cellParamsOf;
    MarkerSource m_markerOf;
    QColor m_alternateRowColor{204, 255, 204};
};
