// The perspective picture of the cell space on the colour display, drawn through the binding and
// the graphics service as Voxora draws it: every cell alive (3375 cubes) and a random soup.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "app/app_state.h"
#include "app/cell_space.h"
#include "app/layer_view.h"
#include "app/perspective.h"
#include "frontend/headless.h"
#include "kernel/main_edition.h"
#include "machine/machine.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/save_stack.h"

namespace {

using namespace kernel_main;

enum Shape { kFull, kSoup };

void DrawPerspectiveBench(benchmark::State& state) {
  pc::Settings settings;
  settings.displayType = int(state.range(0));
  pc::HeadlessFrontend frontend({});
  pc::Machine machine(settings, pc::ProgramInfo{"voxora", pc::gfx::Numbering::Main}, {"voxora"});
  machine.SetFrontend(&frontend);
  int cubes = 0;
  machine.Run([&] {
    StartBinding();
    StartSaveStack();
    SetUpColours();
    EnterGraphics();
    ComputeCellSize();
    ClearCells();
    if (state.range(1) == kFull) {
      Cells.fill(1);
    } else {
      std::mt19937 random(7);
      for (auto& cell : Cells) cell = random() % 100 < 30 ? 1 : 0;
    }
    for (uint8_t cell : Cells) cubes += cell;
    for (auto _ : state) {
      DrawPerspective();
      // The service keeps a record of every call for tests; it must not grow without end here.
      machine.gfx->calls.clear();
      benchmark::ClobberMemory();
    }
  });
  state.counters["cubes"] = cubes;
  state.counters["cubes/s"] =
      benchmark::Counter(double(cubes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(DrawPerspectiveBench)
    ->ArgNames({"type", "soup"})
    ->Args({3, kFull})
    ->Args({3, kSoup})
    ->Args({1, kFull})
    ->Unit(benchmark::kMillisecond);

// The triangles of the full picture alone, corners computed beforehand: the share of the
// picture's time that the service's triangle fill takes.
void PerspectiveTrianglesBench(benchmark::State& state) {
  pc::Settings settings;
  settings.displayType = 3;
  pc::HeadlessFrontend frontend({});
  pc::Machine machine(settings, pc::ProgramInfo{"voxora", pc::gfx::Numbering::Main}, {"voxora"});
  machine.SetFrontend(&frontend);
  machine.Run([&] {
    StartBinding();
    SetUpColours();
    EnterGraphics();
    ComputeCellSize();
    const CellRect area = GridArea();
    SetClip(area.left, area.top, area.right, area.bottom);
    const PerspectiveScreen screen = CurrentPerspectiveScreen();
    std::vector<std::array<ScreenPoint, 7>> cubes;
    for (int16_t layer = kCells; layer >= 1; --layer)
      for (int16_t row = 1; row <= kCells; ++row)
        for (int16_t column = kCells; column >= 1; --column)
          cubes.push_back(CubeCorners(kCellPitch * (column - 1) - kFirstCellOffset,
                                      kCellPitch * (row - 1) - kFirstCellOffset,
                                      kCellPitch * (layer - 1) - kFirstCellOffset, kCubeEdge,
                                      kCubeEdge, kCubeEdge, screen));
    const auto fill = [](ScreenPoint a, ScreenPoint b, ScreenPoint c, int16_t colour) {
      FillTriangle(a.x, a.y, b.x, b.y, c.x, c.y, colour);
    };
    for (auto _ : state) {
      for (const auto& [p0, p1, p2, p3, p4, p5, p6] : cubes) {
        fill(p2, p3, p1, 15);
        fill(p2, p0, p1, 15);
        fill(p2, p3, p6, 5);
        fill(p2, p5, p6, 5);
        fill(p2, p5, p4, 0);
        fill(p2, p0, p4, 0);
      }
      machine.gfx->calls.clear();
      benchmark::ClobberMemory();
    }
    state.counters["triangles"] = double(6 * cubes.size());
  });
}
BENCHMARK(PerspectiveTrianglesBench)->Unit(benchmark::kMillisecond);

}  // namespace
