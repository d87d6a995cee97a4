// The one port a front end has to the machine: it queues the user's input, moves the machine's
// clock and reads what is shown. Nothing else of the machine is visible from here.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "machine/gfx/display.h"
#include "machine/keyboard.h"

namespace pc {

class Machine;

// The machine is switched off (script used up, window closed): the program ends at once, no
// exit procedure runs, and the process ends with `status`. A front end throws it from a
// callback.
struct MachineOff {
  int status = 0;
  std::string message;
};

// Sees the input as it reaches the program, in machine time: the one place where a recording
// hooks in.
class InputListener {
 public:
  virtual ~InputListener() = default;
  // A look of the program begins.
  virtual void Start(uint64_t us) = 0;
  // The pointer now stands at (x, y).
  virtual void Moved(int x, int y) = 0;
  // The buttons changed from `before` to `after` with the pointer at (x, y).
  virtual void Buttons(uint64_t us, int x, int y, uint16_t before, uint16_t after) = 0;
  // A key went into the keyboard buffer.
  virtual void Typed(uint64_t us, Key k) = 0;
  // The queued input of this look has been applied.
  virtual void Flush(uint64_t us) = 0;
};

class Console {
 public:
  static constexpr uint64_t kButtonHoldUs = 20'000;
  // Of the real time a live front end finds passed between two looks outside a delay, at most
  // this counts towards a button state's hold: a program the host held up (a busy machine) has
  // not had the time to see the state, however long the stall.
  static constexpr uint64_t kStallCountsUs = 2'000;

  explicit Console(Machine& m) : m_(m) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // ---- Input: queued now, applied at the program's next look, in order. A button state, once
  // applied, stays until the program has read the mouse and kButtonHoldUs of machine time have
  // passed, so a click of any length (a press and a release queued together) is a press seen by
  // a whole polling pass, then a release; the pointer stays where the change found it for as
  // long, and its moves wait behind. Keys never wait: a program that reads only the keyboard
  // still gets them. A stall of a live front end counts only kStallCountsUs of the hold.
  void QueueMove(int x, int y);
  void QueueButtons(uint16_t state);  // bit 0 left, bit 1 right, bit 2 middle
  void QueueKey(Key k);
  // The buttons as the queue will leave them.
  uint16_t QueuedButtons() const;
  bool InputQueued() const { return !queue_.empty(); }
  // What is queued waits until the program reads the mouse: no look applies any of it before.
  bool InputHeld() const;
  void SetListener(InputListener* listener) { listener_ = listener; }

  // ---- Time.
  uint64_t ClockUs() const;
  // Machine time moves on to `us` (never back): real time, in a live front end.
  void SetClockUs(uint64_t us);
  void AdvanceClockUs(uint64_t us);

  // ---- What is shown.
  const char* ProgramName() const;
  double WindowScale() const;  // PC_SCALE; 0 means fit the screen
  // The display the machine has, also while the text screen is shown.
  gfx::DisplayInfo Display() const;
  bool Graphics() const;  // graphics are on: the shown page is what a person sees
  // The shown page, one colour number per pixel; all 0 while the text screen is shown.
  const std::vector<uint8_t>& ShownPage() const;
  // Changes whenever a frame may have been drawn onto the shown page.
  uint64_t ShownVersion() const;
  // The rows of the shown page drawing may have changed since they were last taken (every row
  // after the text screen or a page switch); taking them forgets them.
  gfx::RowRange TakeChangedRows();
  // RGB of every colour number of the display.
  std::vector<uint32_t> Palette() const;
  int PointerX() const;
  int PointerY() const;
  bool PointerVisible() const;
  uint16_t Buttons() const;  // as the program sees them
  uint16_t Tone() const;     // the speaker's frequency, 0 when silent

  // ---- The program's looks, for a front end that moves the clock on while the program only
  // waits: which call looks now (the same code for the same call), and a count that moves
  // whenever the program has done anything but look and wait (every call of the run-time
  // interface but those; a mouse read that changes nothing is a look), or input has reached it.
  uint32_t LookSite() const { return lookSite_; }
  uint64_t Activity() const { return activity_; }

  // ---- For the machine: the program looks at the keyboard or the mouse (from `site`), and
  // reads the mouse (true when that read a change the program had not seen); it calls the
  // run-time interface, or a call counted so turns out to be only a look.
  void Apply();
  bool NeedsApply() const { return !queue_.empty() || listener_ != nullptr; }
  void SetLookSite(uint32_t site) { lookSite_ = site; }
  bool MouseRead() { return std::exchange(changeUnread_, false); }
  // The program waits its delay: the real time that passes meanwhile counts in full.
  void Delaying(bool on) { delaying_ = on; }
  void CountActivity() { ++activity_; }
  void UncountActivity() { --activity_; }

 private:
  struct Input {
    enum Kind { Move, ButtonState, Key } kind = Move;
    int x = 0, y = 0;
    uint16_t buttons = 0;
    pc::Key key;
  };

  Machine& m_;
  std::deque<Input> queue_;
  bool changeUnread_ = false;  // a button change the program has not read yet
  bool changed_ = false;       // a button change has been applied
  uint64_t changedAtUs_ = 0;   // when the last one was
  uint64_t uncountedUs_ = 0;   // machine time of stalls beyond kStallCountsUs, in all
  uint64_t uncountedAtChangeUs_ = 0;
  bool delaying_ = false;
  uint64_t activity_ = 0;
  uint32_t lookSite_ = 0;
  InputListener* listener_ = nullptr;
  mutable std::vector<uint8_t> blank_;  // the shown page of the text screen
};

}  // namespace pc
