// What the window's events give the program: SDL events turned into the console's queued
// pointer moves, button states and keys, and what the window itself has to do about the rest.
// Needs no running SDL, so tests can hand it events they made.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "frontend/window_geometry.h"

namespace pc {

class Console;

// The window as the events find it: its size in window positions and in output pixels.
struct WindowView {
  Size window;
  Size output;
};

// What the window does about an event, beyond the input it queued.
enum class WindowAction {
  None,
  Close,             // the user closed the window
  Redraw,            // the window was uncovered or resized
  ToggleFullScreen,  // F11
  Screenshot,        // F12
  NextTint,          // F10
  PointerOnPicture,  // the host's cursor went over the picture, where the driver's pointer is
  PointerOffPicture,
};

// The state the events carry from one to the next.
struct WindowInput {
  uint16_t buttons = 0;       // as the last queued button event left them
  bool dropNextText = false;  // the text of a key already taken as Alt+letter or the like
  bool overPicture = false;   // where the host's cursor was last
};

// Queues on `c` what `e` gives the program. `view` is null while no window is open: pointer
// events then mean nothing.
WindowAction TakeEvent(WindowInput& in, Console& c, const SDL_Event& e, const WindowView* view);

}  // namespace pc
