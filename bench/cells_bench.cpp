#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "app/cell_space.h"

namespace {

void Soup(double density) {
  std::mt19937 rng(42);
  std::bernoulli_distribution alive(density);
  for (auto& cell : Cells) cell = alive(rng) ? 1 : 0;
}

void BM_NextGenerationSoup(benchmark::State& state) {
  Soup(0.3);
  const CellSpace start = Cells;
  // Each step starts from the same soup; the copy costs a few nanoseconds of the figure.
  for (auto _ : state) {
    Cells = start;
    NextGeneration();
    benchmark::DoNotOptimize(Cells.data());
  }
}
BENCHMARK(BM_NextGenerationSoup);

void BM_NextGenerationEmpty(benchmark::State& state) {
  ClearCells();
  for (auto _ : state) {
    NextGeneration();
    benchmark::DoNotOptimize(Cells.data());
  }
}
BENCHMARK(BM_NextGenerationEmpty);

// The step's reference: the step as it was before each row went back as one store, kept here
// to time the two in one run. Each row's vector of 16 layers is computed alone and its 13
// interior layers copied into a cleared new generation, which is then copied back.
void EarlierStep(CellSpace& cells) {
  constexpr int kRow = kCells;
  constexpr int kColumn = kCells * kCells;
  constexpr int kLane = 16;
  uint8_t next[kCellCount];
  std::memset(next, 0, sizeof next);
  uint8_t padded[kLane + kCellCount + kLane];
  std::memset(padded, 0, kLane);
  std::memcpy(padded + kLane, cells.data(), kCellCount);
  std::memset(padded + kLane + kCellCount, 0, kLane);
  const uint8_t* old = padded + kLane;
  for (int column = 2; column <= 14; ++column) {
    for (int row = 2; row <= 14; ++row) {
      const int base = CellIndex(int16_t(column), int16_t(row), 1);
      uint8_t result[kLane];
      for (int k = 0; k < kLane; ++k) {
        const int i = base + k;
        uint8_t count = 0;
        for (int dc = -kColumn; dc <= kColumn; dc += kColumn) {
          for (int dr = -kRow; dr <= kRow; dr += kRow) {
            const uint8_t* p = old + i + dc + dr;
            const uint8_t middle = (dc == 0 && dr == 0) ? 0 : p[0];
            count = uint8_t(count + p[-1] + middle + p[1]);
          }
        }
        const bool alive = old[i] == 1;
        result[k] = uint8_t(alive ? (count == 4 || count == 5) : (count == 5));
      }
      std::memcpy(next + base + 1, result + 1, 13);
    }
  }
  std::memcpy(cells.data(), next, sizeof next);
}

void BM_NextGenerationEarlier(benchmark::State& state) {
  Soup(0.3);
  const CellSpace start = Cells;
  CellSpace cells{};
  for (auto _ : state) {
    cells = start;
    EarlierStep(cells);
    benchmark::DoNotOptimize(cells.data());
  }
  // Timed against the step it must equal: the same soup one step on.
  NextGeneration();
  if (cells != Cells) state.SkipWithError("the earlier step differs from NextGeneration");
}
BENCHMARK(BM_NextGenerationEarlier);

}  // namespace
