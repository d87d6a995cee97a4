// The mouse driver on interrupt 33h: functions 0, 1, 2, 3 and 5.
#pragma once

#include <array>
#include <cstdint>

#include "machine/dos_types.h"

namespace pc {

class MouseDriver {
 public:
  static constexpr int kButtons = 3;  // left, right, middle (state bits 0, 1, 2)

  void SetRange(int maxX, int maxY) {
    maxX_ = maxX;
    maxY_ = maxY;
  }
  // What the hand does: position clamped to the screen, button state as bits.
  void MoveTo(int x, int y);
  void SetButtons(uint16_t state);

  void Handle(dos::Registers& r);

  int x() const { return x_; }
  int y() const { return y_; }
  uint16_t buttons() const { return buttons_; }
  // The pointer is drawn while the visibility counter is 0.
  bool PointerVisible() const { return visibility_ == 0; }
  int visibility() const { return visibility_; }

 private:
  int maxX_ = 639, maxY_ = 349;
  int x_ = 0, y_ = 0;
  uint16_t buttons_ = 0;
  int visibility_ = -1;
  std::array<uint16_t, kButtons> presses_{};
  std::array<int, kButtons> pressX_{}, pressY_{};
};

}  // namespace pc
