// The graphics service on interrupt 66h: a software raster with two pages of one colour index
// per pixel, answering the main or the utility numbering of function codes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/gfx/display.h"

namespace pc {
class Machine;
}

namespace pc::gfx {

enum class Numbering { Main, Utility };

// One call as it arrived: the function code and the registers before the call.
struct Call {
  uint16_t function = 0;
  dos::Registers regs;
};

struct ClipWindow {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct State {
  DisplayInfo display;
  int mode = 0;  // 0: text screen, else the display type
  std::array<std::vector<uint8_t>, 2> pages;  // width * height colour indices each
  int shownPage = 0;
  int drawnPage = 0;
  ClipWindow clip;
  int writeMode = 3;  // 1 or, 2 exclusive-or, 3 replace
  std::array<uint8_t, 8> pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  dos::FarPtr font;  // selected font buffer; nil means the built-in font
  bool fontSelected = false;
  int textColumn = 0, textRow = 0;  // WriteChar cursor, in character cells from 0
};

class GraphicsService {
 public:
  GraphicsService(Machine& machine, int displayType, Numbering numbering);

  void Handle(dos::Registers& r);

  const State& state() const { return state_; }
  State& state() { return state_; }
  const DisplayInfo& display() const { return state_.display; }
  Numbering numbering() const { return numbering_; }
  const std::vector<uint8_t>& ShownPixels() const { return state_.pages[state_.shownPage]; }
  // Counts frames drawn onto the shown page, so a front end can present only what changed.
  uint64_t shownVersion() const { return shownVersion_; }

  std::vector<Call> calls;  // every call, in order, for tests

 private:
  void HandleMain(dos::Registers& r);
  void HandleUtility(dos::Registers& r);
  void EnterGraphics();
  void LeaveGraphics();
  void WriteChar(uint8_t c);
  void SetTextPos(int column, int row);

  Machine& machine_;
  Numbering numbering_;
  State state_;
  uint64_t shownVersion_ = 0;
};

}  // namespace pc::gfx
