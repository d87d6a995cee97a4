// The page's front end: input that the page's event handlers queue, the shown page put into the
// canvas once a refresh, delays and idle looks handed back to the browser, and a script
// replayed in machine time at the pace it was recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/headless.h"
#include "frontend/record.h"
#include "machine/frontend.h"
#include "machine/keyboard.h"

namespace pc {

struct WebOptions {
  std::optional<std::vector<ScriptCommand>> script;  // a replay instead of the person's input
  bool fast = false;                                 // replay as fast as it goes
  std::unique_ptr<Recorder> record;                  // what the person does, as a script
};

class WebFrontend : public Frontend {
 public:
  explicit WebFrontend(WebOptions options);
  ~WebFrontend() override;

  void Look(Machine& m) override;
  void Delay(Machine& m, uint32_t ms) override;
  void Sound(Machine& m, uint16_t hz) override;
  void NoSound(Machine& m) override;
  void GraphicsMode(Machine& m, bool on) override;

  // The page's input, queued until the program next looks.
  void Pointer(int x, int y);
  void Buttons(uint16_t state);
  void Press(Key k);
  void WindowKey(int fn);  // 10: tint of the two-colour displays, 12: screenshot
  // Ends the recording and hands the script to the page; false when there is none.
  bool FinishRecording(Machine& m);
  // The last picture, and every file written, handed to the page.
  void Finish(Machine& m);

  static WebFrontend* Active();

 private:
  struct Input {
    enum Kind { Move, Buttons, Press } kind = Move;
    int x = 0, y = 0;
    uint16_t buttons = 0;
    Key key;
  };

  bool Deliver(Machine& m);
  bool PictureChanged(const Machine& m);
  void Present(const Machine& m);
  // Gives the browser its turn when the program has held it long enough; `ms` more when asked.
  void Yield(Machine& m, double ms);
  void Pace(Machine& m);
  void Screenshot(const Machine& m);
  uint64_t MachineUs() const;

  std::optional<HeadlessFrontend> replay_;
  bool fast_ = false;
  std::unique_ptr<Recorder> record_;
  std::deque<Input> pending_;
  double originMs_ = 0;         // wall time at the first look
  uint64_t originClockUs_ = 0;  // machine time then
  bool started_ = false;
  double lastYieldMs_ = 0;
  double nextPresentMs_ = 0;
  double nextScanMs_ = 0;
  double holdUntilMs_ = 0;
  int idleLooks_ = 0;
  int tint_ = 0;
  bool screenshotAsked_ = false;
  bool graphics_ = false;
  uint64_t seenVersion_ = UINT64_MAX;
  std::vector<uint8_t> shownPixels_;
  bool shownPointer_ = false;
  int shownX_ = -1, shownY_ = -1;
  std::vector<uint8_t> rgba_;
};

}  // namespace pc
