/*
 * Wraps the mouse driver's interrupt, with the function number in AX and answers read from the
 * register block.
 */
#include "kernel/mouse.h"

namespace kernel {

bool MousePresent = false;
KernelRegs PressRegs;

namespace {

void CallMouse(KernelRegs& regs, uint16_t function) {
  regs.ax = function;
  dos::Intr(kMouseVector, regs);
}

}  // namespace

// Leaves MousePresent untouched; storing the answer is up to the caller.
bool MouseReset() {
  CallMouse(Regs, 0);
  return Regs.ax != 0;
}

void ShowMouse() {
  CallMouse(Regs, 1);
}

void HideMouse() {
  CallMouse(Regs, 2);
}

void GetMouse(int16_t& x, int16_t& y, int16_t& buttons) {
  CallMouse(Regs, 3);
  x = int16_t(Regs.cx);
  y = int16_t(Regs.dx);
  buttons = int16_t(Regs.bx);
}

// The button number goes in through BX and the press count comes back in the same register, so BX
// must be loaded anew before each call.
void GetMousePresses(int16_t button, int16_t& state, int16_t& count, int16_t& x, int16_t& y) {
  PressRegs.bx = uint16_t(button);
  CallMouse(PressRegs, 5);
  state = int16_t(PressRegs.ax);
  count = int16_t(PressRegs.bx);
  x = int16_t(PressRegs.cx);
  y = int16_t(PressRegs.dx);
}

}  // namespace kernel
