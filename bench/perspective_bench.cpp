// The perspective picture of the cell space on the colour display, drawn through the binding and
// the graphics service as Voxora draws it: every cell alive (3375 cubes) and a random soup.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "app/app_state.h"
#include "app/cell_space.h"
#include "app/layer_view.h"
#include "app/perspective.h"
#include "bench/picture_setup.h"
#include "bench/tuned_raster.h"
#include "frontend/headless.h"
#include "kernel/kernel.h"
#include "kernel/main_edition.h"
#include "machine/gfx/raster.h"
#include "machine/kernel_functions.h"
#include "machine/machine.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/save_stack.h"

namespace {

using namespace kernel_main;

enum Shape { kFull, kSoup };

// Voxora's machine on a display type, headless, for one benchmark.
struct BenchPc {
  explicit BenchPc(int displayType)
      : machine(SettingsFor(displayType), pc::ProgramInfo{"voxora", pc::gfx::Numbering::Main},
                {"voxora"}) {
    machine.SetFrontend(&frontend);
  }
  static pc::Settings SettingsFor(int displayType) {
    pc::Settings settings;
    settings.displayType = displayType;
    return settings;
  }
  pc::HeadlessFrontend frontend{{}};
  pc::Machine machine;
};

// Inside a run: graphics on, every cell alive, and the calls of one full picture as the service
// received them.
std::vector<pc::gfx::Call> RecordFullPicture(pc::Machine& machine) {
  ReadyForPicture();
  Cells.fill(1);
  machine.gfx->recordCalls = true;
  machine.gfx->calls.clear();
  DrawPerspective();
  machine.gfx->recordCalls = false;
  return std::move(machine.gfx->calls);
}

void DrawPerspectiveBench(benchmark::State& state) {
  BenchPc bench(int(state.range(0)));
  pc::Machine& machine = bench.machine;
  int cubes = 0;
  machine.Run([&] {
    ReadyForPicture();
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
  BenchPc bench(3);
  pc::Machine& machine = bench.machine;
  machine.Run([&] {
    ReadyForPicture();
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
      benchmark::ClobberMemory();
    }
    state.counters["triangles"] = double(6 * cubes.size());
  });
}
BENCHMARK(PerspectiveTrianglesBench)->Unit(benchmark::kMillisecond);

// The reference for the picture: a plain rasterizer, written the ordinary way (edges walked in
// 16.16 fixed point, spans filled with memset, Bresenham lines with a clip test per pixel),
// drawing the calls the full picture makes, recorded once. Its pixels on the triangles' edges
// differ from the service's; the work is the same.
struct PlainRaster {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;

  PlainRaster(int w, int h) : pixels(std::size_t(w) * std::size_t(h)), width(w), height(h) {
    SetClip(0, 0, w - 1, h - 1);
  }
  void SetClip(int x1, int y1, int x2, int y2) {
    clipLeft = std::max(std::min(x1, x2), 0);
    clipTop = std::max(std::min(y1, y2), 0);
    clipRight = std::min(std::max(x1, x2), width - 1);
    clipBottom = std::min(std::max(y1, y2), height - 1);
  }
  void Span(int y, int x1, int x2, uint8_t colour) {
    if (y < clipTop || y > clipBottom) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, clipLeft);
    x2 = std::min(x2, clipRight);
    if (x1 <= x2)
      std::memset(&pixels[std::size_t(y) * std::size_t(width) + std::size_t(x1)], colour,
                  std::size_t(x2 - x1 + 1));
  }
  void Rect(int x1, int y1, int x2, int y2, uint8_t colour) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) Span(y, x1, x2, colour);
  }
  void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint8_t colour) {
    if (y1 < y0) std::swap(x0, x1), std::swap(y0, y1);
    if (y2 < y1) std::swap(x1, x2), std::swap(y1, y2);
    if (y1 < y0) std::swap(x0, x1), std::swap(y0, y1);
    if (y0 == y2) return Span(y0, std::min({x0, x1, x2}), std::max({x0, x1, x2}), colour);
    const auto slope = [](int xa, int ya, int xb, int yb) {
      return yb == ya ? 0 : ((xb - xa) * 65536) / (yb - ya);
    };
    const int longStep = slope(x0, y0, x2, y2);
    int longX = x0 * 65536 + 32768;
    int shortStep = slope(x0, y0, x1, y1), shortX = x0 * 65536 + 32768;
    for (int y = y0; y <= y2; ++y) {
      if (y == y1) shortStep = slope(x1, y1, x2, y2), shortX = x1 * 65536 + 32768;
      Span(y, longX >> 16, shortX >> 16, colour);
      longX += longStep;
      shortX += shortStep;
    }
  }
  void Line(int x0, int y0, int x1, int y1, uint8_t colour) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int error = dx + dy;;) {
      if (x0 >= clipLeft && x0 <= clipRight && y0 >= clipTop && y0 <= clipBottom) {
        pixels[std::size_t(y0) * std::size_t(width) + std::size_t(x0)] = colour;
      }
      if (x0 == x1 && y0 == y1) return;
      const int twice = 2 * error;
      if (twice >= dy) error += dy, x0 += sx;
      if (twice <= dx) error += dx, y0 += sy;
    }
  }
  // The calls' registers as the service reads them: 16-bit signed coordinates, colours masked
  // to the display's sixteen.
  void Replay(const std::vector<pc::gfx::Call>& calls) {
    const auto s = [](uint16_t v) { return int(int16_t(v)); };
    const auto colour = [](uint16_t v) { return uint8_t(v & 15); };
    for (const pc::gfx::Call& c : calls) {
      const dos::Registers& r = c.regs;
      switch (c.function) {
        case 15:
          Line(s(r.bx), s(r.cx), s(r.dx), s(r.si), colour(r.di));
          break;
        case 22:
          Rect(s(r.bx), s(r.cx), s(r.dx), s(r.si), colour(r.di));
          break;
        case 45:
          Triangle(s(r.bx), s(r.cx), s(r.dx), s(r.si), s(r.di), s(r.es), colour(r.ds));
          break;
        case 68:
          SetClip(s(r.bx), s(r.cx), s(r.dx), s(r.si));
          break;
        default:
          break;  // nothing else of the picture draws
      }
    }
  }
};

