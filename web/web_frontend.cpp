#include "web/web_frontend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/record.h"
#include "frontend/window_screenshot.h"
#include "machine/host/messages.h"

extern "C" {
void web_js_present(const uint8_t* rgba, int width, int height);
void web_js_pointer(int visible, int x, int y);
void web_js_tone(int hz);
void web_js_scan();
void web_js_wait(double ms);
void web_js_replay(int state);
void web_js_idle(double ms);
}

namespace pc {

namespace {

// The browser gets its turn at least this often, so the page never hangs on the program.
constexpr uint64_t kYieldUs = 8'000;
// Files written are looked for this often.
constexpr uint64_t kScanUs = 100'000;
// An idle look (see LiveView::IdleLook) sleeps until input comes; the bound only keeps a wake
// that never came from holding the program for good (machine time is real time, so a program
// that reads the clock sees it move all the same).
constexpr double kIdleWaitMs = 30'000;

// What the page is told of a replay.
constexpr int kReplayRuns = 1;
constexpr int kReplayEnded = 2;
constexpr int kReplayTakenOver = 3;

WebFrontend* g_active = nullptr;

uint64_t NowUs() {
  return uint64_t(emscripten_get_now() * 1000);
}

}  // namespace

WebFrontend::WebFrontend(Console& c, WebOptions o)
    : console_(c), fast_(o.fast), record_(o.record), view_(NowUs(), c.ClockUs()) {
  if (o.script) {
    // Every look one by one: machine time keeps to the pace the page shows, so that the person
    // can take over at any moment rather than after a wait the clock jumped over.
    replay_.emplace(std::move(*o.script), true);
    web_js_replay(kReplayRuns);
  }
  lastYieldUs_ = NowUs();
  if (record_ != nullptr) record_->Begin();
  g_active = this;
}

WebFrontend::~WebFrontend() {
  if (console_.Graphics() && view_.TakeChanges(console_)) Present();
  // The program has ended: its pointer goes with it.
  if (view_.PointerVisible()) web_js_pointer(0, view_.PointerX(), view_.PointerY());
  if (record_ != nullptr) record_->Finish(replay_ ? console_.ClockUs() : view_.MachineUs(NowUs()));
  if (g_active == this) g_active = nullptr;
}

WebFrontend* WebFrontend::Active() {
  return g_active;
}

void WebFrontend::WindowKey(int fn) {
  if (fn == 10) {
    view_.NextTint();
  } else if (fn == 12) {
    screenshotAsked_ = true;
  }
}

void WebFrontend::TakeOver() {
  if (replay_) GoLive(kReplayTakenOver);
}

void WebFrontend::GoLive(int reason) {
  replay_.reset();
  fast_ = false;
  view_.RestartClock(NowUs(), console_.ClockUs());
  view_.Active();
  web_js_replay(reason);
}

std::string WebFrontend::RecordingTail() const {
  if (record_ == nullptr) return "";
  return record_->Tail(replay_ ? console_.ClockUs() : view_.MachineUs(NowUs()));
}

// Only the rows that changed are turned into the canvas's colours; the canvas gets the whole
// picture.
void WebFrontend::Present() {
  const gfx::DisplayInfo d = console_.Display();
  const std::vector<uint8_t>& page = console_.ShownPage();
  const std::array<uint32_t, 256> palette = view_.Colours(console_);
  const gfx::RowRange rows = view_.StaleRows(console_);
  rgba_.resize(page.size() * 4);
  if (!rows.empty()) {
    const std::size_t end = std::size_t(rows.bottom + 1) * std::size_t(d.width);
    for (std::size_t i = std::size_t(rows.top) * std::size_t(d.width); i < end; ++i) {
      const uint32_t rgb = palette[page[i]];
      rgba_[i * 4 + 0] = uint8_t(rgb >> 16);
      rgba_[i * 4 + 1] = uint8_t(rgb >> 8);
      rgba_[i * 4 + 2] = uint8_t(rgb);
      rgba_[i * 4 + 3] = 255;
    }
  }
  web_js_present(rgba_.data(), d.width, d.height);
  view_.Shown(console_);
  view_.Presented(NowUs());
}

// As in the window, every picture the program draws is shown, at most one a refresh: a
// program that draws faster waits for its turn (not in a replay as fast as it goes).
void WebFrontend::Yield(double ms) {
  uint64_t now = NowUs();
  const uint64_t due = view_.NextPresentUs();
  if ((!fast_ || now >= due) && view_.TakeChanges(console_)) {
    if (now < due) {
      web_js_wait(double(due - now) / 1000);
      lastYieldUs_ = now = NowUs();
    }
    Present();
  }
  const bool pointer = console_.PointerVisible() && console_.Graphics();
  const int x = console_.PointerX(), y = console_.PointerY();
  if (view_.PointerMoved(pointer, x, y)) {
    view_.PointerShown(pointer, x, y);
    web_js_pointer(pointer, x, y);
  }
  if (now >= nextScanUs_) {
    nextScanUs_ = now + kScanUs;
    web_js_scan();
  }
  if (ms > 0 || now - lastYieldUs_ >= kYieldUs) {
    web_js_wait(ms);
    lastYieldUs_ = NowUs();
  }
}

// The page does no work while the program waits for input: the files written so far are handed
// over first (the picture and the pointer are up to date), then the program sleeps until the
// page's input wakes it.
void WebFrontend::Sleep() {
  web_js_scan();
  web_js_idle(kIdleWaitMs);
  lastYieldUs_ = NowUs();
  nextScanUs_ = lastYieldUs_ + kScanUs;
}

// A replay keeps machine time no further ahead of the time since it started than a
// millisecond: a person watches it at the pace it was recorded.
void WebFrontend::Pace() {
  if (fast_) {
    Yield(0);
    return;
  }
  const double ahead = (double(console_.ClockUs()) - double(view_.MachineUs(NowUs()))) / 1000;
  Yield(ahead > 1 ? ahead : 0);
}

void WebFrontend::Screenshot() {
  screenshotAsked_ = false;
  std::string error;
  const std::optional<std::string> path = WriteScreenshot(console_, ".", error);
  const char* name = console_.ProgramName();
  if (path) {
    PrintMessage(name, "screenshot written to " + *path);
    if (record_ != nullptr) record_->Note("F12: screenshot " + *path);
  } else {
    PrintMessage(name, "cannot write a screenshot: " + error);
  }
}

// As in the window: a program that keeps looking without drawing and without input waits for
// input, so the look sleeps; one that draws between looks runs at full speed, its pictures
// shown once a refresh.
void WebFrontend::Look(Console& c) {
  if (screenshotAsked_) Screenshot();
  if (replay_) {
    replay_->Look(c);
    // Used up, the script hands the program to the person rather than ending it.
    if (replay_->Finished()) GoLive(kReplayEnded);
    Pace();
    return;
  }
  const bool drew = view_.Drew(c);
  c.SetClockUs(view_.MachineUs(NowUs()));
  Yield(0);
  if (view_.IdleLook(drew || c.InputQueued())) {
    Sleep();
    if (c.InputQueued()) view_.Active();
  }
  c.SetClockUs(view_.MachineUs(NowUs()));
}

void WebFrontend::Delay(Console& c, uint32_t ms) {
  if (replay_) {
    replay_->Delay(c, ms);
    Pace();
    return;
  }
  const uint64_t deadline = NowUs() + uint64_t(ms) * 1000;
  for (uint64_t now = NowUs(); now < deadline; now = NowUs()) {
    Yield(double(std::min(deadline - now, LiveView::kDefaultRefreshUs)) / 1000);
  }
  c.AdvanceClockUs(uint64_t(ms) * 1000);
  c.SetClockUs(view_.MachineUs(NowUs()));
  view_.Active();
}

void WebFrontend::Sound(Console&, uint16_t hz) {
  web_js_tone(hz);
}

void WebFrontend::NoSound(Console&) {
  web_js_tone(0);
}

// Entering or leaving graphics changes what the canvas shows at once (the text screen's page is
// black).
void WebFrontend::GraphicsMode(Console&, bool) {
  view_.ShowAll();
  Present();
}

}  // namespace pc
