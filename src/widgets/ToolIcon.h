#pragma once

#include <QIcon>
#include <QStyle>

// A toolbar command's icon from the style's standard images, with a disabled look of its own: the image at a
// third of its strength, so that a disabled command reads as such even when its image is already grey or black
// (the style's own disabled look barely changes those).
QIcon ToolIcon(const QStyle& style, QStyle::StandardPixmap image);

// The same for any image.
QIcon FadedWhenDisabled(const QIcon& icon);
