// The application's state for the whole run: the layer shown and edited, the size of one cell
// of the layer grid, and the request to end the program.
#pragma once

#include <cstdint>

constexpr int16_t kFirstLayer = 1;
constexpr int16_t kLastLayer = 15;

extern int16_t CurrentLayer;  // always 1..15; 1 at start
extern bool QuitRequested;    // set by Quit; the command loop ends when it is true
// Pixels of one grid cell, gap included; computed once at start from the character cell.
extern int16_t CellWidth;
extern int16_t CellHeight;
