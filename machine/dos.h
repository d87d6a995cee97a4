// The DOS run-time interface: everything a program of this system may use of the PC besides the
// graphics service and the mouse driver, which it reaches through software interrupts.
//
// Programs include this header and the kernel/ binding headers, nothing else of the machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/dos_types.h"

namespace dos {

// ---- Memory -------------------------------------------------------------------------------------

// FarPtr, Linear and IsNil come from dos_types.h.

// Host view of `length` bytes of PC memory at `p`. Raises run-time error 216 when the range
// leaves the 1 MiB memory.
uint8_t* Mem(FarPtr p, std::size_t length);
// The far address `bytes` further on, normalised (offset below 16).
FarPtr Advance(FarPtr p, uint32_t bytes);

// A block in the program's static data area (never freed), zero-filled. Programs keep their
// blocks that the graphics service reads by address here: font buffers, string buffers, ...
FarPtr StaticAlloc(std::size_t bytes);

// ---- Heap ---------------------------------------------------------------------------------------

// Raises run-time error 203 when no free block is large enough.
FarPtr GetMem(uint32_t bytes);
void FreeMem(FarPtr p, uint32_t bytes);
uint32_t MaxAvail();  // size of the largest free block
uint32_t MemAvail();  // total free heap

// ---- Keyboard, time, sound ----------------------------------------------------------------------

bool KeyPressed();
// Waits for a key. Extended keys arrive as 0, then the scan code on the next call.
char ReadKey();
void Delay(uint16_t ms);
void Sound(uint16_t hz);
void NoSound();

// ---- Command line -------------------------------------------------------------------------------

int ParamCount();
std::string ParamStr(int index);  // 1..ParamCount(); 0 is the program name

// ---- Text files: standard output ----------------------------------------------------------------

enum : uint16_t { fmClosed = 0xD7B0, fmInput = 0xD7B1, fmOutput = 0xD7B2 };

// The run-time's record of a text file. Write statements fill `buffer`; `inOutFunc` runs when it
// is full and `flushFunc` at the end of every write statement. A program may copy the record and
// replace the functions to re-route the file, then put the copy back.
struct TextRec {
  uint16_t mode = fmOutput;
  uint16_t bufPos = 0;
  char buffer[128] = {};
  std::string name;
  int (*openFunc)(TextRec& f) = nullptr;
  int (*inOutFunc)(TextRec& f) = nullptr;
  int (*flushFunc)(TextRec& f) = nullptr;
  int (*closeFunc)(TextRec& f) = nullptr;
};

TextRec& Output();
// One write statement to standard output; WriteLn appends the line end (13 10 on the way to the
// graphics service, the host's line end on the terminal).
void Write(std::string_view text);
void WriteLn(std::string_view text = {});

// Text screen: cursor position (column and row from 1) and the low-intensity attribute (the
// machine puts normal text back when the program ends).
void GotoXY(uint8_t column, uint8_t row);
void LowVideo();

// ---- Files --------------------------------------------------------------------------------------

enum DosError : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kDiskWriteError = 101,
  kFileNotOpen = 103,
};

// An untyped file; names are DOS names ("A:FONTS\STD8X14.FON", "fonts/x.fon"). A file is
// written beside its target under a name of its own and takes the target's place at Close, so
// a failed or interrupted save never leaves a short file or costs the earlier one.
struct File {
  std::string name;
  void* handle = nullptr;
};

void Assign(File& f, std::string_view dosName);
// Create, or replace an existing file; returns a DosError. Everything that makes the file
// unwritable fails here and leaves the target untouched: a folder, a file the user may not
// write, a missing folder. A writable file in a folder that takes no new file is emptied and
// written in place.
int Rewrite(File& f);
// Writes `count` bytes from PC memory; `written` gets the bytes actually written.
int BlockWrite(File& f, FarPtr data, uint16_t count, uint16_t& written);
// Puts the written file in the target's place; after a failed write, or when that fails, the
// target keeps what it held.
int Close(File& f);

// ---- Program end --------------------------------------------------------------------------------

using ExitProcFn = void (*)();

// The exit chain: at program end the machine takes the current procedure, clears it and calls
// it, until none is left. A procedure that installs another keeps the chain going.
ExitProcFn ExitProc();
void SetExitProc(ExitProcFn proc);
int ExitCode();
// An exit procedure that reports a run-time error itself clears it, so the machine does not.
void ClearError();

[[noreturn]] void Halt(int code);
[[noreturn]] void RunError(int code);

// ---- Software interrupts ------------------------------------------------------------------------

// Loads the CPU registers from `regs`, runs the handler of interrupt `vector` and writes the
// registers back. A vector that points at no handler behaves as IRET.
void Intr(uint8_t vector, Registers& regs);

}  // namespace dos
