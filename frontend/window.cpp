#include "frontend/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "frontend/live_view.h"
#include "frontend/record.h"
#include "frontend/window_geometry.h"
#include "frontend/window_input.h"
#include "frontend/window_screenshot.h"
#include "frontend/window_tone.h"
#include "frontend/window_x11.h"
#include "machine/console.h"
#include "machine/exit_status.h"
#include "machine/host/messages.h"

namespace pc {

namespace {

// Events are fetched at most this often while the program polls and draws; an idle wait
// fetches at once.
constexpr uint64_t kPumpIntervalUs = 250;
// An idle look sleeps at most this long: machine time is real time, and code that reads the
// machine's clock (the front end's tests do) must see it move while no event comes.
constexpr int kIdleWaitLimitMs = 1000;
// A long delay still answers exposes and resizes at this interval.
constexpr uint64_t kDelaySliceUs = 20'000;
// The sound device is paused after this long without a tone.
constexpr uint64_t kAudioIdleUs = 2'000'000;
// At the end, a beep still under way may take this long to play out.
constexpr uint64_t kAudioDrainUs = 250'000;

// The driver's pointer in screen pixels: '#' black, 'o' white, '.' the picture shows through.
constexpr int kPointerW = 12, kPointerH = 16;
// clang-format off
constexpr const char* kPointer[kPointerH] = {
    "#...........",
    "##..........",
    "#o#.........",
    "#oo#........",
    "#ooo#.......",
    "#oooo#......",
    "#ooooo#.....",
    "#oooooo#....",
    "#ooooooo#...",
    "#oooooooo#..",
    "#ooooo#####.",
    "#oo#oo#.....",
    "#o#.#oo#....",
    "##..#oo#....",
    ".....#oo#...",
    "......##....",
};
// clang-format on

uint64_t NowUs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

struct SdlDelete {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDelete>;

// SDL for the life of the front end: the hints at once, the video subsystem when the window is
// first needed.
class SdlSession {
 public:
  SdlSession() {
    // Ctrl+C in the terminal stays the terminal's; Ctrl+C in the window is a key.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The click that gives the window the focus is a click like any other: without this, X
    // drops a press that comes within moments of the focus change.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  // False with `error` when there is no display to show a window on.
  bool StartVideo(std::string& error) {
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
      error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
      return false;
    }
    const bool chosen = Set("SDL_VIDEODRIVER");
    // Only X unless Wayland is there too: trying Wayland without it reports on standard error.
    if (!chosen && !Set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    IgnoreErrorsAboutGoneWindows();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return false;
    }
    // Without a display SDL falls back on drivers that draw into memory; they count only when
    // the user asked for them.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (!chosen && driver != "x11" && driver != "wayland" && driver != "KMSDRM") {
      error = "only the " + driver + " video driver is available";
      return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
      error = SDL_GetError();
      return false;
    }
    return true;
  }

  static bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
  }
  ~SdlSession() { SDL_Quit(); }
};

class WindowFrontend final : public Frontend {
 public:
  WindowFrontend(Console& c, Recorder* record) : record_(record), view_(NowUs(), c.ClockUs()) {
    StartAudio();
  }
  ~WindowFrontend() override;

  void Look(Console& c) override;
  void Delay(Console& c, uint32_t ms) override;
  void Sound(Console& c, uint16_t hz) override;
  void NoSound(Console& c) override;
  void GraphicsMode(Console& c, bool on) override;

  const WindowStats& stats() const { return stats_; }

 private:
  void StartAudio();
  // The window opens when graphics are on and the program first looks for input or waits:
  // only then is there something to show a person. Without a display the machine goes off.
  void ShowGraphics(Console& c);
  void OpenWindow(Console& c);
  void CloseWindow();
  // Takes the events that have come; how many.
  int Pump(Console& c);
  void TranslateEvent(Console& c, const SDL_Event& e);
  bool PictureChanged(Console& c);
  void Present(Console& c);
  void Render(const Console& c);
  void WaitUntil(Console& c, uint64_t deadlineUs);
  // Sleeps until an event comes or `ms` pass (-1: until an event); true when one came. Before
  // the video starts there are no events, only the sleep.
  bool WaitForEvent(int ms);
  // How long an idle look may sleep: until the sound device is due to pause, at most
  // kIdleWaitLimitMs.
  int IdleWaitMs() const;
  void SyncClock(Console& c);
  uint64_t MachineUs() const;
  void IdleAudio();
  void Screenshot(const Console& c);

  SdlSession sdl_;
  enum class Video { NotTried, Started, Missing } video_ = Video::NotTried;
  SDL_AudioDeviceID audio_ = 0;
  std::unique_ptr<ToneGenerator> tone_;
  bool audioRunning_ = false;
  uint64_t lastToneUs_ = 0;

