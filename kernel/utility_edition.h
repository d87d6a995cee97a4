// The utility edition of the graphics kernel binding (Glyphgrab, Tilegrab): the few kernel
// operations the capture utilities need, in their numbering of function codes. There is no exit
// handler: the utilities leave graphics themselves on every way out.
#pragma once

#include <cstdint>
#include <string_view>

#include "kernel/kernel.h"
#include "kernel/mouse.h"
#include "machine/dos.h"

namespace kernel_util {

using kernel::GetMouse;
using kernel::KernelPresent;
using kernel::KernelRegs;
using kernel::MouseReset;

// Called first of all; the kernel test comes with EnterGraphics.
void StartBinding();

// Without a kernel: "Kernel not installed" and the program ends (exit code 1). Otherwise
// graphics on, standard output routed to WriteChar, then 250 ms for the screen to settle.
void EnterGraphics();
// Standard output back, graphics off, 250 ms for the screen to settle.
void LeaveGraphics();
// Standard output's write and flush function while graphics are on.
int KernelOutputFlush(dos::TextRec& f);

int16_t GetDisplayMode();  // 0: text screen, else the display type
void InvertScreen();
void ClearScreen();
void SetPages(int16_t shown, int16_t drawn);
// `mode` 2 (exclusive-or): drawing the same rectangle again removes it.
void FrameRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t mode);
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, dos::FarPtr buffer);
// `mode` 3 replaces.
void PutImage(int16_t x, int16_t y, int16_t mode, dos::FarPtr image);
void WriteChar(char c);
// Column and row from 1. On the text screen it moves the text cursor instead.
void SetTextPos(int16_t column, int16_t row);
// True when the screen file was loaded onto the drawing page.
bool LoadScreen(std::string_view fileName);

}  // namespace kernel_util
