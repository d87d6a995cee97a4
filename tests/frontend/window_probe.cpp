// A test program for the window front end. It draws a known picture straight into the shown page
// (a test may reach into the machine; the real programs may not) and then waits for input,
// echoing on standard output what it receives.
//
//   window_probe scene [pointer]  the picture; "key C S" per key (character and scan code as
//                                 the keyboard buffer holds them), "mouse X Y B" whenever
//                                 the pointer or the buttons change; 'c' answers "page intact"
//                                 or "page changed"; 'q' ends the program
//   window_probe idle SECONDS     the picture, then polls for SECONDS; prints the CPU time used
//   window_probe redraw SECONDS   draws a new frame before every poll for SECONDS; prints the
//                                 frames drawn and the pictures the window presented
//   window_probe same SECONDS     fills the same rectangle in the same colour through the
//                                 service before every three polls for SECONDS, as Repeat over
//                                 a layer that does not change does; prints the frames drawn,
//                                 the pictures presented, the frames per second of real and
//                                 of processor time, and how often the loop slept
//   window_probe beep             an 800 Hz beep of 10 ms; prints how long the calls took, and
//                                 ends at once
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/launch.h"
#include "frontend/window.h"
#include "machine/machine.h"
#include "machine/start.h"

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// This thread's processor time and the times it gave the processor up of its own accord (it
// slept or waited); a busy machine's preemptions count in neither.
struct ThreadUse {
  double cpuSeconds = 0;
  long sleeps = 0;
};

ThreadUse ThreadUseNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return {double(t.tv_sec) + double(t.tv_nsec) / 1e9, u.ru_nvcsw};
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

uint8_t PatternColour(int x, int y, const pc::gfx::DisplayInfo& d) {
  if (x == 0 || y == 0 || x == d.width - 1 || y == d.height - 1) return uint8_t(d.colours - 1);
  return uint8_t(((x / 5) ^ (y / 3) ^ ((x * 7 + y * 13) % 11)) % d.colours);
}

void DrawPattern(pc::Machine& m) {
  const pc::gfx::DisplayInfo& d = m.gfx->display();
  auto& page = m.gfx->state().pages[std::size_t(m.gfx->state().shownPage)];
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) page[std::size_t(y) * d.width + x] = PatternColour(x, y, d);
  }
}

bool PatternIntact(pc::Machine& m) {
  const pc::gfx::DisplayInfo& d = m.gfx->display();
  const auto& page = m.gfx->ShownPixels();
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      if (page[std::size_t(y) * d.width + x] != PatternColour(x, y, d)) return false;
    }
  }
  return true;
}

uint16_t Service(uint16_t function) {
  dos::Registers r;
  r.ax = function;
  dos::Intr(0x66, r);
  return r.ax;
}

// Shows page 0 and draws on it, as it already does: the service then counts a new frame.
void NewFrame() {
  dos::Registers r;
  r.ax = 5;
  dos::Intr(0x66, r);
}

dos::Registers Mouse(uint16_t function) {
  dos::Registers r;
  r.ax = function;
  dos::Intr(0x33, r);
  return r;
}

// Graphics on, the picture in the shown page, and a service call that tells the front end the
// page has a new frame.
void EnterWithPicture(pc::Machine& m) {
  Service(0);
  Mouse(0);
  DrawPattern(m);
  NewFrame();
}

void Scene(pc::Machine& m, bool pointer) {
  EnterWithPicture(m);
  if (pointer) Mouse(1);
  const pc::gfx::DisplayInfo& d = m.gfx->display();
  std::printf("ready %d %d\n", d.width, d.height);
  std::fflush(stdout);
  int x = -1, y = -1, buttons = -1;
  for (;;) {
    // The keys straight from the keyboard buffer, with the scan codes that ReadKey keeps back.
    m.Look();
    if (!m.keyboard.Empty()) {
      const pc::Key k = m.keyboard.Pop();
      std::printf("key %d %d\n", k.character, k.scan);
      if (k.character == 'c') std::printf(PatternIntact(m) ? "page intact\n" : "page changed\n");
      std::fflush(stdout);
      if (k.character == 'q') dos::Halt(0);
    }
    const dos::Registers r = Mouse(3);
    if (r.cx != x || r.dx != y || r.bx != buttons) {
      x = r.cx;
      y = r.dx;
      buttons = r.bx;
      std::printf("mouse %d %d %d\n", x, y, buttons);
      std::fflush(stdout);
    }
  }
}

void Idle(pc::Machine& m, double seconds) {
  EnterWithPicture(m);
  dos::KeyPressed();  // the first picture goes out
  const uint64_t endUs = m.clockUs + uint64_t(seconds * 1e6);
  const double cpu0 = CpuMs();
  const auto t0 = Clock::now();
  uint64_t looks = 0;
  while (m.clockUs < endUs) {
    if (dos::KeyPressed()) dos::ReadKey();
    Mouse(3);
    ++looks;
  }
  const double cpu = CpuMs() - cpu0;
  const double real = Microseconds(Clock::now() - t0) / 1e3;
  const pc::WindowStats* s = pc::WindowStatsOf(*m.frontend());
  std::printf("idle real_ms=%.0f cpu_ms=%.1f cpu_percent=%.2f looks=%llu idle_waits=%llu\n", real,
              cpu, 100 * cpu / real, static_cast<unsigned long long>(looks),
              static_cast<unsigned long long>(s ? s->idleWaits : 0));
}

