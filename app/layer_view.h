// The main screen's view of one layer of the cell space: a 15 x 15 grid below the menu bar, the
// layer's number in a label at the right end of the bar, and editing cells with the mouse.
// All geometry follows the character cell (w x h): the grid's first cell starts at (4w, 2h).
#pragma once

#include <cstdint>

// CellWidth and CellHeight from the character cell: (w x 72) div 15 and (h x 20) div 15.
void ComputeCellSize();

struct CellRect {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
};

// The rectangle of cell (column, row), 1..15 each; one pixel of background to its right and
// below separates it from its neighbours.
CellRect CellRectangle(int16_t column, int16_t row);
// The whole grid with a two-pixel margin of background on every side.
CellRect GridArea();

// "Layer = <n>" in the label area, which is cleared first so a shorter text leaves nothing.
void DrawLayerLabel(int16_t layer);
// The whole grid area: dead cells in the backdrop colour, live ones in colour 0.
void DrawLayerGrid(int16_t layer);
// The right button alone makes the cell under the pointer alive, the left button alone makes it
// dead; only a cell that changes is redrawn. A point in the gap right of or below a cell counts
// as that cell. Points outside the grid, both buttons together and the middle button change
// nothing.
void EditLayerCell(int16_t x, int16_t y, int16_t buttons);
