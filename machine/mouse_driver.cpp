/*
 * Holds the pointer that the host moves and a program polls. Handle picks the function by AX and
 * answers in the registers. SetButtons stamps a press with the current position, so MoveTo must
 * come first when a click lands elsewhere.
 */
#include "machine/mouse_driver.h"

#include <algorithm>

namespace pc {

void MouseDriver::MoveTo(int x, int y) {
  x_ = std::clamp(x, 0, maxX_);
  y_ = std::clamp(y, 0, maxY_);
}

void MouseDriver::SetButtons(uint16_t state) {
  for (int b = 0; b < kButtons; ++b) {
    const uint16_t bit = uint16_t(1u << b);
    // Going from state 1 to 3 counts a press for bit 1 alone, since bit 0 was already down.
    if ((state & bit) && !(buttons_ & bit)) {
      ++presses_[b];
      pressX_[b] = x_;
      pressY_[b] = y_;
    }
  }
  buttons_ = state & 7u;
}

void MouseDriver::Handle(dos::Registers& r) {
  switch (r.ax) {
    case 0:  // reset: present, pointer hidden and centred, counts cleared
      r.ax = 0xFFFF;
      r.bx = 2;
      visibility_ = -1;
      x_ = (maxX_ + 1) / 2;
      y_ = (maxY_ + 1) / 2;
      presses_ = {};
      pressX_ = {};
      pressY_ = {};
      break;
    case 1:
      // Stops at 0, while case 2 has no floor: after two hides from 0 it takes two shows.
      if (visibility_ < 0) ++visibility_;
      break;
    case 2:
      --visibility_;
      break;
    case 3:
      r.bx = buttons_;
      r.cx = uint16_t(x_);
      r.dx = uint16_t(y_);
      break;
    case 5: {
      const int b = r.bx;
      r.ax = buttons_;
      if (b >= 0 && b < kButtons) {
        r.bx = presses_[b];
        r.cx = uint16_t(pressX_[b]);
        r.dx = uint16_t(pressY_[b]);
        presses_[b] = 0;
      } else {
        r.bx = r.cx = r.dx = 0;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace pc
