// The page's front end: input that the page's event handlers queue on the console, the shown
// page put into the canvas once a refresh, delays and idle looks handed back to the browser,
// and a script replayed in machine time at the pace it was recorded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/headless.h"
#include "frontend/live_view.h"
#include "machine/console.h"
#include "machine/frontend.h"

namespace pc {

class Recorder;

struct WebOptions {
  std::optional<Script> script;  // a replay instead of the person's input
  bool fast = false;             // replay as fast as it goes
  Recorder* record = nullptr;    // what the person does, as a script
};

class WebFrontend : public Frontend {
 public:
  WebFrontend(Console& c, WebOptions options);
  // The last picture goes to the canvas, and the pointer away.
  ~WebFrontend() override;
  WebFrontend(const WebFrontend&) = delete;
  WebFrontend& operator=(const WebFrontend&) = delete;

  void Look(Console& c) override;
  void Delay(Console& c, uint32_t ms) override;
  void Sound(Console& c, uint16_t hz) override;
  void NoSound(Console& c) override;
  void GraphicsMode(Console& c, bool on) override;

  // The page's input: queued on the console at once, applied at the program's next look.
  Console& console() { return console_; }
  // The window's keys: 10 the tint of the two-colour displays, 12 a screenshot.
  void WindowKey(int fn);
  // A replay runs: the page's input does not reach the program.
  bool Replaying() const { return replay_.has_value(); }
  // The person takes the program over from the replay, live from this very state.
  void TakeOver();
  // What the recording would add if it ended now (empty when there is none).
  std::string RecordingTail() const;

  // The front end of the run under way, for the page's calls; null between runs.
  static WebFrontend* Active();

 private:
  void Present();
  // Gives the browser its turn when the program has held it long enough, for `ms` more when
  // asked; the picture and the pointer are brought up to date first.
  void Yield(double ms);
  void Pace();
  // An idle look: asleep until input comes.
  void Sleep();
  void Screenshot();
  // The replay's end or the person's hand: from here on the program is live.
  void GoLive(int reason);

  Console& console_;
  std::optional<HeadlessFrontend> replay_;
  bool fast_ = false;
  Recorder* record_ = nullptr;
  // The clock, the pacing, what changed and the colours; rgba_ holds the canvas's picture.
  LiveView view_;
  uint64_t lastYieldUs_ = 0;
  uint64_t nextScanUs_ = 0;
  bool screenshotAsked_ = false;
  std::vector<uint8_t> rgba_;
};

}  // namespace pc