  SdlPtr<SDL_Window> window_;
  SdlPtr<SDL_Renderer> renderer_;
  SdlPtr<SDL_Texture> picture_;
  SdlPtr<SDL_Texture> pointer_;
  bool fullScreen_ = false;
  // The window must be drawn again though the picture is the same (exposed, resized).
  bool dirty_ = false;

  WindowInput input_;
  Recorder* record_;  // for notes and the last wait; it hears the input at the console

  // The clock, the pacing, what changed and the colours; the texture holds the shown picture.
  LiveView view_;
  uint64_t lastPumpUs_ = 0;

  WindowStats stats_;
};

void FillAudio(void* user, Uint8* stream, int bytes) {
  static_cast<ToneGenerator*>(user)->Render(reinterpret_cast<int16_t*>(stream),
                                            bytes / int(sizeof(int16_t)), NowUs());
}

// Standard error goes to nowhere while it lives: the sound libraries report a missing device
// there at length, and without one the speaker is simply silent.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// Without a sound device the speaker stays silent; nothing else changes.
void WindowFrontend::StartAudio() {
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = FillAudio;
  // The device converts from exactly this format, so the generator's rate is the one asked for.
  const uint64_t latencyUs = 2 * uint64_t(want.samples) * 1'000'000 / want.freq + 5'000;
  tone_ = std::make_unique<ToneGenerator>(want.freq, latencyUs);
  want.userdata = tone_.get();
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio_ == 0) {
    tone_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  stats_.sound = true;
}

WindowFrontend::~WindowFrontend() {
  if (record_) record_->Finish(MachineUs());
  if (audio_ != 0) {
    // The speaker goes off with the machine, and what it has still to play is heard out.
    tone_->Set(0, NowUs());
    const uint64_t end = NowUs() + kAudioDrainUs;
    while (audioRunning_ && !tone_->Silent() && NowUs() < end) SDL_Delay(5);
    SDL_CloseAudioDevice(audio_);
  }
  CloseWindow();
}

void WindowFrontend::ShowGraphics(Console& c) {
  if (window_ || !c.Graphics()) return;
  if (video_ == Video::NotTried) {
    std::string why;
    video_ = sdl_.StartVideo(why) ? Video::Started : Video::Missing;
    if (video_ == Video::Missing) {
      throw MachineOff{kExitNoDisplay, "there is no display for the window (" + why +
                                           "); to run without one, set PC_SCRIPT=FILE (a script "
                                           "of input)"};
    }
  }
  OpenWindow(c);
}

void WindowFrontend::OpenWindow(Console& c) {
  const gfx::DisplayInfo d = c.Display();
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  const Size size = InitialWindowSize(d, c.WindowScale(), {usable.w, usable.h});
  // Hidden until its renderer exists: making a renderer may replace the window, and a window
  // shown before that would be a dead one on the screen for a moment.
  window_.reset(SDL_CreateWindow(
      c.ProgramName(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (window_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
  if (window_ && !renderer_) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (renderer_) {
    picture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, d.width, d.height));
    pointer_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STATIC, kPointerW, kPointerH));
  }
  if (!picture_ || !pointer_) {
    const std::string why = SDL_GetError();
    CloseWindow();
    throw MachineOff{kExitNoDisplay, "cannot open the window: " + why};
  }
  SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest);
  SDL_SetTextureScaleMode(pointer_.get(), SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(pointer_.get(), SDL_BLENDMODE_BLEND);
  std::array<uint32_t, kPointerW * kPointerH> arrow{};
  for (int y = 0; y < kPointerH; ++y) {
    for (int x = 0; x < kPointerW; ++x) {
      const char mark = kPointer[y][x];
      arrow[std::size_t(y * kPointerW + x)] = mark == '#'   ? 0xFF000000
                                              : mark == 'o' ? 0xFFFFFFFF
                                                            : 0;
    }
  }
  SDL_UpdateTexture(pointer_.get(), nullptr, arrow.data(), kPointerW * 4);
  SDL_SetWindowMinimumSize(window_.get(), 160, 120);

  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
    view_.SetRefreshUs(1'000'000 / uint64_t(mode.refresh_rate));
  }
  SDL_ShowWindow(window_.get());
  SDL_StartTextInput();
  // The recording begins with the first window a person can give input to.
  if (record_) record_->Begin();
  dirty_ = true;
  view_.ShowAll();
  Present(c);
}

