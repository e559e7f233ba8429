/*
 * Gives icons a disabled state of their own: FadedWhenDisabled renders the source at each listed
 * size and adds it beside a copy painted at reduced opacity on a transparent pixmap, and ToolIcon
 * does the same for a style's standard image.
 */
#include "widgets/ToolIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr qreal kDisabledOpacity = 0.3;

QPixmap faded(const QPixmap& pixmap) {
    QPixmap result(pixmap.size());
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setOpacity(kDisabledOpacity);
    painter.drawPixmap(0, 0, pixmap);
    return result;
}

} // namespace

QIcon FadedWhenDisabled(const QIcon& icon) {
    QIcon result;
    // The toolbars' 16-pixel size and its double for high-density screens.
    for (const int size : {16, 32}) {
        const QPixmap normal = icon.pixmap(QSize(size, size), 1.0, QIcon::Normal);
        // A size the source cannot give is skipped, and an icon with no images yields an empty
        // one.
        if (normal.isNull())
            continue;
        result.addPixmap(normal, QIcon::Normal);
        result.addPixmap(faded(normal), QIcon::Disabled);
    }
    return result;
}

QIcon ToolIcon(const QStyle& style, QStyle::StandardPixmap image) {
    return FadedWhenDisabled(style.standardIcon(image));
}
