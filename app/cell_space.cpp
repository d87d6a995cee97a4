#include "app/cell_space.h"

#include <cstring>

CellSpace Cells{};

void ClearCells() {
  Cells.fill(0);
}

namespace {

constexpr int kRow = kCells;
constexpr int kColumn = kCells * kCells;
constexpr int kLane = 16;  // one vector of bytes: layers 1..15 of a row and layer 1 of the next

// Which lanes of a row's vector are interior layers (2..14).
constexpr uint8_t kInterior[kLane] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};

// The next generation of `rows` interior rows of one column from `base`, the index of the
// first one's layer 1. The innermost loop runs over the layer with every neighbour read
// directly at a fixed offset from the cell, so the compiler turns it into one pass of vector
// code; three rows in one pass share the loads of the rows they border. It computes a whole
// vector a row: layers 1..15 and layer 1 of the next row, of which the interior layers 2..14
// are kept and the rest made dead, so that the row goes back as one store of the vector.
template <int rows>
inline void StepRows(const uint8_t* old, uint8_t* next, int base) {
  uint8_t result[rows][kLane];
  for (int k = 0; k < kLane; ++k) {
    for (int n = 0; n < rows; ++n) {
      const int i = base + n * kRow + k;
      uint8_t count = 0;
      for (int dc = -kColumn; dc <= kColumn; dc += kColumn) {
        for (int dr = -kRow; dr <= kRow; dr += kRow) {
          const uint8_t* p = old + i + dc + dr;
          const uint8_t middle = (dc == 0 && dr == 0) ? 0 : p[0];  // the cell itself
          count = uint8_t(count + p[-1] + middle + p[1]);
        }
      }
      // Born with 5, survives with 4 or 5.
      const uint8_t lives = uint8_t((count == 5) | ((count == 4) & (old[i] == 1)));
      result[n][k] = uint8_t(kInterior[k] & lives);
    }
  }
  for (int n = 0; n < rows; ++n) std::memcpy(next + base + n * kRow, result[n], kLane);
}

}  // namespace

void NextGeneration() {
  // The old generation with a margin on both ends, so that a vector running past layer 15 of
  // the last interior row still reads inside the array. The new one is written over Cells.
  uint8_t padded[kLane + kCellCount + kLane];
  std::memset(padded, 0, kLane);
  std::memcpy(padded + kLane, Cells.data(), kCellCount);
  std::memset(padded + kLane + kCellCount, 0, kLane);
  const uint8_t* old = padded + kLane;
  uint8_t* next = Cells.data();

  // The outer shell is dead: columns 1 and 15 here, rows 1 and 15 by a store of zeros each,
  // layers 1 and 15 by the rows' own stores.
  constexpr uint8_t kZeros[kLane] = {};
  std::memset(next, 0, kColumn);
  std::memset(next + (kCells - 1) * kColumn, 0, kColumn);
  for (int column = 2; column <= 14; ++column) {
    // Row 1 and layer 1 of row 2, which row 2's store writes again.
    std::memcpy(next + CellIndex(int16_t(column), 1, 1), kZeros, kLane);
    // Rows 2..13 in threes, then row 14.
    for (int row = 2; row <= 11; row += 3)
      StepRows<3>(old, next, CellIndex(int16_t(column), int16_t(row), 1));
    StepRows<1>(old, next, CellIndex(int16_t(column), 14, 1));
    // Row 15, and layer 1 of the next column's row 1, dead either way.
    std::memcpy(next + CellIndex(int16_t(column), kCells, 1), kZeros, kLane);
  }
}
