/*
 * Turns each call into a kernel request: arguments go into the shared register block, CallKernel
 * adds the function code and raises the interrupt, and answers come back in AX. Every operation
 * overwrites the same block, so a result has to be taken before the next call. StartBinding comes
 * first and stops the program if no kernel answers. EnterGraphics then hooks the exit procedure
 * and diverts standard output to WriteChar, and LeaveGraphics undoes both, whether the program
 * calls it or the exit handler does.
 */
#include "kernel/main_edition.h"

#include <string>

#include "machine/kernel_functions.h"

namespace kernel_main {

namespace {

using kernel::AsWord;
using kernel::CallKernel;
using kernel::Regs;
using kernel::Result;

using namespace kernel_functions::main_numbering;

// After leaving graphics on display type 1 the screen needs a moment to settle.
constexpr uint16_t kSettleMs = 250;

// The exit procedure that was in force before EnterGraphics installed its own.
dos::ExitProcFn earlierExitProc = nullptr;
// True from EnterGraphics to LeaveGraphics; only then does earlierExitProc hold a procedure worth
// restoring.
bool graphicsEntered = false;

using kernel::SetRect;

}  // namespace

// The state is reset before the kernel test, so nothing of an earlier run survives even when the
// test ends the program.
void StartBinding() {
  kernel::ResetBinding();
  earlierExitProc = nullptr;
  graphicsEntered = false;
  if (!KernelPresent()) {
    dos::WriteLn("Kernel not installed");
    dos::Halt(1);
  }
}

void EnterGraphics() {
  // Entering twice must not make the handler its own successor: the exit chain would not end.
  if (dos::ExitProc() != GraphicsExitHandler) {
    earlierExitProc = dos::ExitProc();
    dos::SetExitProc(GraphicsExitHandler);
  }
  // The handler is already hooked when the mode changes, while output is routed only afterwards,
  // so no character reaches WriteChar before graphics are on.
  graphicsEntered = true;
  CallKernel(kEnterGraphics);
  kernel::KeepAndRouteOutput(KernelOutputFlush);
}

// A second call in a row leaves output and exit chain alone, because both records are already
// cleared, but still sends the kernel its leave request.
void LeaveGraphics() {
  kernel::RestoreOutput();
  // Without an EnterGraphics before there is nothing to put back: the chain stays as it is.
  if (graphicsEntered) dos::SetExitProc(earlierExitProc);
  graphicsEntered = false;
  CallKernel(kLeaveGraphics);
  if (GetDisplayMode() == 1) dos::Delay(kSettleMs);
}

// Tests for the kernel again, since leaving graphics raises its interrupt. LeaveGraphics has to
// run before the message, as it is what points standard output back at the text screen. Halt(3)
// during graphics thus prints "Error 3", while exit code 0 prints nothing.
void GraphicsExitHandler() {
  if (KernelPresent()) LeaveGraphics();
  const int code = dos::ExitCode();
  if (code != 0) dos::WriteLn("Error " + std::to_string(code));
  // The error is reported: the program ends with its code and no further message.
  dos::ClearError();
}

// The 0 tells the text file layer that the write succeeded; drawing characters reports no failure.
int KernelOutputFlush(dos::TextRec& f) {
  kernel::PassOutputOn(f, WriteChar);
  return 0;
}

int16_t GetDisplayMode() {
  CallKernel(kGetDisplayMode);
  return Result();
}

int16_t GetDisplayType() {
  CallKernel(kGetDisplayType);
  return Result();
}

void SetPages(int16_t shown, int16_t drawn) {
  Regs.bx = AsWord(shown);
  Regs.cx = AsWord(drawn);
  CallKernel(kSetPages);
}

void CopyPage(int16_t source, int16_t destination) {
  Regs.bx = AsWord(source);
  Regs.cx = AsWord(destination);
  CallKernel(kCopyPage);
}

// Both x values come before y, unlike the corner order of the rectangle operations.
void DrawHLine(int16_t x1, int16_t x2, int16_t y, int16_t colour) {
  Regs.bx = AsWord(x1);
  Regs.cx = AsWord(x2);
  Regs.dx = AsWord(y);
  Regs.si = AsWord(colour);
  CallKernel(kDrawHLine);
}

void DrawVLine(int16_t x, int16_t y1, int16_t y2, int16_t colour) {
  Regs.bx = AsWord(x);
  Regs.cx = AsWord(y1);
  Regs.dx = AsWord(y2);
  Regs.si = AsWord(colour);
  CallKernel(kDrawVLine);
}

void PatternHLine(int16_t x1, int16_t x2, int16_t y, int16_t colour) {
  Regs.bx = AsWord(x1);
  Regs.cx = AsWord(x2);
  Regs.dx = AsWord(y);
  Regs.si = AsWord(colour);
  CallKernel(kPatternHLine);
}

// SetRect fills BX, CX, DX and SI, so the colour travels in the next free register, DI.
void FrameRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  SetRect(x1, y1, x2, y2);
  Regs.di = AsWord(colour);
  CallKernel(kFrameRect);
}

void FillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  SetRect(x1, y1, x2, y2);
  Regs.di = AsWord(colour);
  CallKernel(kFillRect);
}

void PatternRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  SetRect(x1, y1, x2, y2);
  Regs.di = AsWord(colour);
  CallKernel(kPatternRect);
}

// With DI taken by the corner, the colour goes into ES, which here carries a plain number and not
// a segment.
void FrameRoundRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t corner,
                    int16_t colour) {
  SetRect(x1, y1, x2, y2);
  Regs.di = AsWord(corner);
  Regs.es = AsWord(colour);
  CallKernel(kFrameRoundRect);
}

// The corners and the buffer address use separate registers, so neither store disturbs the other.
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, dos::FarPtr buffer) {
  SetRect(x1, y1, x2, y2);
  kernel::SetESDI(buffer);
  CallKernel(kGetImage);
}

void PutImage(int16_t x, int16_t y, dos::FarPtr image) {
  Regs.bx = AsWord(x);
  Regs.cx = AsWord(y);
  kernel::SetESDI(image);
  CallKernel(kPutImage);
}

void DrawBitmap(int16_t x, int16_t y, int16_t foreground, int16_t background, dos::FarPtr bitmap) {
  Regs.bx = AsWord(x);
  Regs.cx = AsWord(y);
  Regs.dx = AsWord(foreground);
  Regs.si = AsWord(background);
  kernel::SetESDI(bitmap);
  CallKernel(kDrawBitmap);
}

void ScrollRectDown(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t distance,
                    int16_t colour) {
  SetRect(x1, y1, x2, y2);
  Regs.di = AsWord(distance);
  Regs.es = AsWord(colour);
  CallKernel(kScrollRectDown);
}

void ScrollRectUp(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t distance,
                  int16_t colour) {
  SetRect(x1, y1, x2, y2);
  Regs.di = AsWord(distance);
  Regs.es = AsWord(colour);
  CallKernel(kScrollRectUp);
}

void SetWriteMode(int16_t mode) {
  Regs.bx = AsWord(mode);
  CallKernel(kSetWriteMode);
}

int16_t GetWriteMode() {
  CallKernel(kGetWriteMode);
  return Result();
}

void SetFillPattern(dos::FarPtr pattern) {
  kernel::SetESDI(pattern);
  CallKernel(kSetFillPattern);
}

void SetClip(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  SetRect(x1, y1, x2, y2);
  CallKernel(kSetClip);
}

int16_t GetClipLeft() {
  CallKernel(kGetClipLeft);
  return Result();
}

int16_t GetClipTop() {
  CallKernel(kGetClipTop);
  return Result();
}

int16_t GetClipRight() {
  CallKernel(kGetClipRight);
  return Result();
}

int16_t GetClipBottom() {
  CallKernel(kGetClipBottom);
  return Result();
}

void ClearWindow(int16_t frameStyle, int16_t fillColour, int16_t frameColour) {
  Regs.bx = AsWord(frameStyle);
  Regs.cx = AsWord(fillColour);
  Regs.dx = AsWord(frameColour);
  CallKernel(kClearWindow);
}

// The text is copied into the one string buffer all texts and names share, so its address is good
// only until the next KernelString call.
void DrawWindowTitle(int16_t style, int16_t colour, std::string_view text) {
  Regs.bx = AsWord(style);
  Regs.cx = AsWord(colour);
  kernel::SetESDI(kernel::KernelString(text));
  CallKernel(kDrawWindowTitle);
}

void WriteChar(char c) {
  // Going through uint8_t prevents sign extension: character E4h gives 00E4h, not FFE4h.
  Regs.bx = uint8_t(c);  // BL the character, BH 0
  CallKernel(kWriteChar);
}

int16_t CharWidth() {
  CallKernel(kCharWidth);
  return Result();
}

int16_t CharHeight() {
  CallKernel(kCharHeight);
  return Result();
}

void SelectFont(dos::FarPtr font) {
  kernel::SetESDI(font);
  CallKernel(kSelectFont);
}

void DrawText(int16_t x, int16_t y, int16_t style, int16_t colour, std::string_view text) {
  Regs.bx = AsWord(x);
  Regs.cx = AsWord(y);
  Regs.dx = AsWord(style);
  Regs.si = AsWord(colour);
  kernel::SetESDI(kernel::KernelString(text));
  CallKernel(kDrawText);
}

// The name needs DS:SI because ES:DI carries the destination. AX holds the function code on the
// way in and the outcome on return, where 0 means loaded.
bool LoadFont(std::string_view fileName, dos::FarPtr font) {
  kernel::SetDSSI(kernel::KernelString(fileName));
  kernel::SetESDI(font);
  CallKernel(kLoadFont);
  return Regs.ax == 0;
}

// A text beyond 254 characters is measured as cut, which matches what DrawText would hand over.
int16_t TextWidth(int16_t style, std::string_view text) {
  Regs.bx = AsWord(style);
  kernel::SetESDI(kernel::KernelString(text));
  CallKernel(kTextWidth);
  return Result();
}

int16_t MaxX() {
  CallKernel(kMaxX);
  return Result();
}

int16_t MaxY() {
  CallKernel(kMaxY);
  return Result();
}

void PrintPage(int16_t first, int16_t second) {
  Regs.bx = AsWord(first);
  Regs.cx = AsWord(second);
  CallKernel(kPrintPage);
}

}  // namespace kernel_main
