// The grid's column widths: the starting widths, fitting a column to its texts and money columns that never cut
// an amount.
#include "widgets/DataGrid.h"

#include "model/Money.h"
#include "text/Formats.h"
#include "widgets/CategoryMarker.h"
#include "widgets/DataGridDelegate.h"

#include <QHeaderView>

#include <algorithm>

int DataGrid::minimumWidthOf(int column) const {
    // The starting widths suit a small font; a whole date in the user's locale and a five-figure amount must
    // still fit, so that no figure is cut off before the user fits the column.
    if (!m_dataset || column < 0 || column >= m_dataset->fieldCount())
        return 0;
    switch (m_dataset->field(column).type) {
    case FieldType::Date:
        return fontMetrics().horizontalAdvance(Formats::formatDate(QDate(2000, 12, 28))) + 8;
    case FieldType::Money:
        return fontMetrics().horizontalAdvance(
                   Formats::formatAmount(Money::fromDouble(88888.88), Formats::AmountFormat::Grid)) +
               8;
    default:
        return 0;
    }
}

int DataGrid::markerSize(int column) const {
    return std::max(0, CategoryMarkerSize(QRect(0, 0, columnWidth(column), verticalHeader()->defaultSectionSize())));
}

int DataGrid::cellWidthFor(int textWidth) const {
    // Two pixels either side of the text; the grid line between columns is drawn inside the column's width.
    return textWidth + 2 * DataGridDelegate::TextMargin + (showGrid() ? 1 : 0);
}

int DataGrid::fittedWidth(int column) const {
    if (fieldOfColumn(column).isEmpty())
        return columnWidth(column);
    int textWidth = -1;
    int markerWidth = 0;
    const int rows = model()->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QString text = model()->index(row, column).data(Qt::DisplayRole).toString();
        const QFontMetrics metrics(cellParams(row, column, false).font);
        textWidth = std::max(textWidth, metrics.horizontalAdvance(text));
        if (markerCategory(row, column))
            markerWidth = std::max(markerWidth, markerSize(column));
    }

    const QHeaderView* header = horizontalHeader();
    const QString title = model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // Cells keep two pixels either side of their text; the header keeps its style's margin, so it counts here.
    const int headerMargin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int titleWidth = header->fontMetrics().horizontalAdvance(title) + 2 * std::max(0, headerMargin - 2);
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column)
        titleWidth += style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + 6;
    textWidth = std::max(textWidth, titleWidth);
    return std::max(10, cellWidthFor(textWidth + markerWidth));
}

void DataGrid::fitColumnToContents(int column) {
    m_fitColumn = column;
    if (column < 0)
        return;
    setColumnWidth(column, fittedWidth(column));
}

void DataGrid::titleDoubleClicked(const QPoint& position) {
    const QHeaderView* header = horizontalHeader();
    if (!header->isVisible())
        return;
    const QVector<int> shown = gridColumnsInOrder(true);
    const int under = header->logicalIndexAt(position.x());
    int c = shown.indexOf(under);
    // A double click just right of a column border fits the column left of it, as one on its left side does.
    if (c > 0 && header->logicalIndexAt(position.x() + 7) == under)
        c = c - 1;
    fitColumnToContents(c < 0 ? -1 : shown.at(c));
}

int DataGrid::amountWidth(int column) const {
    // The widest amount is the largest or the most negative one: only those two are formatted and measured, so
    // that a list of any length is measured whole, not only the rows in view.
    int largest = -1;
    int smallest = -1;
    Money high;
    Money low;
    const int rows = m_dataset->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QVariant value = m_dataset->value(row, column);
        if (!value.canConvert<Money>() || value.isNull())
            continue;
        const Money amount = value.value<Money>();
        if (largest < 0 || high < amount) {
            high = amount;
            largest = row;
        }
        if (smallest < 0 || amount < low) {
            low = amount;
            smallest = row;
        }
    }
    int textWidth = 0;
    for (int row : {largest, smallest}) {
        if (row < 0)
            continue;
        const QFontMetrics metrics(cellParams(row, column, false).font);
        textWidth = std::max(textWidth, metrics.horizontalAdvance(m_dataset->displayText(row, column)));
    }
    return cellWidthFor(textWidth);
}

void DataGrid::widenAmountColumns() {
    if (!m_dataset)
        return;
    for (int column : gridColumnsInOrder(true)) {
        if (m_dataset->field(column).type != FieldType::Money)
            continue;
        const int needed = amountWidth(column);
        if (columnWidth(column) < needed)
            setColumnWidth(column, needed);
    }
}
