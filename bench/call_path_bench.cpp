// The whole way of one kernel call, from the program's call of the binding to the raster's
// entry: the full perspective picture's calls made again through the binding's functions, with
// the clip window on one pixel no shape reaches, so nothing is drawn and only the way is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/cell_space.h"
#include "app/layer_view.h"
#include "app/perspective.h"
#include "frontend/headless.h"
#include "kernel/kernel.h"
#include "kernel/main_edition.h"
#include "machine/kernel_functions.h"
#include "machine/machine.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/save_stack.h"

namespace {

using namespace kernel_main;
namespace codes = kernel_functions::main_numbering;

void PerspectiveBindingCallsOnly(benchmark::State& state) {
  pc::Settings settings;
  settings.displayType = 3;
  pc::HeadlessFrontend frontend{{}};
  pc::Machine machine(settings, pc::ProgramInfo{"voxora", pc::gfx::Numbering::Main}, {"voxora"});
  machine.SetFrontend(&frontend);
  std::size_t drawn = 0, replayed = 0;
  machine.Run([&] {
    StartBinding();
    StartSaveStack();
    SetUpColours();
    EnterGraphics();
    ComputeCellSize();
    Cells.fill(1);
    machine.gfx->recordCalls = true;
    DrawPerspective();
    machine.gfx->recordCalls = false;
    const std::vector<pc::gfx::Call> calls = std::move(machine.gfx->calls);
    if (calls.empty()) state.SkipWithError("no calls were recorded");
    EnterGraphics();  // a clear page
    SetClip(0, 0, 0, 0);
    const auto s = [](uint16_t v) { return int16_t(v); };
    for (auto _ : state) {
      for (const pc::gfx::Call& c : calls) {
        const dos::Registers& r = c.regs;
        switch (c.function) {
          case codes::kSetFillPattern:
            SetFillPattern({r.es, r.di});
            break;
          case codes::kFillTriangle:
            FillTriangle(s(r.bx), s(r.cx), s(r.dx), s(r.si), s(r.di), s(r.es), s(r.ds));
            break;
          case codes::kPatternTriangle:
            PatternTriangle(s(r.bx), s(r.cx), s(r.dx), s(r.si), s(r.di), s(r.es), s(r.ds));
            break;
          case codes::kDrawLine:
            DrawLine(s(r.bx), s(r.cx), s(r.dx), s(r.si), s(r.di));
            break;
          case codes::kFillRect:
            FillRect(s(r.bx), s(r.cx), s(r.dx), s(r.si), s(r.di));
            break;
          default:
            continue;  // the clip window stays; the few questions of the picture are left out
        }
        ++replayed;
      }
      benchmark::ClobberMemory();
    }
    const std::vector<uint8_t>& picture = machine.gfx->ShownPixels();
    drawn = std::size_t(
        std::count_if(picture.begin(), picture.end(), [](uint8_t v) { return v != 0; }));
    state.counters["calls"] = double(calls.size());
  });
  if (drawn != 0) state.SkipWithError("the calls drew pixels");
  state.counters["replayed"] =
      benchmark::Counter(double(replayed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(PerspectiveBindingCallsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
