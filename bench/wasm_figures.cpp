// The figures that compare the browser edition's code with the native code: the same loops,
// built natively (build-release/bin/wasm_figures) and for node (build-web/wasm/node/
// wasm_figures.js); bench/web_figures.sh runs both. No benchmark library: the web build has
// none.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "app/app_state.h"
#include "app/cell_space.h"
#include "app/layer_view.h"
#include "app/perspective.h"
#include "bench/picture_setup.h"
#include "frontend/headless.h"
#include "kernel/kernel.h"
#include "kernel/main_edition.h"
#include "machine/dos.h"
#include "machine/kernel_functions.h"
#include "machine/machine.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/save_stack.h"

namespace {

using Clock = std::chrono::steady_clock;

// The median of `rounds` timings of `per` calls of `f`, in microseconds a call.
template <typename F>
double MedianUs(int rounds, int per, F&& f) {
  std::vector<double> us;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    for (int i = 0; i < per; ++i) f();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / per);
  }
  std::sort(us.begin(), us.end());
  return us[us.size() / 2];
}

// The picture's recorded calls handed to the kernel's interrupt again, but for the clip
// window's, which stays on a pixel no shape reaches: what the calls' way costs. A function of
// its own with nothing to clean up, so that the browser build calls the interrupt directly
// rather than through its exception wrapper.
[[gnu::noinline]] void ReplayDrawingNothing(const std::vector<pc::gfx::Call>& calls) {
  for (const pc::gfx::Call& c : calls) {
    if (c.function == kernel_functions::main_numbering::kSetClip) continue;
    dos::Registers r = c.regs;
    dos::Intr(kernel::kKernelVector, r);
  }
}

}  // namespace

int main() {
  std::mt19937 rng(42);
  std::bernoulli_distribution alive(0.3);
  for (auto& cell : Cells) cell = alive(rng) ? 1 : 0;
  const CellSpace soup = Cells;
  const double generation = MedianUs(15, 2000, [&] {
    Cells = soup;
    NextGeneration();
  });
  std::printf("generation_us %.3f\n", generation);

  pc::Settings settings;
  pc::HeadlessFrontend frontend({});
  pc::Machine machine(settings, pc::ProgramInfo{"voxora", pc::gfx::Numbering::Main}, {"voxora"});
  machine.SetFrontend(&frontend);
  machine.gfx->recordCalls = false;
  double perspective = 0, callsOnly = 0;
  machine.Run([&] {
    using namespace kernel_main;
    ReadyForPicture();
    Cells.fill(1);
    perspective = MedianUs(15, 5, [] { DrawPerspective(); });
    machine.gfx->recordCalls = true;
    DrawPerspective();
    machine.gfx->recordCalls = false;
    const std::vector<pc::gfx::Call> calls = std::move(machine.gfx->calls);
    EnterGraphics();
    SetClip(0, 0, 0, 0);
    callsOnly = MedianUs(15, 5, [&] { ReplayDrawingNothing(calls); });
  });
  std::printf("perspective_full_ms %.3f\ncalls_only_ms %.3f\n", perspective / 1000,
              callsOnly / 1000);
  return 0;
}
