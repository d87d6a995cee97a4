// The graphics service's costly operations, called through interrupt 66h as programs call them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "machine/kernel_functions.h"
#include "machine/machine.h"

namespace {

using namespace kernel_functions::main_numbering;

// Both addresses are multiples of 16, so shifting right by 4 gives the exact segment with offset
// 0: 0x20000 becomes ES 0x2000 and 0x72000 becomes ES 0x7200.
constexpr uint32_t kImageAt = 0x20000;
constexpr uint32_t kTextAt = 0x72000;

// Each benchmark builds its own Service before its timed loop, so machine start and the switch to
// graphics stay out of the figures.
struct Service {
  explicit Service(int type) {
    pc::Settings s;
    s.displayType = type;
    m = std::make_unique<pc::Machine>(s, pc::ProgramInfo{"bench", pc::gfx::Numbering::Main},
                                      std::vector<std::string>{});
    Call(kEnterGraphics);
  }
  // Arguments are cut to 16 bits, so -1 arrives as 0xFFFF. The register set is local: whatever the
  // interrupt leaves in it is dropped.
  void Call(uint16_t ax, int bx = 0, int cx = 0, int dx = 0, int si = 0, int di = 0, int es = 0,
            int ds = 0) {
    dos::Registers r;
    r.ax = ax;
    r.bx = uint16_t(bx);
    r.cx = uint16_t(cx);
    r.dx = uint16_t(dx);
    r.si = uint16_t(si);
    r.di = uint16_t(di);
    r.es = uint16_t(es);
    r.ds = uint16_t(ds);
    m->Interrupt(0x66, r);
  }
  std::unique_ptr<pc::Machine> m;
};

void FillRectFullScreen(benchmark::State& state) {
  Service s(int(state.range(0)));
  const int mode = int(state.range(1));
  s.Call(kSetWriteMode, mode);
  int colour = 0;
  for (auto _ : state) {
    // The colour runs 1 to 15, then 0, so successive fills never repeat a colour.
    s.Call(kFillRect, 0, 0, 639, 349, ++colour & 15);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FillRectFullScreen)->ArgNames({"type", "mode"})->Args({3, 3})->Args({3, 2})->Args({1, 3});

void PatternRectFullScreen(benchmark::State& state) {
  Service s(3);
  const uint8_t pattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  std::memcpy(s.m->memory.At(kImageAt, 8), pattern, 8);
  // Set once before the loop, so only the rectangle is timed.
  s.Call(kSetFillPattern, 0, 0, 0, 0, 0, kImageAt >> 4);
  for (auto _ : state) {
    s.Call(kPatternRect, 0, 0, 639, 349, 9);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PatternRectFullScreen);

void DrawText30(benchmark::State& state) {
  Service s(3);
  const char text[] = "The quick brown fox jumps over";  // 30 characters
  // sizeof counts the closing NUL too, 31 bytes in all.
  std::memcpy(s.m->memory.At(kTextAt, sizeof text), text, sizeof text);
  for (auto _ : state) {
    s.Call(kDrawText, 16, 100, 2, 15, 0, kTextAt >> 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DrawText30);

void GetImageFullScreen(benchmark::State& state) {
  Service s(int(state.range(0)));
  // Corners are inclusive, hence the -1.
  const int maxX = s.m->gfx->display().width - 1, maxY = s.m->gfx->display().height - 1;
  for (auto _ : state) {
    s.Call(kGetImage, 0, 0, maxX, maxY, 0, kImageAt >> 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(GetImageFullScreen)->ArgName("type")->Arg(1)->Arg(3);

void PutImageFullScreen(benchmark::State& state) {
  Service s(int(state.range(0)));
  const int maxX = s.m->gfx->display().width - 1, maxY = s.m->gfx->display().height - 1;
  // Fills the buffer that every put in the loop reads; without it there would be no image there.
  s.Call(kGetImage, 0, 0, maxX, maxY, 0, kImageAt >> 4);
  for (auto _ : state) {
    s.Call(kPutImage, 0, 0, 0, 0, 0, kImageAt >> 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PutImageFullScreen)->ArgName("type")->Arg(1)->Arg(3);

void SmallTriangles1000(benchmark::State& state) {
  Service s(3);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      // Spreads the triangles in a fixed order that is the same in each iteration: i = 20 gives x
      // = 740 % 620 = 120 and y = 1060 % 330 = 70. The largest corners are 619 + 16 = 635 and 329
      // + 16 = 345.
      const int x = (i * 37) % 620, y = (i * 53) % 330;
      s.Call(kFillTriangle, x, y, x + 16, y + 3, x + 5, y + 16, i & 15);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(SmallTriangles1000);

}  // namespace
