#include "app/cell_space.h"

#include <cstring>

CellSpace Cells{};

void ClearCells() {
  Cells.fill(0);
}

void NextGeneration() {
  constexpr int kRow = kCells;
  constexpr int kColumn = kCells * kCells;
  constexpr int kLane = 16;  // one vector of bytes: layers 1..16 of a row, 2..14 kept
  uint8_t next[kCellCount];
  std::memset(next, 0, sizeof next);
  // The old generation with a margin on both ends, so that a vector running past layer 15 of
  // the last interior row still reads inside the array.
  uint8_t padded[kLane + kCellCount + kLane];
  std::memset(padded, 0, kLane);
  std::memcpy(padded + kLane, Cells.data(), kCellCount);
  std::memset(padded + kLane + kCellCount, 0, kLane);
  const uint8_t* old = padded + kLane;

  for (int column = 2; column <= 14; ++column) {
    for (int row = 2; row <= 14; ++row) {
      const int base = CellIndex(int16_t(column), int16_t(row), 1);
      // The innermost loop runs over the layer with every neighbour read directly at a fixed
      // offset from the cell, so the compiler turns it into one pass of vector code. It
      // computes a whole vector of layers; only the interior layers 2..14 are kept.
      uint8_t result[kLane];
      for (int k = 0; k < kLane; ++k) {
        const int i = base + k;
        uint8_t count = 0;
        for (int dc = -kColumn; dc <= kColumn; dc += kColumn) {
          for (int dr = -kRow; dr <= kRow; dr += kRow) {
            const uint8_t* p = old + i + dc + dr;
            const uint8_t middle = (dc == 0 && dr == 0) ? 0 : p[0];  // the cell itself
            count = uint8_t(count + p[-1] + middle + p[1]);
          }
        }
        const bool alive = old[i] == 1;
        result[k] = uint8_t(alive ? (count == 4 || count == 5) : (count == 5));
      }
      std::memcpy(next + base + 1, result + 1, 13);
    }
  }
  std::memcpy(Cells.data(), next, sizeof next);
}
