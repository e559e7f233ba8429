/*
 * Sizes and centres a window that has no stored placement, and keeps any window within the
 * available area of its screen. Sizes are set as client sizes, but bounding and centring use the
 * outer size, which adds the frame that frameOf measures. PlaceFirstTime sizes the window through
 * FirstWindowSize, centres it, and then lets KeepInsideScreen correct any part that spills past
 * the screen.
 */
#include "support/FirstPlacement.h"

#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// The window frame as the window system draws it, once known; before the window is first mapped, a frame as the
// style draws one (a title bar and thin borders).
QMargins frameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (frame != client)
        return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                        frame.bottom() - client.bottom());
    const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QMargins(border, title + border, border, border);
}

QRect availableArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QSize FirstWindowSize(const QWidget& window, const QSize& designed) {
    const QSize wanted = designed.expandedTo(window.sizeHint());
    const QRect available = availableArea(window);
    // Without a screen there is no area to bound by, so the wanted size stands.
    if (available.isEmpty())
        return wanted;
    // expandedTo comes last, so the minimum size wins even where it exceeds the screen.
    return wanted.boundedTo(available.marginsRemoved(frameOf(window)).size()).expandedTo(window.minimumSize());
}

void PlaceFirstTime(QWidget& window, const QSize& designed, const QWidget* over) {
    if (over && over->screen())
        window.setScreen(over->screen());
    window.resize(FirstWindowSize(window, designed));
    const QRect target = over ? over->frameGeometry() : availableArea(window);
    if (target.isEmpty())
        return;
    // A window's position is that of its frame.
    const QSize outer = window.size().grownBy(frameOf(window));
    // Example: a target at 0,0 of 1920 by 1080 and an outer size of 800 by 600 move the frame to
    // 560,240.
    window.move(target.left() + (target.width() - outer.width()) / 2,
                target.top() + (target.height() - outer.height()) / 2);
    KeepInsideScreen(window);
}

void KeepInsideScreen(QWidget& window) {
    const QRect available = availableArea(window);
    if (available.isEmpty())
        return;
    const QMargins frame = frameOf(window);
    const QSize size = window.size().boundedTo(available.marginsRemoved(frame).size()).expandedTo(window.minimumSize());
    if (size != window.size())
        window.resize(size);
    const QSize outer = size.grownBy(frame);
    // right()+1 is the area's exclusive edge. The max keeps the upper bound of std::clamp from
    // falling below its lower bound, as std::clamp requires. Example: an area from 0 to 1919 and
    // an outer width of 2000 give max(0, -80) = 0, so an oversized window sits at the left edge.
    const QPoint place(
        std::clamp(window.x(), available.left(), std::max(available.left(), available.right() + 1 - outer.width())),
        std::clamp(window.y(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height())));
    if (place != window.pos())
        window.move(place);
}
