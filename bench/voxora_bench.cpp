// Voxora's command loop as a user drives it, headless, each figure beside its reference in the
// same run: clicks on a menu title against clicks elsewhere, one generation of Repeat against
// the step and a plain fill of the grid area, the grid-area clear against that plain fill.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/cell_space.h"
#include "app/command_loop.h"
#include "app/layer_view.h"
#include "frontend/headless.h"
#include "kernel/main_edition.h"
#include "machine/machine.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/save_stack.h"

namespace {

using namespace kernel_main;

pc::Script Script(const std::string& source) {
  std::string error;
  auto script = pc::ParseScript(source, error);
  if (!script) std::abort();
  return *script;
}

// A machine running Voxora's program or a part of it, with the headless front end.
struct VoxoraRun {
  explicit VoxoraRun(const std::string& script)
      : frontend(Script(script)),
        machine(pc::Settings{}, pc::ProgramInfo{"voxora", pc::gfx::Numbering::Main},
                {"voxora", PC_FONT_DIR}) {
    machine.SetFrontend(&frontend);
  }
  pc::HeadlessFrontend frontend;
  pc::Machine machine;
};

enum ClickAt { kOnTitle, kInGrid, kNoClick };
constexpr int kClicks = 20;

// A whole run: the about box closed, kClicks clicks, Quit. A click on "-" at layer 1 holds the
// button on a title for 30 ms of machine time (about 3000 passes of the bar) and changes
// nothing; a click on a dead cell in the grid takes the same machine time, the press handed to
// the layer view; pointer moves instead of clicks give what the rest of the run costs.
void VoxoraClicks(benchmark::State& state) {
  const auto at = ClickAt(state.range(0));
  std::string script = "key Enter\n";
  for (int i = 0; i < kClicks; ++i) {
    if (at == kOnTitle) script += "click left 258 5\n";
    if (at == kInGrid) script += "click left 100 100\n";
    if (at == kNoClick) script += "move 100 100\nmove 101 100\nmove 100 100\n";
  }
  script += "click left 20 5\n";  // Quit
  for (auto _ : state) {
    VoxoraRun run(script);
    if (run.machine.Run(VoxoraMain) != 0) state.SkipWithError("Voxora did not end with Quit");
  }
  state.counters["clicks"] = at == kNoClick ? 0 : kClicks;
}
BENCHMARK(VoxoraClicks)
    ->ArgName("at")
    ->Arg(kOnTitle)
    ->Arg(kInGrid)
    ->Arg(kNoClick)
    ->Unit(benchmark::kMillisecond);

// Repeat in an empty space, as the command runs it: each call runs until the next key of the
// script, 300 ms of machine time later. Every generation fills the grid area once, so the
// shown page's count of drawn frames counts the generations.
void RepeatGeneration(benchmark::State& state) {
  std::string script;
  for (int i = 0; i < 100; ++i) script += "wait 300\nkey x\n";
  VoxoraRun run(script);
  uint64_t generations = 0;
  run.machine.Run([&] {
    StartUp();  // as at the start of a run, without the about box
    ClearCells();
    for (auto _ : state) {
      const uint64_t before = run.machine.gfx->shownVersion();
      RepeatCommand();
      generations += run.machine.gfx->shownVersion() - before;
      state.PauseTiming();
      dos::ReadKey();
      state.ResumeTiming();
    }
  });
  state.counters["generation"] = benchmark::Counter(
      double(generations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(RepeatGeneration)->Iterations(60)->Unit(benchmark::kMillisecond);

// The page rows of the grid area, as a plain fill reaches them.
struct GridRows {
  uint8_t* first = nullptr;
  std::size_t stride = 0, bytes = 0;
  int rows = 0;
  void Fill(uint8_t colour) const {
    for (int y = 0; y < rows; ++y) std::memset(first + std::size_t(y) * stride, colour, bytes);
  }
};
GridRows GridRowsOf(pc::Machine& machine) {
  const CellRect area = GridArea();
  auto& page = machine.gfx->state().pages[0];
  const std::size_t stride = std::size_t(machine.gfx->display().width);
  return {page.data() + std::size_t(area.top) * stride + std::size_t(area.left), stride,
          std::size_t(area.right - area.left + 1), area.bottom - area.top + 1};
}

// The reference of a generation: the step and a plain fill of the grid area's rows.
void RepeatReference(benchmark::State& state) {
  VoxoraRun run("");
  run.machine.Run([&] {
    StartUp();  // as at the start of a run, without the about box
    ClearCells();
    const GridRows grid = GridRowsOf(run.machine);
    for (auto _ : state) {
      NextGeneration();
      grid.Fill(uint8_t(BackdropColour));
      benchmark::ClobberMemory();
    }
  });
}
BENCHMARK(RepeatReference);

// The grid area cleared through the binding and the service, and its reference, the plain fill.
void GridClear(benchmark::State& state) {
  VoxoraRun run("");
  run.machine.Run([&] {
    StartUp();  // as at the start of a run, without the about box
    const CellRect area = GridArea();
    for (auto _ : state) {
      FillRect(area.left, area.top, area.right, area.bottom, BackdropColour);
      benchmark::ClobberMemory();
    }
  });
}
BENCHMARK(GridClear);

void GridClearReference(benchmark::State& state) {
  VoxoraRun run("");
  run.machine.Run([&] {
    StartUp();  // as at the start of a run, without the about box
    const GridRows grid = GridRowsOf(run.machine);
    for (auto _ : state) {
      grid.Fill(uint8_t(BackdropColour));
      benchmark::ClobberMemory();
    }
  });
}
BENCHMARK(GridClearReference);

}  // namespace
