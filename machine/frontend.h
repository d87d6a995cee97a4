// What the machine needs from a front end: input at every look, time, sound and the picture.
// Every callback gets the console, the front end's one port to the machine.
#pragma once

#include <cstdint>

namespace pc {

class Console;

class Frontend {
 public:
  virtual ~Frontend() = default;
  // The program looks at the keyboard or the mouse: queue what the user has done by now.
  virtual void Look(Console& c) = 0;
  // The program waits `ms` milliseconds; machine time moves on by as much.
  virtual void Delay(Console& c, uint32_t ms) = 0;
  virtual void Sound(Console& c, uint16_t hz) = 0;
  virtual void NoSound(Console& c) = 0;
  // Graphics were entered (true) or left (false).
  virtual void GraphicsMode(Console& c, bool on) = 0;
};

}  // namespace pc
