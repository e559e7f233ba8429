/*
 * Draws each cell from what the view hands in through two sources: the cell parameters and the
 * category whose marker the cell shows. initStyleOption() turns the parameters into the style
 * option's font and Active-group palette colours. paint() lets the style draw the background and
 * selection with the text removed, then draws the text itself with fixed margins and elision, and
 * the marker last. sizeHint() goes through the same initStyleOption(), so a cell is measured in
 * the font it is drawn in.
 */
#include "widgets/DataGridDelegate.h"

#include "widgets/CategoryMarker.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <utility>

DataGridDelegate::DataGridDelegate(QWidget& view, CellParamsSource cellParamsOf, MarkerSource markerOf)
    : QStyledItemDelegate(&view)
    , m_view(view)
    , m_cellParamsOf(std::move(cellParamsOf))
    , m_markerOf(std::move(markerOf)) {}

// Weighted sum of the channels with green counting most. The default alternate colour
// (204,255,204) gives (60996 + 149685 + 23256) / 1000 = 233, so black; pure blue gives 29, so
// white.
QColor DataGridDelegate::readableTextColor(const QColor& background) {
    const int luminance = (299 * background.red() + 587 * background.green() + 114 * background.blue()) / 1000;
    return luminance >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

// Averages each channel, e.g. black text on a white background gives (127,127,127).
QColor DataGridDelegate::mutedTextColor(const QColor& text, const QColor& background) {
    return QColor((text.red() + background.red()) / 2, (text.green() + background.green()) / 2,
                  (text.blue() + background.blue()) / 2);
}

void DataGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool selected = option->state.testFlag(QStyle::State_Selected);
    // The selection stays in its active colours when the grid loses the focus.
    if (selected)
        option->state |= QStyle::State_Active;

    // The font metrics are replaced as well, because paint() elides and sizeHint() measures with
    // opt.fontMetrics, not with the painter's font.
    const GridCellParams params = m_cellParamsOf(index.row(), index.column(), selected);
    option->font = params.font;
    option->fontMetrics = QFontMetrics(params.font);

    QPalette& palette = option->palette;
    // Only the Active group is changed; paint() reads its colours from that group whatever the
    // focus.
    const QPalette::ColorGroup group = QPalette::Active;
    if (selected) {
        // A cell background of its own replaces the highlight colour in a selected row, and the
        // text on it then becomes black or white.
        if (params.background.isValid())
            palette.setColor(group, QPalette::Highlight, params.background);
        const QColor background = palette.color(group, QPalette::Highlight);
        QColor text = params.foreground;
        if (!text.isValid()) {
            text = params.background.isValid() ? readableTextColor(background)
                                               : palette.color(group, QPalette::HighlightedText);
            if (params.muted)
                text = mutedTextColor(text, background);
        }
        palette.setColor(group, QPalette::HighlightedText, text);
        // Returning here keeps the alternate row colour and the cell's background brush off
        // selected rows.
        return;
    }

    QColor background = params.background;
    // Odd model rows (the second, fourth, …) take the alternate colour only when the parameters
    // give no background.
    if (!background.isValid() && index.row() % 2 == 1)
        background = m_alternateRowColor;
    if (background.isValid())
        option->backgroundBrush = background;
    QColor text = params.foreground;
    if (!text.isValid()) {
        text = background.isValid() ? readableTextColor(background) : palette.color(group, QPalette::Text);
        // Without any background the muted text is mixed with the palette's Base colour, which is
        // what shows behind the cell.
        if (params.muted)
            text = mutedTextColor(text, background.isValid() ? background : palette.color(group, QPalette::Base));
    }
    palette.setColor(group, QPalette::Text, text);
}

void DataGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With the text cleared the style draws only the background, selection and focus; the text is
    // drawn below with the margins and elision this grid's widths are reckoned with.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // The text is drawn here, two pixels from the cell's sides, so a fitted column shows it whole. A category's
    // colour marker takes the cell's right end; the text is elided one pixel before it (a fitted column, text +
    // marker + 4, still shows the whole text).
    const TCategory* markerCategory = m_markerOf(index.row(), index.column());
    const QRect marker = markerCategory ? CategoryMarkerRect(opt.rect) : QRect();
    QRect textRect = opt.rect.adjusted(TextMargin, 0, -TextMargin, 0);
    if (!marker.isEmpty())
        textRect.setRight(std::min(textRect.right(), marker.left() - 2));
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    // Clipping keeps a text that reaches past the cell out of its neighbours.
    painter->setClipRect(opt.rect);
    // A very narrow column leaves textRect with a negative width; it is clamped to 0 so the whole
    // text is elided.
    const QString shown = opt.fontMetrics.elidedText(text, Qt::ElideRight, std::max(0, textRect.width()));
    painter->drawText(textRect, int(opt.displayAlignment | Qt::TextSingleLine), shown);
    painter->restore();

    // The marker is drawn after the painter is restored, with the view's palette rather than the
    // cell's changed one.
    if (markerCategory)
        DrawCategoryMarker(*painter, opt.rect, *markerCategory, m_view.palette());
}

QSize DataGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Width is the text's advance plus two margins, e.g. a 50-pixel text gives 54; height is one
    // line of the cell's font.
    return QSize(opt.fontMetrics.horizontalAdvance(opt.text) + 2 * TextMargin, opt.fontMetrics.height());
}
