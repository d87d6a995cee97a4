#include "web/web_frontend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/record.h"
#include "frontend/window_screenshot.h"

extern "C" {
void web_js_present(const uint8_t* rgba, int width, int height);
void web_js_pointer(int visible, int x, int y);
void web_js_tone(int hz);
void web_js_scan();
void web_js_wait(double ms);
void web_js_replay(int state);
}

namespace pc {

namespace {

// The browser gets its turn at least this often, so the page never hangs on the program.
constexpr double kYieldMs = 8;
constexpr double kRefreshMs = 1000.0 / 60;
// Files written are looked for this often.
constexpr double kScanMs = 100;
// After this many looks in a row with nothing drawn and no input, a look sleeps this long.
constexpr int kIdleLooks = 20;
constexpr double kIdleWaitMs = 4;
// Phosphor colours of the two-colour displays; F10 steps through them, as in the window.
constexpr uint32_t kTints[] = {0xFFFFFF, 0xFFB000, 0x33FF33};

WebFrontend* g_active = nullptr;

double NowMs() {
  return emscripten_get_now();
}

// What the page is told of a replay.
constexpr int kReplayRuns = 1;
constexpr int kReplayEnded = 2;
constexpr int kReplayTakenOver = 3;

}  // namespace

WebFrontend::WebFrontend(Console& c, WebOptions o) : console_(c), fast_(o.fast), record_(o.record) {
  if (o.script) {
    replay_.emplace(std::move(*o.script));
    web_js_replay(kReplayRuns);
  }
  originMs_ = NowMs();
  originClockUs_ = c.ClockUs();
  lastYieldMs_ = originMs_;
  if (record_ != nullptr) record_->Begin();
  g_active = this;
}

WebFrontend::~WebFrontend() {
  if (console_.Graphics() && PictureChanged()) Present();
  if (record_ != nullptr) record_->Finish(replay_ ? console_.ClockUs() : RealClockUs());
  // The program has ended: its pointer goes with it.
  if (shownPointer_) web_js_pointer(0, shownX_, shownY_);
  if (g_active == this) g_active = nullptr;
}

WebFrontend* WebFrontend::Active() {
  return g_active;
}

void WebFrontend::WindowKey(int fn) {
  if (fn == 10) {
    tint_ = (tint_ + 1) % 3;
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
  originMs_ = NowMs();
  originClockUs_ = console_.ClockUs();
  idleLooks_ = 0;
  web_js_replay(reason);
}

std::string WebFrontend::RecordingTail() const {
  if (record_ == nullptr) return "";
  return record_->Tail(replay_ ? console_.ClockUs() : RealClockUs());
}

// Machine time in a live run is real time since the start.
uint64_t WebFrontend::RealClockUs() const {
  return originClockUs_ + uint64_t(std::max(0.0, NowMs() - originMs_) * 1000);
}

bool WebFrontend::PictureChanged() {
  if (tint_ != shownTint_) return true;
  if (console_.ShownVersion() == seenVersion_) return false;
  seenVersion_ = console_.ShownVersion();
  const gfx::RowRange rows = console_.TakeChangedRows();
  const std::vector<uint8_t>& page = console_.ShownPage();
  if (page.size() != shownPixels_.size()) return true;
  if (rows.empty()) return false;
  const std::size_t width = std::size_t(console_.Display().width);
  const std::size_t at = std::size_t(rows.top) * width;
  const std::size_t bytes = std::size_t(rows.bottom - rows.top + 1) * width;
  return std::memcmp(page.data() + at, shownPixels_.data() + at, bytes) != 0;
}

void WebFrontend::Present() {
  const gfx::DisplayInfo d = console_.Display();
  const std::vector<uint8_t>& page = console_.ShownPage();
  std::vector<uint32_t> palette = console_.Palette();
  palette.resize(256, 0);
  if (d.colours == 2) palette[1] = kTints[tint_];
  rgba_.resize(page.size() * 4);
  for (std::size_t i = 0; i < page.size(); ++i) {
    const uint32_t rgb = palette[page[i]];
    rgba_[i * 4 + 0] = uint8_t(rgb >> 16);
    rgba_[i * 4 + 1] = uint8_t(rgb >> 8);
    rgba_[i * 4 + 2] = uint8_t(rgb);
    rgba_[i * 4 + 3] = 255;
  }
  web_js_present(rgba_.data(), d.width, d.height);
  shownPixels_ = page;
  shownTint_ = tint_;
  seenVersion_ = console_.ShownVersion();
  nextPresentMs_ = std::max(nextPresentMs_ + kRefreshMs, NowMs() + kRefreshMs * 3 / 4);
}

// As in the window, every picture the program draws is shown, at most one a refresh: a
// program that draws faster waits for its turn (not in a replay as fast as it goes).
void WebFrontend::Yield(double ms) {
  double now = NowMs();
  if ((!fast_ || now >= nextPresentMs_) && PictureChanged()) {
    if (now < nextPresentMs_) {
      web_js_wait(nextPresentMs_ - now);
      lastYieldMs_ = now = NowMs();
    }
    Present();
  }
  const bool pointer = console_.PointerVisible() && console_.Graphics();
  if (pointer != shownPointer_ ||
      (pointer && (console_.PointerX() != shownX_ || console_.PointerY() != shownY_))) {
    shownPointer_ = pointer;
    shownX_ = console_.PointerX();
    shownY_ = console_.PointerY();
    web_js_pointer(pointer, shownX_, shownY_);
  }
  if (now >= nextScanMs_) {
    nextScanMs_ = now + kScanMs;
    web_js_scan();
  }
  if (ms > 0 || now - lastYieldMs_ >= kYieldMs) {
    web_js_wait(ms);
    lastYieldMs_ = NowMs();
  }
}

// A replay keeps machine time no further ahead of the time since it started than a
// millisecond: a person watches it at the pace it was recorded.
void WebFrontend::Pace() {
  if (fast_) {
    Yield(0);
    return;
  }
  const double ahead = double(console_.ClockUs() - originClockUs_) / 1000 - (NowMs() - originMs_);
  Yield(ahead > 1 ? ahead : 0);
}

void WebFrontend::Screenshot() {
  screenshotAsked_ = false;
  std::string error;
  const std::optional<std::string> path = WriteScreenshot(console_, ".", error);
  const char* name = console_.ProgramName();
  if (path) {
    std::fprintf(stderr, "%s: screenshot written to %s\n", name, path->c_str());
    if (record_ != nullptr) record_->Note("F12: screenshot " + *path);
  } else {
    std::fprintf(stderr, "%s: cannot write a screenshot: %s\n", name, error.c_str());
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
  const bool drew = c.ShownVersion() != seenVersion_;
  c.SetClockUs(RealClockUs());
  Yield(0);
  if (drew || c.InputQueued()) {
    idleLooks_ = 0;
  } else if (++idleLooks_ >= kIdleLooks) {
    Yield(kIdleWaitMs);
    if (c.InputQueued()) idleLooks_ = 0;
  }
  c.SetClockUs(RealClockUs());
}

void WebFrontend::Delay(Console& c, uint32_t ms) {
  if (replay_) {
    replay_->Delay(c, ms);
    Pace();
    return;
  }
  const double deadline = NowMs() + ms;
  for (double now = NowMs(); now < deadline; now = NowMs()) {
    Yield(std::min(deadline - now, kRefreshMs));
  }
  c.AdvanceClockUs(uint64_t(ms) * 1000);
  c.SetClockUs(RealClockUs());
  idleLooks_ = 0;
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
  Present();
}

}  // namespace pc
