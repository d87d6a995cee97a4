/*
 * Tests a pixel against ordered corners; swapped corners match no point.
 */
#include "toolkit/point_in_rect.h"

bool PointInRect(int16_t x, int16_t y, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  return left <= x && x <= right && top <= y && y <= bottom;
}
