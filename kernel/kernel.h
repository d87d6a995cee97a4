// What both editions of the graphics kernel binding share: the register block, the presence
// test, the string buffer through which texts and file names reach the kernel, the static
// copies of the blocks it reads by address, and the re-routing of standard output while
// graphics are on.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "machine/dos.h"

namespace kernel {

// AX, BX, CX, DX, BP, SI, DI, DS, ES, Flags: the layout the software interrupt loads from.
using KernelRegs = dos::Registers;

constexpr uint8_t kKernelVector = 0x66;
constexpr uint8_t kMouseVector = 0x33;

// A signed argument as the register carries it: the same 16 bits.
inline uint16_t AsWord(int16_t v) {
  return uint16_t(v);
}

// The one block of the program, shared by every kernel and mouse operation. Registers an
// operation does not name keep what the previous operation left.
extern KernelRegs Regs;

// Forgets everything the binding holds (the static copies too) and allocates its string buffer:
// the start of a program. Each edition's StartBinding calls it.
void ResetBinding();

// True when the interrupt 66h vector points at a handler carrying FA AF 55 at offsets 2, 3, 4.
bool KernelPresent();

// Puts `function` into AX and calls the kernel with the block. Inline: each drawing operation
// of the binding is this and a few register stores.
inline void CallKernel(uint16_t function) {
  Regs.ax = function;
  dos::Intr(kKernelVector, Regs);
}
// AX after the call, as the signed word the kernel meant.
inline int16_t Result() {
  return int16_t(Regs.ax);
}

// The register pattern of the rectangle operations: corners in BX, CX, DX, SI.
inline void SetRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Regs.bx = AsWord(x1);
  Regs.cx = AsWord(y1);
  Regs.dx = AsWord(x2);
  Regs.si = AsWord(y2);
}
// The triangle operations': corners in BX, CX / DX, SI / DI, ES, the colour in DS.
inline void SetTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                        int16_t colour) {
  SetRect(x1, y1, x2, y2);
  Regs.di = AsWord(x3);
  Regs.es = AsWord(y3);
  Regs.ds = AsWord(colour);
}

// Far address split into the register pairs that carry buffers and names.
void SetESDI(dos::FarPtr p);
void SetDSSI(dos::FarPtr p);

// The longest string that reaches the kernel; one byte of the buffer is left for the 0.
constexpr std::size_t kMaxKernelString = 254;

// Copies `s` into the string buffer, zero-terminated, and answers the address of its first
// character. Longer strings are cut to kMaxKernelString characters so the 0 is never lost.
dos::FarPtr KernelString(std::string_view s);

// A copy in the program's static area of `bytes`, a constant block that the kernel reads by
// address (a fill pattern, an icon): made at the first call for these bytes in a run, the same
// address at every later call. The copies of an earlier run are forgotten at program start
// (ResetBinding), so a run never uses an address of another run's static area.
dos::FarPtr StaticCopy(std::span<const uint8_t> bytes);

// Standard output while graphics are on: keeps a copy of the whole record, then lets `flush`
// take every write. RestoreOutput puts the copy back (nothing when none is kept).
void KeepAndRouteOutput(int (*flush)(dos::TextRec& f));
void RestoreOutput();
// What the editions' KernelOutputFlush does: when `f` is open for writing, every character
// written since the last flush goes to `writeChar` in order, a line end as 13 then 10.
void PassOutputOn(dos::TextRec& f, void (*writeChar)(char c));

}  // namespace kernel
