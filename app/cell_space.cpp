#include "app/cell_space.h"

#include <cstring>

CellSpace Cells{};

uint8_t GetCell(int16_t column, int16_t row, int16_t layer) {
  return Cells[CellIndex(column, row, layer)];
}

void SetCell(int16_t column, int16_t row, int16_t layer, uint8_t value) {
  Cells[CellIndex(column, row, layer)] = value;
}

void ClearCells() { Cells.fill(0); }

void NextGeneration() {
  constexpr int kRow = kCells;
  constexpr int kColumn = kCells * kCells;
  uint8_t next[kCellCount];
  std::memset(next, 0, sizeof next);
  const uint8_t* old = Cells.data();

  for (int column = 2; column <= 14; ++column) {
    for (int row = 2; row <= 14; ++row) {
      const int base = CellIndex(int16_t(column), int16_t(row), 1);
      // The innermost loop runs over the layer with every neighbour read directly; all reads
      // are at fixed offsets from the cell, so the compiler turns it into vector code.
      for (int layer = 1; layer <= 13; ++layer) {
        const int i = base + layer;
        uint8_t count = 0;
        for (int dc = -kColumn; dc <= kColumn; dc += kColumn) {
          for (int dr = -kRow; dr <= kRow; dr += kRow) {
            const uint8_t* p = old + i + dc + dr;
            const uint8_t middle = (dc == 0 && dr == 0) ? 0 : p[0];  // the cell itself
            count = uint8_t(count + p[-1] + middle + p[1]);
          }
        }
        const bool alive = old[i] == 1;
        next[i] = uint8_t(alive ? (count == 4 || count == 5) : (count == 5));
      }
    }
  }
  std::memcpy(Cells.data(), next, sizeof next);
}
