/*
 * Gives the capture programs a small set of kernel operations over the shared register block, with
 * function codes of their own. StartBinding only resets the state; EnterGraphics tests for the
 * kernel, so it must precede the other kernel calls. Between it and LeaveGraphics standard output
 * runs through WriteChar.
 */
#include "kernel/utility_edition.h"

#include "machine/kernel_functions.h"

namespace kernel_util {

namespace {

using kernel::AsWord;
using kernel::CallKernel;
using kernel::Regs;
using kernel::Result;

using namespace kernel_functions::utility_numbering;

// The screen needs a moment to settle after every switch.
constexpr uint16_t kSettleMs = 250;

}  // namespace

void StartBinding() {
  kernel::ResetBinding();
}

void EnterGraphics() {
  // Tested on every entry and before the first kernel call; Halt throws, so nothing below runs
  // without a kernel.
  if (!KernelPresent()) {
    dos::WriteLn("Kernel not installed");
    dos::Halt(1);
  }
  CallKernel(kEnterGraphics);
  kernel::KeepAndRouteOutput(KernelOutputFlush);
  dos::Delay(kSettleMs);
}

void LeaveGraphics() {
  // Put back before the switch, so text written afterwards no longer goes to the kernel.
  kernel::RestoreOutput();
  CallKernel(kLeaveGraphics);
  dos::Delay(kSettleMs);
}

int KernelOutputFlush(dos::TextRec& f) {
  kernel::PassOutputOn(f, WriteChar);
  return 0;
}

int16_t GetDisplayMode() {
  CallKernel(kGetDisplayMode);
  return Result();
}

void InvertScreen() {
  CallKernel(kInvertScreen);
}

void ClearScreen() {
  CallKernel(kClearScreen);
}

void SetPages(int16_t shown, int16_t drawn) {
  Regs.bx = AsWord(shown);
  Regs.cx = AsWord(drawn);
  CallKernel(kSetPages);
}

// The fifth word, in DI, is a write mode, where the main edition's operation of the same name
// takes a colour.
void FrameRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t mode) {
  Regs.bx = AsWord(x1);
  Regs.cx = AsWord(y1);
  Regs.dx = AsWord(x2);
  Regs.si = AsWord(y2);
  Regs.di = AsWord(mode);
  CallKernel(kFrameRect);
}

void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, dos::FarPtr buffer) {
  Regs.bx = AsWord(x1);
  Regs.cx = AsWord(y1);
  Regs.dx = AsWord(x2);
  Regs.si = AsWord(y2);
  kernel::SetESDI(buffer);
  CallKernel(kGetImage);
}

void PutImage(int16_t x, int16_t y, int16_t mode, dos::FarPtr image) {
  Regs.bx = AsWord(x);
  Regs.cx = AsWord(y);
  Regs.dx = AsWord(mode);
  kernel::SetESDI(image);
  CallKernel(kPutImage);
}

void WriteChar(char c) {
  Regs.bx = uint8_t(c);  // BL the character, BH 0
  CallKernel(kWriteChar);
}

void SetTextPos(int16_t column, int16_t row) {
  // Asked before BX and CX are loaded, because the question itself sends the shared block through
  // the kernel.
  if (GetDisplayMode() == 0) {
    // The casts keep only the low byte, so positions on the text screen must fit 0 to 255; 300
    // would arrive as 44.
    dos::GotoXY(uint8_t(column), uint8_t(row));
    return;
  }
  Regs.bx = AsWord(column);
  Regs.cx = AsWord(row);
  CallKernel(kSetTextPos);
}

bool LoadScreen(std::string_view fileName) {
  kernel::SetDSSI(kernel::KernelString(fileName));
  CallKernel(kLoadScreen);
  return Regs.ax == 0;
}

}  // namespace kernel_util
