// The mouse operations of the binding, on the mouse driver's interrupt 33h. Both editions use
// them; `MousePresent` is the main program's record of whether a driver answered.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"

namespace kernel {

// False when the binding starts; the main program sets it from MouseReset.
extern bool MousePresent;

// GetMousePresses has a block of its own, so polling presses leaves the shared block alone.
extern KernelRegs PressRegs;

// Driver function 0: true when a mouse driver answered.
bool MouseReset();
// Driver functions 1 and 2.
void ShowMouse();
void HideMouse();
// Driver function 3: position and button state (bit 0 left, bit 1 right).
void GetMouse(int16_t& x, int16_t& y, int16_t& buttons);
// Driver function 5 for `button` (0 left, 1 right): button state, presses since the previous
// call for that button, and where the last of them was.
void GetMousePresses(int16_t button, int16_t& state, int16_t& count, int16_t& x, int16_t& y);

}  // namespace kernel
