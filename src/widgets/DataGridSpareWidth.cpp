// The width the columns leave in the grid goes to its text columns, so that a wider window shows more of the
// categories and notes rather than a wide last column of figures.
#include "widgets/DataGrid.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

QVector<int> DataGrid::spareWidthColumns() const {
    const QVector<int> shown = gridColumnsInOrder(true);
    QVector<int> text;
    for (int column : shown) {
        if (m_dataset && m_dataset->field(column).type == FieldType::Text)
            text.append(column);
    }
    if (text.isEmpty() && !shown.isEmpty())
        text.append(shown.last());
    return text;
}

int DataGrid::ownWidthOf(int column) const {
    const auto it = m_spareWidth.constFind(column);
    return it == m_spareWidth.constEnd() ? columnWidth(column) : it->own;
}

int DataGrid::storedWidthOf(int column) const {
    return isColumnHidden(column) ? -1 : ownWidthOf(column);
}

QSize DataGrid::sizeHint() const {
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    for (int column : gridColumnsInOrder(true))
        width += ownWidthOf(column);
    return QSize(width, QTableView::sizeHint().height());
}

void DataGrid::fillWidth() {
    if (m_filling)
        return;
    const QScopedValueRollback<bool> filling(m_filling, true);
    const QVector<int> sharing = spareWidthColumns();
    // A column that no longer shares (hidden, or no longer last) gets its own width back, a hidden one for when
    // it is shown again; one that starts to share keeps its width as its own.
    for (auto it = m_spareWidth.begin(); it != m_spareWidth.end();) {
        if (sharing.contains(it.key())) {
            ++it;
            continue;
        }
        if (it.key() < model()->columnCount())
            setColumnWidth(it.key(), it->own);
        it = m_spareWidth.erase(it);
    }
    for (int column : sharing) {
        if (!m_spareWidth.contains(column))
            m_spareWidth.insert(column, SpareWidthShare{columnWidth(column), 0});
    }

    int taken = 0;
    int shares = 0;
    for (int column : gridColumnsInOrder(true)) {
        const auto it = m_spareWidth.constFind(column);
        taken += it == m_spareWidth.constEnd() ? columnWidth(column) : it->own;
        if (it != m_spareWidth.constEnd())
            shares += it->share;
    }
    const int spare = std::max(0, viewport()->width() - taken);
    spreadSpareWidth(sharing, spare - shares);
    for (int column : sharing) {
        const SpareWidthShare& width = m_spareWidth[column];
        if (columnWidth(column) != width.own + width.share)
            setColumnWidth(column, width.own + width.share);
    }
}

int DataGrid::spreadSpareWidth(const QVector<int>& columns, int change) {
    while (change != 0) {
        QVector<int> open;
        for (int column : columns) {
            if (change > 0 || m_spareWidth[column].share > 0)
                open.append(column);
        }
        if (open.isEmpty())
            break;
        int step = change / int(open.size());
        if (step == 0)
            step = change > 0 ? 1 : -1;
        for (int column : open) {
            if (change == 0)
                break;
            SpareWidthShare& width = m_spareWidth[column];
            const int moved = change > 0 ? std::min(step, change) : std::max({step, change, -width.share});
            width.share += moved;
            change -= moved;
        }
    }
    return change;
}

void DataGrid::sectionWidthChanged(int column, int newWidth) {
    if (m_filling)
        return;
    if (newWidth == 0) {
        // The header is hiding the column and marks it hidden only after this: the width is shared out after.
        QMetaObject::invokeMethod(
            this, [this] { fillWidth(); }, Qt::QueuedConnection);
        return;
    }
    const auto it = m_spareWidth.find(column);
    if (it != m_spareWidth.end() && !isColumnHidden(column)) {
        if (m_titleButtonDown) {
            spareColumnDragged(column, newWidth);
        } else {
            // Set by the program (starting widths, a stored layout, fitting): that is the column's own width.
            it->own = newWidth;
            it->share = 0;
        }
    }
    fillWidth();
}

void DataGrid::spareColumnDragged(int column, int newWidth) {
    QVector<int> others;
    for (int sharing : spareWidthColumns()) {
        if (sharing != column && m_spareWidth.contains(sharing))
            others.append(sharing);
    }
    SpareWidthShare& dragged = m_spareWidth[column];
    const int change = newWidth - (dragged.own + dragged.share);
    if (change > 0) {
        // Wider: the column's own width grows, so that it is kept; the others give from their shares, and beyond
        // them the grid scrolls.
        dragged.own += change;
        spreadSpareWidth(others, -change);
    } else {
        // Narrower: first the column's share, then its own width; the others take what it leaves.
        const int fromShare = std::min(dragged.share, -change);
        dragged.share -= fromShare;
        dragged.own += change + fromShare;
        spreadSpareWidth(others, -change);
    }
}

void DataGrid::updateGeometries() {
    QTableView::updateGeometries();
    fillWidth();
}