void Redraw(pc::Machine& m, double seconds) {
  EnterWithPicture(m);
  const pc::gfx::DisplayInfo& d = m.gfx->display();
  auto& page = m.gfx->state().pages[0];
  const pc::WindowStats* s = pc::WindowStatsOf(*m.frontend());
  const uint64_t presents0 = s ? s->presents : 0;
  const uint64_t endUs = m.clockUs + uint64_t(seconds * 1e6);
  const auto t0 = Clock::now();
  uint64_t frames = 0;
  while (m.clockUs < endUs) {
    // A bar that moves one pixel per frame: every frame differs from the one before.
    const int column = int(frames % uint64_t(d.width));
    for (int y = 0; y < d.height; ++y) {
      page[std::size_t(y) * d.width + column] ^= uint8_t(d.colours - 1);
    }
    NewFrame();
    ++frames;
    for (int poll = 0; poll < 3; ++poll) {
      if (dos::KeyPressed()) dos::ReadKey();
      Mouse(3);
    }
  }
  const double real = Microseconds(Clock::now() - t0) / 1e6;
  const uint64_t presents = (s ? s->presents : 0) - presents0;
  std::printf("redraw seconds=%.2f frames=%llu presents=%llu fps=%.1f\n", real,
              static_cast<unsigned long long>(frames), static_cast<unsigned long long>(presents),
              double(presents) / real);
}

void Same(pc::Machine& m, double seconds) {
  EnterWithPicture(m);
  const pc::WindowStats* s = pc::WindowStatsOf(*m.frontend());
  const uint64_t endUs = m.clockUs + uint64_t(seconds * 1e6);
  const auto t0 = Clock::now();
  const ThreadUse use0 = ThreadUseNow();
  const uint64_t presents0 = s ? s->presents : 0;
  uint64_t frames = 0;
  while (m.clockUs < endUs) {
    dos::Registers r;
    r.ax = 22;  // FillRect
    r.bx = 30, r.cx = 26, r.dx = 602, r.si = 298, r.di = 9;
    dos::Intr(0x66, r);
    ++frames;
    for (int poll = 0; poll < 3; ++poll) {
      if (dos::KeyPressed()) dos::ReadKey();
      Mouse(3);
    }
  }
  const double real = Microseconds(Clock::now() - t0) / 1e6;
  const ThreadUse use = ThreadUseNow();
  const uint64_t presents = (s ? s->presents : 0) - presents0;
  std::printf(
      "same seconds=%.2f frames=%llu presents=%llu frames_per_second=%.0f "
      "frames_per_cpu_second=%.0f sleeps=%ld\n",
      real, static_cast<unsigned long long>(frames), static_cast<unsigned long long>(presents),
      double(frames) / real, double(frames) / (use.cpuSeconds - use0.cpuSeconds),
      use.sleeps - use0.sleeps);
}

void Beep(pc::Machine& m) {
  const auto t0 = Clock::now();
  dos::Sound(800);
  const auto t1 = Clock::now();
  dos::Delay(10);
  const auto t2 = Clock::now();
  dos::NoSound();
  const auto t3 = Clock::now();
  const pc::WindowStats* s = pc::WindowStatsOf(*m.frontend());
  std::printf("beep sound_us=%.0f delay_us=%.0f nosound_us=%.0f device=%d\n", Microseconds(t1 - t0),
              Microseconds(t2 - t1), Microseconds(t3 - t2), s && s->sound ? 1 : 0);
}

void Body() {
  pc::Machine& m = pc::Machine::Current();
  const std::string mode = dos::ParamStr(1);
  const double seconds = dos::ParamCount() >= 2 ? std::atof(dos::ParamStr(2).c_str()) : 5;
  if (mode == "idle") {
    Idle(m, seconds);
  } else if (mode == "redraw") {
    Redraw(m, seconds);
  } else if (mode == "same") {
    Same(m, seconds);
  } else if (mode == "beep") {
    Beep(m);
  } else {
    Scene(m, dos::ParamStr(2) == "pointer");
  }
}

// The window made from the window's own code, linked in, rather than from its module: the
// probe reads the window's figures, which the module does not hand out.
class WindowChoice final : public pc::FrontendChoice {
 public:
  int Prepare(const pc::Program&, const pc::Settings&, std::string&) override { return 0; }
  std::unique_ptr<pc::Frontend> Make(pc::Console& c) override { return pc::MakeWindowFrontend(c); }
};

}  // namespace

int main(int argc, char** argv) {
  const pc::Program probe{"window_probe", pc::Edition::Main};
  // A run with a script goes the programs' way, headless.
  const char* script = std::getenv("PC_SCRIPT");
  if (script != nullptr && *script != '\0') return pc::RunProgram(argc, argv, probe, Body);
  WindowChoice choice;
  return pc::StartProgram(argc, argv, probe, Body, choice);
}
