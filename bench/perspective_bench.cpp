// The perspective picture of the cell space on the colour display, drawn through the binding and
// the graphics service as Voxora draws it: every cell alive (3375 cubes) and a random soup.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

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

}  // namespace
