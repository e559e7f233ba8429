#pragma once

#include <QColor>
#include <QFont>

// How one grid cell is drawn; a cell-parameters handler may change any of it.
struct GridCellParams {
    QFont font;
    QColor background;  // invalid: the grid's own (window or alternate row colour, highlight when selected)
    QColor foreground;  // invalid: the grid's own, chosen to be readable on the background
    bool muted = false; // the grid's own text colour drawn halfway to the background, as a placeholder
};
