// The main edition of the graphics kernel binding (Voxora): every kernel operation the
// automaton editor uses, in its numbering of function codes, and the exit handler that brings
// the text screen back when the program ends while graphics are on.
//
// Parameters come in the order of the registers they travel in; coordinates, sizes, colours,
// pages and modes are handed over unchanged as 16-bit words. Texts and file names are passed
// zero-terminated (at most 254 characters reach the kernel).
#pragma once

#include <cstdint>
#include <string_view>

#include "kernel/kernel.h"
#include "kernel/mouse.h"
#include "machine/dos.h"
#include "machine/kernel_functions.h"

namespace kernel_main {

using kernel::GetMouse;
using kernel::GetMousePresses;
using kernel::HideMouse;
using kernel::KernelPresent;
using kernel::KernelRegs;
using kernel::MousePresent;
using kernel::MouseReset;
using kernel::ShowMouse;
using kernel::StaticCopy;

// Called first of all: MousePresent becomes false; without a kernel the program ends with
// "Kernel not installed" (exit code 1).
void StartBinding();

// Graphics on, the exit handler hooked in, standard output routed to WriteChar.
void EnterGraphics();
// Standard output and the earlier exit procedure back, graphics off; waits 250 ms when the
// display mode reads 1 afterwards.
void LeaveGraphics();
// The exit procedure EnterGraphics installs: leaves graphics, reports a non-zero exit code as
// "Error <code>" on the text screen and ends the program with that code.
void GraphicsExitHandler();
// Standard output's write and flush function while graphics are on.
int KernelOutputFlush(dos::TextRec& f);

int16_t GetDisplayMode();  // 0: text screen, else the display type
int16_t GetDisplayType();  // 1..4, also before EnterGraphics

void SetPages(int16_t shown, int16_t drawn);
void CopyPage(int16_t source, int16_t destination);

// Inline, as are the triangles: the calls a picture is made of, each a few register stores and
// the interrupt.
inline void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  kernel::SetRect(x1, y1, x2, y2);
  kernel::Regs.di = kernel::AsWord(colour);
  kernel::CallKernel(kernel_functions::main_numbering::kDrawLine);
}
void DrawHLine(int16_t x1, int16_t x2, int16_t y, int16_t colour);
void DrawVLine(int16_t x, int16_t y1, int16_t y2, int16_t colour);
void PatternHLine(int16_t x1, int16_t x2, int16_t y, int16_t colour);
void FrameRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void FillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void PatternRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
inline void FillTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                         int16_t colour) {
  kernel::SetTriangle(x1, y1, x2, y2, x3, y3, colour);
  kernel::CallKernel(kernel_functions::main_numbering::kFillTriangle);
}
inline void PatternTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                            int16_t colour) {
  kernel::SetTriangle(x1, y1, x2, y2, x3, y3, colour);
  kernel::CallKernel(kernel_functions::main_numbering::kPatternTriangle);
}
void FrameRoundRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t corner, int16_t colour);

void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, dos::FarPtr buffer);
void PutImage(int16_t x, int16_t y, dos::FarPtr image);
void DrawBitmap(int16_t x, int16_t y, int16_t foreground, int16_t background, dos::FarPtr bitmap);
void ScrollRectDown(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t distance,
                    int16_t colour);
void ScrollRectUp(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t distance, int16_t colour);

void SetWriteMode(int16_t mode);  // 1 or, 2 exclusive-or, 3 replace
int16_t GetWriteMode();
void SetFillPattern(dos::FarPtr pattern);  // 8 bytes

void SetClip(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
int16_t GetClipLeft();
int16_t GetClipTop();
int16_t GetClipRight();
int16_t GetClipBottom();
void ClearWindow(int16_t frameStyle, int16_t fillColour, int16_t frameColour);
void DrawWindowTitle(int16_t style, int16_t colour, std::string_view text);

void WriteChar(char c);
int16_t CharWidth();
int16_t CharHeight();
void SelectFont(dos::FarPtr font);
void DrawText(int16_t x, int16_t y, int16_t style, int16_t colour, std::string_view text);
// True when the font file was read into the 5000-byte buffer.
bool LoadFont(std::string_view fileName, dos::FarPtr font);
int16_t TextWidth(int16_t style, std::string_view text);

int16_t MaxX();
int16_t MaxY();
// Prints the drawing page. The two words go to the service in BX and CX, which it ignores.
void PrintPage(int16_t first, int16_t second);

}  // namespace kernel_main
