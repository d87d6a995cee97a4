// The automaton's model: 15 x 15 x 15 cells, one byte each (1 alive, 0 dead).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int kCells = 15;
constexpr int kCellCount = kCells * kCells * kCells;

// Cell (column, row, layer), each 1..15, is byte (column-1)*225 + (row-1)*15 + (layer-1): the
// layer varies fastest.
using CellSpace = std::array<uint8_t, kCellCount>;

extern CellSpace Cells;

constexpr int CellIndex(int16_t column, int16_t row, int16_t layer) {
  return (column - 1) * kCells * kCells + (row - 1) * kCells + (layer - 1);
}

// Inline: the grid and the perspective picture read every cell of a layer or of the space.
inline uint8_t GetCell(int16_t column, int16_t row, int16_t layer) {
  return Cells[std::size_t(CellIndex(column, row, layer))];
}
inline void SetCell(int16_t column, int16_t row, int16_t layer, uint8_t value) {
  Cells[std::size_t(CellIndex(column, row, layer))] = value;
}

void ClearCells();
// One synchronous step: a live cell survives with 4 or 5 live neighbours of its 26, a dead one
// is born with exactly 5; the outer shell is always dead afterwards.
void NextGeneration();