void WindowFrontend::CloseWindow() {
  if (!window_) return;
  pointer_.reset();
  picture_.reset();
  renderer_.reset();
  window_.reset();
  SDL_ShowCursor(SDL_ENABLE);
  input_.overPicture = false;
  fullScreen_ = false;
}

void WindowFrontend::GraphicsMode(Console& c, bool on) {
  if (on) return;  // the window opens at the next look or delay
  // Keys typed before the window went still reach the program (they wait in the console's
  // queue); a button held then is let go, as its release will never come.
  input_.buttons = 0;
  if (c.QueuedButtons() != 0) c.QueueButtons(0);
  CloseWindow();
}

void WindowFrontend::TranslateEvent(Console& c, const SDL_Event& e) {
  WindowView view;
  if (window_) {
    SDL_GetWindowSize(window_.get(), &view.window.w, &view.window.h);
    SDL_GetRendererOutputSize(renderer_.get(), &view.output.w, &view.output.h);
  }
  switch (TakeEvent(input_, c, e, window_ ? &view : nullptr)) {
    case WindowAction::None:
      break;
    case WindowAction::Close:
      throw MachineOff{kExitWindowClosed, "the window was closed"};
    case WindowAction::Redraw:
      dirty_ = true;
      break;
    case WindowAction::ToggleFullScreen:
      fullScreen_ = !fullScreen_;
      SDL_SetWindowFullscreen(window_.get(), fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      dirty_ = true;
      break;
    case WindowAction::Screenshot:
      Screenshot(c);
      break;
    case WindowAction::NextTint:
      view_.NextTint();
      dirty_ = true;
      break;
    // The host's cursor hides over the picture, where the driver's pointer stands for it.
    case WindowAction::PointerOnPicture:
      SDL_ShowCursor(SDL_DISABLE);
      break;
    case WindowAction::PointerOffPicture:
      SDL_ShowCursor(SDL_ENABLE);
      break;
  }
}

int WindowFrontend::Pump(Console& c) {
  lastPumpUs_ = NowUs();
  if (video_ != Video::Started) return 0;
  int taken = 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    TranslateEvent(c, e);
    ++taken;
  }
  return taken;
}

bool WindowFrontend::PictureChanged(Console& c) {
  if (view_.TakeChanges(c)) dirty_ = true;
  if (view_.PointerMoved(c.PointerVisible(), c.PointerX(), c.PointerY())) dirty_ = true;
  return dirty_;
}

// At most one picture per display refresh: a program that draws faster waits here for its turn,
// so that every frame it draws before it looks for input is seen.
void WindowFrontend::Present(Console& c) {
  if (NowUs() < view_.NextPresentUs()) WaitUntil(c, view_.NextPresentUs());
  const uint64_t start = NowUs();
  Render(c);
  view_.Presented(start);
}

void WindowFrontend::Render(const Console& c) {
  const gfx::DisplayInfo d = c.Display();
  const std::vector<uint8_t>& pixels = c.ShownPage();
  const std::array<uint32_t, 256> palette = view_.Colours(c);

  // Only the rows that changed go to the texture.
  const gfx::RowRange stale = view_.StaleRows(c);
  void* texels = nullptr;
  int pitch = 0;
  const SDL_Rect rect{0, stale.top, d.width, stale.bottom - stale.top + 1};
  const bool locked =
      !stale.empty() && SDL_LockTexture(picture_.get(), &rect, &texels, &pitch) == 0;
  if (locked) {
    for (int y = stale.top; y <= stale.bottom; ++y) {
      auto* row =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + (y - stale.top) * pitch);
      const uint8_t* src = pixels.data() + std::size_t(y) * d.width;
      for (int x = 0; x < d.width; ++x) row[x] = palette[src[x]];
    }
    SDL_UnlockTexture(picture_.get());
  }
  // A texture that could not be locked is filled whole at the next present.
  view_.Shown(c, locked || stale.empty());

  int ow = 1, oh = 1;
  SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
  const Rect r = PictureRect({ow, oh});
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), picture_.get(), nullptr, &dst);
  const bool pointer = c.PointerVisible();
  if (pointer) {
    const Rect a = OutputArea(r, d, c.PointerX(), c.PointerY(), kPointerW, kPointerH);
    const SDL_Rect arrow{a.x, a.y, a.w, a.h};
    SDL_RenderSetClipRect(renderer_.get(), &dst);
    SDL_RenderCopy(renderer_.get(), pointer_.get(), nullptr, &arrow);
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
  }
  SDL_RenderPresent(renderer_.get());
  ++stats_.presents;

  dirty_ = false;
  view_.PointerShown(pointer, c.PointerX(), c.PointerY());
}

