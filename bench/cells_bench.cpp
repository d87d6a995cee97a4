#include <benchmark/benchmark.h>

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

}  // namespace