// Times `Raster` replaying the calls the full picture makes, recorded once, and tells how near
// it comes to the service's picture: the share of pixels that differ.
template <typename Raster>
void TimeReplayOf(benchmark::State& state) {
  BenchPc bench(3);
  pc::Machine& machine = bench.machine;
  std::vector<pc::gfx::Call> calls;
  machine.Run([&] { calls = RecordFullPicture(machine); });
  if (calls.empty()) state.SkipWithError("no calls were recorded");
  Raster raster(machine.gfx->display().width, machine.gfx->display().height);
  for (auto _ : state) {
    raster.Replay(calls);
    benchmark::ClobberMemory();
  }
  const std::vector<uint8_t>& picture = machine.gfx->ShownPixels();
  std::size_t differing = 0;
  for (std::size_t i = 0; i < picture.size(); ++i) differing += picture[i] != raster.pixels[i];
  state.counters["calls"] = double(calls.size());
  state.counters["differing"] = double(differing) / double(picture.size());
}

void PerspectivePlainReference(benchmark::State& state) {
  TimeReplayOf<PlainRaster>(state);
}
BENCHMARK(PerspectivePlainReference)->Unit(benchmark::kMillisecond);

// The picture's target: the tuned scan-line rasterizer of tuned_raster.h on the same recorded
// calls, with the share of pixels where its picture differs from the service's.
void PerspectiveTunedReference(benchmark::State& state) {
  TimeReplayOf<bench::TunedRaster>(state);
}
BENCHMARK(PerspectiveTunedReference)->Unit(benchmark::kMillisecond);

// The project's own raster on the same recorded calls, straight from the registers to its
// functions on a page of its own as the references are: the raster's share of the picture,
// without the way through the binding, the interrupt and the service (its `differing` counter
// should be 0).
struct ProjectRaster {
  std::vector<uint8_t> pixels;
  pc::gfx::Canvas canvas;

