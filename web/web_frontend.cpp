#include "web/web_frontend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

#include "frontend/window_screenshot.h"
#include "machine/machine.h"

extern "C" {
void web_js_present(const uint8_t* rgba, int width, int height);
void web_js_pointer(int visible, int x, int y);
void web_js_tone(int hz);
void web_js_scan();
void web_js_download(const char* path, const char* name);
void web_js_wait(double ms);
}

namespace pc {

namespace {

// The browser gets its turn at least this often, so the page never hangs on the program.
constexpr double kYieldMs = 8;
constexpr double kRefreshMs = 1000.0 / 60;
// Files written are looked for this often.
constexpr double kScanMs = 100;
// As in the window: a button change stays visible this long before the next one.
constexpr double kButtonHoldMs = 20;
constexpr uint64_t kBusyGapUs = 50;
constexpr int kIdleLooks = 20;
constexpr double kIdleWaitMs = 2;
// Phosphor colours of the two-colour displays; F10 steps through them.
constexpr uint32_t kTints[] = {0xFFFFFF, 0xFFB000, 0x33FF33};

WebFrontend* g_active = nullptr;

double NowMs() {
  return emscripten_get_now();
}

}  // namespace

WebFrontend::WebFrontend(WebOptions o) : fast_(o.fast), record_(std::move(o.record)) {
  if (o.script) replay_.emplace(std::move(*o.script));
  g_active = this;
}

WebFrontend::~WebFrontend() {
  if (g_active == this) g_active = nullptr;
}

WebFrontend* WebFrontend::Active() {
  return g_active;
}

void WebFrontend::Pointer(int x, int y) {
  pending_.push_back({Input::Move, x, y, 0, {}});
}
void WebFrontend::Buttons(uint16_t state) {
  pending_.push_back({Input::Buttons, 0, 0, state, {}});
}
void WebFrontend::Press(Key k) {
  pending_.push_back({Input::Press, 0, 0, 0, k});
}

void WebFrontend::WindowKey(int fn) {
  if (fn == 10) {
    tint_ = (tint_ + 1) % 3;
    seenVersion_ = UINT64_MAX;
    shownPixels_.clear();  // the same pixels in a new colour
  } else if (fn == 12) {
    screenshotAsked_ = true;
  }
}

uint64_t WebFrontend::MachineUs() const {
  return originClockUs_ + uint64_t(std::max(0.0, NowMs() - originMs_) * 1000);
}

// Queued input reaches the machine in order; a button change holds back what follows it.
bool WebFrontend::Deliver(Machine& m) {
  bool any = false;
  const double now = NowMs();
  const uint64_t at = m.clockUs;
  while (!pending_.empty()) {
    const Input& in = pending_.front();
    switch (in.kind) {
      case Input::Move: {
        const int x = m.mouse.x(), y = m.mouse.y();
        m.mouse.MoveTo(in.x, in.y);
        if (record_ && (m.mouse.x() != x || m.mouse.y() != y)) {
          record_->Moved(m.mouse.x(), m.mouse.y());
        }
        break;
      }
      case Input::Press:
        if (m.keyboard.Push(in.key) && record_) record_->Typed(at, in.key);
        break;
      case Input::Buttons:
        if (in.buttons != m.mouse.buttons()) {
          if (now < holdUntilMs_) {
            if (record_) record_->Flush(at);
            return any;
          }
          if (record_) {
            record_->Buttons(at, m.mouse.x(), m.mouse.y(), m.mouse.buttons(), in.buttons);
          }
          m.mouse.SetButtons(in.buttons);
          holdUntilMs_ = now + kButtonHoldMs;
        }
        break;
    }
    pending_.pop_front();
    any = true;
  }
  if (record_) record_->Flush(at);
  return any;
}

bool WebFrontend::PictureChanged(const Machine& m) {
  if (!m.gfx) return false;
  if (m.gfx->shownVersion() == seenVersion_) return false;
  seenVersion_ = m.gfx->shownVersion();
  return m.gfx->ShownPixels() != shownPixels_;
}

void WebFrontend::Present(const Machine& m) {
  const gfx::DisplayInfo& d = m.gfx->display();
  const std::vector<uint8_t>& pixels = m.gfx->ShownPixels();
  std::array<uint32_t, 256> palette{};
  for (int c = 0; c < d.colours; ++c) palette[std::size_t(c)] = gfx::PaletteRgb(d, uint8_t(c));
  if (d.colours == 2) palette[1] = kTints[tint_];
  rgba_.resize(pixels.size() * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t rgb = palette[pixels[i]];
    rgba_[i * 4 + 0] = uint8_t(rgb >> 16);
    rgba_[i * 4 + 1] = uint8_t(rgb >> 8);
    rgba_[i * 4 + 2] = uint8_t(rgb);
    rgba_[i * 4 + 3] = 255;
  }
  web_js_present(rgba_.data(), d.width, d.height);
  shownPixels_ = pixels;
  nextPresentMs_ = NowMs() + kRefreshMs * 3 / 4;
}

void WebFrontend::Yield(Machine& m, double ms) {
  const double now = NowMs();
  if (graphics_ && m.gfx && now >= nextPresentMs_ && PictureChanged(m)) Present(m);
  const bool pointer = m.mouse.PointerVisible() && graphics_;
  if (pointer != shownPointer_ || (pointer && (m.mouse.x() != shownX_ || m.mouse.y() != shownY_))) {
    shownPointer_ = pointer;
    shownX_ = m.mouse.x();
    shownY_ = m.mouse.y();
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

// A replay keeps machine time no further ahead of the time since it started than a refresh:
// a person watches it at the pace it was recorded.
void WebFrontend::Pace(Machine& m) {
  if (fast_) {
    Yield(m, 0);
    return;
  }
  const double ahead = double(m.clockUs - originClockUs_) / 1000 - (NowMs() - originMs_);
  Yield(m, ahead > 1 ? ahead : 0);
}

void WebFrontend::Screenshot(const Machine& m) {
  screenshotAsked_ = false;
  std::string error;
  const std::optional<std::string> path = WriteScreenshot(m, ".", error);
  if (path) {
    std::fprintf(stderr, "%s: screenshot written to %s\n", m.program.name, path->c_str());
    if (record_) record_->Note("F12: screenshot " + *path);
  } else {
    std::fprintf(stderr, "%s: cannot write a screenshot: %s\n", m.program.name, error.c_str());
  }
}

void WebFrontend::Look(Machine& m) {
  if (!started_) {
    started_ = true;
    originMs_ = NowMs();
    originClockUs_ = m.clockUs;
    lastYieldMs_ = originMs_;
    if (record_) record_->Start(m.clockUs);
  }
  if (screenshotAsked_ && m.gfx) Screenshot(m);
  if (replay_) {
    replay_->Look(m);
    Pace(m);
    return;
  }
  const uint64_t before = m.clockUs;
  const bool working = MachineUs() - before > kBusyGapUs;
  m.clockUs = std::max(m.clockUs, MachineUs());
  bool active = Deliver(m);
  if (graphics_ && m.gfx && m.gfx->shownVersion() != seenVersion_) active = true;
  Yield(m, 0);
  if (active || working) {
    idleLooks_ = 0;
  } else if (++idleLooks_ >= kIdleLooks) {
    Yield(m, kIdleWaitMs);
    Deliver(m);
  }
  m.clockUs = std::max(m.clockUs, MachineUs());
}

void WebFrontend::Delay(Machine& m, uint32_t ms) {
  if (replay_) {
    replay_->Delay(m, ms);
    Pace(m);
    return;
  }
  const double deadline = NowMs() + ms;
  for (double now = NowMs(); now < deadline; now = NowMs()) {
    Yield(m, std::min(deadline - now, kRefreshMs));
  }
  Deliver(m);
  idleLooks_ = 0;
  m.clockUs = std::max(m.clockUs + uint64_t(ms) * 1000, MachineUs());
}

void WebFrontend::Sound(Machine&, uint16_t hz) {
  web_js_tone(hz);
}

void WebFrontend::NoSound(Machine&) {
  web_js_tone(0);
}

void WebFrontend::GraphicsMode(Machine& m, bool on) {
  graphics_ = on;
  if (on && m.gfx) {
    seenVersion_ = UINT64_MAX;
    shownPixels_.clear();
    Present(m);
  }
}

bool WebFrontend::FinishRecording(Machine& m) {
  if (!record_) return false;
  record_->Finish(m.clockUs);
  record_.reset();
  return true;
}

void WebFrontend::Finish(Machine& m) {
  if (graphics_ && m.gfx && PictureChanged(m)) Present(m);
  web_js_scan();
}

}  // namespace pc
