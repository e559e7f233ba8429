#pragma once

#include <QRect>

class QAction;
class QPainter;
class QPalette;
class TCategory;

// The small rounded swatch that shows a category's colours at the right end of a cell or list item.

// Only categories whose colours differ from the window's defaults get a marker.
bool CategoryHasMarker(const TCategory& category);

// The side of the square marker for a cell: the smaller of width - 2 and height - 2 (0 or less: no room).
int CategoryMarkerSize(const QRect& cell);

// The marker's square, flush with the cell's right edge less one pixel and one pixel below its top.
QRect CategoryMarkerRect(const QRect& cell);

// Fills the marker with the category's background colour and outlines it with its text colour; system colours
// are taken from the palette's window (Base) and window-text (Text) colours.
void DrawCategoryMarker(QPainter& painter, const QRect& cell, const TCategory& category, const QPalette& palette);

// Gives the menu item the category's swatch as a 16 x 16 image; nothing for a category in the default colours.
void SetMenuSwatch(QAction* item, const TCategory* category, const QPalette& palette);
