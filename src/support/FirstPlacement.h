#pragma once

#include <QSize>

class QWidget;

// Where a window opens while no placement of it is stored. It opens at its designed size, grown to its size hint
// so that everything it holds is in view (every column of its lists), but never beyond the available area of
// the screen it opens on, its frame included.
QSize FirstWindowSize(const QWidget& window, const QSize& designed);
// Gives the window its first size and centres it over the window `over` (on its screen), or on the available
// area of the window's own screen without one; the window stays inside that screen.
void PlaceFirstTime(QWidget& window, const QSize& designed, const QWidget* over = nullptr);
// Moves the window, and shrinks it where it is larger, as little as brings it, frame included, inside the
// available area of its screen.
void KeepInsideScreen(QWidget& window);