bool WindowFrontend::WaitForEvent(int ms) {
  if (video_ != Video::Started) {
    // No events can come; only the sound device's pause can be due.
    if (ms >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
  }
  return (ms < 0 ? SDL_WaitEvent(nullptr) : SDL_WaitEventTimeout(nullptr, ms)) == 1;
}

int WindowFrontend::IdleWaitMs() const {
  // Once the pause is due, IdleAudio pauses the device as soon as the tone has died away; a tone
  // left on keeps it running, and the wait goes back to its bound rather than spinning.
  const uint64_t due = lastToneUs_ + kAudioIdleUs, now = NowUs();
  if (!audioRunning_ || due <= now) return kIdleWaitLimitMs;
  return int(std::min<uint64_t>(kIdleWaitLimitMs, (due - now) / 1000 + 1));
}

// Sleeps until `deadlineUs`, taking the events that come meanwhile.
void WindowFrontend::WaitUntil(Console& c, uint64_t deadlineUs) {
  for (uint64_t now = NowUs(); now < deadlineUs; now = NowUs()) {
    const uint64_t left = deadlineUs - now;
    if (left >= 1500) {
      if (WaitForEvent(int((left - 500) / 1000))) Pump(c);
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(left));
    }
  }
}

// Machine time is real time since the front end started.
uint64_t WindowFrontend::MachineUs() const {
  return view_.MachineUs(NowUs());
}

void WindowFrontend::SyncClock(Console& c) {
  c.SetClockUs(MachineUs());
}

// F12: the shown page into the current folder, the name on standard error.
void WindowFrontend::Screenshot(const Console& c) {
  std::string error;
  const std::optional<std::string> path = WriteScreenshot(c, ".", error);
  if (path) {
    PrintMessage(c.ProgramName(), "screenshot written to " + *path);
    if (record_) record_->Note("F12: screenshot " + *path);
  } else {
    PrintMessage(c.ProgramName(), "cannot write a screenshot: " + error);
  }
}

void WindowFrontend::IdleAudio() {
  if (audioRunning_ && NowUs() - lastToneUs_ > kAudioIdleUs && tone_->Silent()) {
    SDL_PauseAudioDevice(audio_, 1);
    audioRunning_ = false;
  }
}

// A program can see nothing but its input and what it draws: one that keeps looking without
// drawing, with no input taken or waiting, waits for input, so the look sleeps in the event
// wait until an event comes (or the sound device is due to pause). A program that draws
// between looks runs at full speed; its pictures are paced by Present.
void WindowFrontend::Look(Console& c) {
  ShowGraphics(c);
  const bool drew = view_.Drew(c);
  bool active = NowUs() - lastPumpUs_ >= kPumpIntervalUs && Pump(c) > 0;
  SyncClock(c);
  if (window_ && PictureChanged(c)) {
    Present(c);
    active = true;
  }
  if (view_.IdleLook(active || drew || c.InputQueued())) {
    ++stats_.idleWaits;
    // The wait fetches events itself; they need taking only when one came.
    const bool event = WaitForEvent(IdleWaitMs());
    lastPumpUs_ = NowUs();
    if (event && Pump(c) > 0) view_.Active();
  }
  IdleAudio();
  SyncClock(c);
}

void WindowFrontend::Delay(Console& c, uint32_t ms) {
  ShowGraphics(c);
  const uint64_t deadline = NowUs() + uint64_t(ms) * 1000;
  Pump(c);
  for (;;) {
    if (window_ && PictureChanged(c) && view_.NextPresentUs() <= deadline) Present(c);
    const uint64_t now = NowUs();
    if (now >= deadline) break;
    WaitUntil(c, std::min(deadline, now + kDelaySliceUs));
  }
  // Input that came during the delay reaches the program when it next looks, in order.
  SyncClock(c);
  view_.Active();
}

void WindowFrontend::Sound(Console&, uint16_t hz) {
  if (!tone_) return;
  lastToneUs_ = NowUs();
  tone_->Set(hz, lastToneUs_);
  if (!audioRunning_) {
    SDL_PauseAudioDevice(audio_, 0);
    audioRunning_ = true;
  }
}

void WindowFrontend::NoSound(Console&) {
  if (!tone_) return;
  lastToneUs_ = NowUs();
  tone_->Set(0, lastToneUs_);
}

}  // namespace

std::unique_ptr<Frontend> MakeWindowFrontend(Console& c, Recorder* record) {
  return std::make_unique<WindowFrontend>(c, record);
}

const WindowStats* WindowStatsOf(const Frontend& f) {
  const auto* w = dynamic_cast<const WindowFrontend*>(&f);
  return w != nullptr ? &w->stats() : nullptr;
}

}  // namespace pc
