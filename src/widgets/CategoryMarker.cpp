#include "widgets/CategoryMarker.h"

#include "model/Colors.h"
#include "model/Records.h"
#include "text/ColorText.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QPalette>

#include <algorithm>

namespace {

Rgb toRgb(const QColor& color) {
    return Rgb{color.red(), color.green(), color.blue()};
}

QColor drawnColor(quint32 color, const QPalette& palette) {
    const Rgb rgb = ColorToRgb(color, toRgb(palette.color(QPalette::Base)), toRgb(palette.color(QPalette::Text)));
    return QColor(rgb.r, rgb.g, rgb.b);
}

} // namespace

bool CategoryHasMarker(const TCategory& category) {
    return category.color != clWindowText || category.backcolor != clWindow;
}

int CategoryMarkerSize(const QRect& cell) {
    return std::min(cell.width() - 2, cell.height() - 2);
}

QRect CategoryMarkerRect(const QRect& cell) {
    const int s = CategoryMarkerSize(cell);
    if (s <= 0)
        return QRect();
    // From (right - 1 - s, top + 1) to (right - 1, bottom - 1), right and bottom exclusive.
    const int right = cell.x() + cell.width();
    return QRect(right - 1 - s, cell.y() + 1, s, cell.height() - 2);
}

void DrawCategoryMarker(QPainter& painter, const QRect& cell, const TCategory& category, const QPalette& palette) {
    const QRect rect = CategoryMarkerRect(cell);
    if (rect.isEmpty())
        return;
    const int s = CategoryMarkerSize(cell);
    const int corner = std::clamp(s / 3, 1, 4); // the corner's ellipse size; its radius is half of it
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(drawnColor(category.color, palette), 1));
    painter.setBrush(drawnColor(category.backcolor, palette));
    // A one-pixel outline around a rect covers one pixel more; keep it within the marker's square.
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), corner / 2.0, corner / 2.0);
    painter.restore();
}

void SetMenuSwatch(QAction* item, const TCategory* category, const QPalette& palette) {
    if (!category || !CategoryHasMarker(*category))
        return;
    QPixmap swatch(16, 16);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    // The marker rule draws into a cell: one pixel of the cell's border on each side is left out.
    DrawCategoryMarker(painter, QRect(-1, -1, 18, 18), *category, palette);
    painter.end();
    item->setIcon(QIcon(swatch));
}