  ProjectRaster(int w, int h) : pixels(std::size_t(w) * std::size_t(h)) {
    canvas = {pixels.data(), w, h, {0, 0, w - 1, h - 1}};
  }
  void Replay(const std::vector<pc::gfx::Call>& calls) {
    using namespace kernel_functions::main_numbering;
    const auto s = [](uint16_t v) { return int(int16_t(v)); };
    const auto brush = [](uint16_t v) {
      return pc::gfx::Brush{pc::gfx::kModeReplace, uint8_t(v & 15), nullptr};
    };
    const pc::gfx::Canvas& c = canvas;
    for (const pc::gfx::Call& call : calls) {
      const dos::Registers& r = call.regs;
      switch (call.function) {
        case kDrawLine:
          pc::gfx::DrawLine(c, s(r.bx), s(r.cx), s(r.dx), s(r.si), brush(r.di));
          break;
        case kFillRect:
          pc::gfx::FillRect(c, s(r.bx), s(r.cx), s(r.dx), s(r.si), brush(r.di));
          break;
        case kFillTriangle:
          pc::gfx::FillTriangle(c, s(r.bx), s(r.cx), s(r.dx), s(r.si), s(r.di), s(r.es),
                                brush(r.ds));
          break;
        case kSetClip:
          canvas.clip = pc::gfx::Intersect(pc::gfx::Normalised(s(r.bx), s(r.cx), s(r.dx), s(r.si)),
                                           {0, 0, c.width - 1, c.height - 1});
          break;
        default:
          break;  // nothing else of the picture draws
      }
    }
  }
};

void PerspectiveRasterOnly(benchmark::State& state) {
  TimeReplayOf<ProjectRaster>(state);
}
BENCHMARK(PerspectiveRasterOnly)->Unit(benchmark::kMillisecond);

// The full picture's recorded calls made again one by one by `call`, with the clip window on
// one pixel no shape reaches, so that only their way is timed; `call` answers whether it made
// the call.
template <typename MakeCall>
void ReplayDrawingNothing(benchmark::State& state, MakeCall call) {
  BenchPc bench(3);
  pc::Machine& machine = bench.machine;
  std::size_t drawn = 0, replayed = 0;
  machine.Run([&] {
    const std::vector<pc::gfx::Call> calls = RecordFullPicture(machine);
    if (calls.empty()) state.SkipWithError("no calls were recorded");
    EnterGraphics();  // a clear page
    SetClip(0, 0, 0, 0);
    for (auto _ : state) {
      for (const pc::gfx::Call& c : calls) replayed += call(c);
      benchmark::ClobberMemory();
    }
    const std::vector<uint8_t>& picture = machine.gfx->ShownPixels();
    drawn = std::size_t(
        std::count_if(picture.begin(), picture.end(), [](uint8_t v) { return v != 0; }));
    state.counters["calls"] = double(calls.size());
  });
  // The clip window must really have kept every shape out.
  if (drawn != 0) state.SkipWithError("the calls drew pixels");
  state.counters["replayed"] =
      benchmark::Counter(double(replayed), benchmark::Counter::kAvgIterations);
}

// What the picture pays that the reference does not: the calls handed to the kernel's
// interrupt as the binding hands them, each through the interrupt and the service's dispatch.
void PerspectiveCallsOnly(benchmark::State& state) {
  ReplayDrawingNothing(state, [](const pc::gfx::Call& c) {
    // The clip window stays where nothing is drawn.
    if (c.function == kernel_functions::main_numbering::kSetClip) return false;
    dos::Registers r = c.regs;
    dos::Intr(kernel::kKernelVector, r);
    return true;
  });
}
BENCHMARK(PerspectiveCallsOnly)->Unit(benchmark::kMillisecond);

// The whole way of one kernel call, from the program's call of the binding to the raster's
// entry: the calls made again through the binding's functions.
void PerspectiveBindingCallsOnly(benchmark::State& state) {
  ReplayDrawingNothing(state, [](const pc::gfx::Call& c) {
    using namespace kernel_functions::main_numbering;
    const dos::Registers& r = c.regs;
    const auto s = [](uint16_t v) { return int16_t(v); };
    switch (c.function) {
      case kSetFillPattern:
        SetFillPattern({r.es, r.di});
        return true;
      case kFillTriangle:
        FillTriangle(s(r.bx), s(r.cx), s(r.dx), s(r.si), s(r.di), s(r.es), s(r.ds));
        return true;
      case kPatternTriangle:
        PatternTriangle(s(r.bx), s(r.cx), s(r.dx), s(r.si), s(r.di), s(r.es), s(r.ds));
        return true;
      case kDrawLine:
        DrawLine(s(r.bx), s(r.cx), s(r.dx), s(r.si), s(r.di));
        return true;
      case kFillRect:
        FillRect(s(r.bx), s(r.cx), s(r.dx), s(r.si), s(r.di));
        return true;
      default:
        return false;  // the clip window stays; the few questions of the picture are left out
    }
  });
}
BENCHMARK(PerspectiveBindingCallsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
