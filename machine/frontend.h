// What the machine needs from a front end: input at every look, time, sound and the picture.
#pragma once

#include <cstdint>

namespace pc {

class Machine;

class Frontend {
 public:
  virtual ~Frontend() = default;
  // The program looks at the keyboard or the mouse: deliver what the user has done by now.
  virtual void Look(Machine& m) = 0;
  // The program waits `ms` milliseconds.
  virtual void Delay(Machine& m, uint32_t ms) = 0;
  virtual void Sound(Machine& m, uint16_t hz) = 0;
  virtual void NoSound(Machine& m) = 0;
  // Graphics were entered (true) or left (false).
  virtual void GraphicsMode(Machine& m, bool on) = 0;
};

}  // namespace pc
