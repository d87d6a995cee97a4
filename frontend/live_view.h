// What the two real-time front ends, the window and the page, do the same way: machine time
// as real time since the start, pictures paced at one a display refresh, idle looks told from a
// program at work, what changed on the screen since it was last shown, and the colours with the
// two-colour displays' tint. Free of SDL and of the browser: each front end keeps only how it
// shows a picture.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/console.h"

namespace pc {

class LiveView {
 public:
  static constexpr uint64_t kDefaultRefreshUs = 1'000'000 / 60;
  // This many looks in a row without a drawing call or input are a program waiting for input
  // (a program at work draws between every few looks).
  static constexpr int kIdleLooks = 20;
  // Phosphor colours of the two-colour displays; the F10 key steps through them.
  static constexpr std::array<uint32_t, 3> kTints = {0xFFFFFF, 0xFFB000, 0x33FF33};

  // Machine time runs on from `startClockUs` as real time from `startUs`.
  LiveView(uint64_t startUs, uint64_t startClockUs)
      : originUs_(startUs), originClockUs_(startClockUs) {}

  // ---- The clock
  uint64_t MachineUs(uint64_t nowUs) const {
    return originClockUs_ + (nowUs > originUs_ ? nowUs - originUs_ : 0);
  }
  // From now on machine time runs on from `clockUs` (a replay that hands over goes live).
  void RestartClock(uint64_t nowUs, uint64_t clockUs) {
    originUs_ = nowUs;
    originClockUs_ = clockUs;
  }

  // ---- Pacing: at most one picture a refresh, so that every frame a program draws before it
  // looks for input is seen.
  void SetRefreshUs(uint64_t us) { refreshUs_ = us; }
  uint64_t NextPresentUs() const { return nextPresentUs_; }
  // A picture was shown at `atUs`: the next one is due a refresh later, and no sooner than
  // three quarters of a refresh from now when the front end fell behind.
  void Presented(uint64_t atUs);

  // ---- Idle looks
  // A look that drew, took input or found input waiting (`active`) starts the count again;
  // true when this look is the one after kIdleLooks idle ones and may sleep until input.
  bool IdleLook(bool active);
  // The program is at work (it waited, or input came while a look slept).
  void Active() { idleLooks_ = 0; }

  // ---- What changed
  // The program drew since the picture was last taken in.
  bool Drew(const Console& c) const { return c.ShownVersion() != seenVersion_; }
  // Takes in what drawing changed: the rows whose pixels differ from the shown picture join the
  // stale ones (a redraw of the same picture adds none). True while anything is not yet shown.
  bool TakeChanges(Console& c);
  // The rows to show again: all of them after a new tint, a new picture size or ShowAll.
  gfx::RowRange StaleRows(const Console& c) const;
  // The stale rows are shown now (`shown` false: they could not be, so all are shown next).
  void Shown(const Console& c, bool shown = true);
  // The next picture shows every row (a new window or canvas).
  void ShowAll() { staleAll_ = true; }

  // ---- Colours
  void NextTint() { tint_ = (tint_ + 1) % kTints.size(); }
  // Every colour index's RGB as shown, the tint in place of white on a two-colour display.
  std::array<uint32_t, 256> Colours(const Console& c) const;

  // ---- The driver's pointer, drawn by the front end over the picture
  bool PointerMoved(bool visible, int x, int y) const {
    return visible != pointerShown_ || (visible && (x != pointerX_ || y != pointerY_));
  }
  void PointerShown(bool visible, int x, int y) {
    pointerShown_ = visible;
    pointerX_ = x;
    pointerY_ = y;
  }
  bool PointerVisible() const { return pointerShown_; }
  int PointerX() const { return pointerX_; }
  int PointerY() const { return pointerY_; }

 private:
  uint64_t originUs_ = 0;
  uint64_t originClockUs_ = 0;
  uint64_t refreshUs_ = kDefaultRefreshUs;
  uint64_t nextPresentUs_ = 0;
  int idleLooks_ = 0;

  uint64_t seenVersion_ = ~0ull;
  std::vector<uint8_t> shownPixels_;  // what the shown picture's rows hold
  gfx::RowRange staleRows_;
  bool staleAll_ = true;
  std::size_t tint_ = 0, shownTint_ = 0;

  bool pointerShown_ = false;
  int pointerX_ = -1, pointerY_ = -1;
};

}  // namespace pc
