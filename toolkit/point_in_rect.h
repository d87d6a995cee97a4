// The one hit test of the toolkit: menu titles and entries, dialog items and scroll bar parts all
// ask whether a pixel lies in a rectangle given by two corners, both included.
#pragma once

#include <cstdint>

// True when left <= x <= right and top <= y <= bottom.
bool PointInRect(int16_t x, int16_t y, int16_t left, int16_t top, int16_t right, int16_t bottom);
