// The run-time state of the one program on a machine: what the DOS run-time keeps between
// calls. Only the run-time itself and the machine that ends the program reach it.
#pragma once

#include <cstdint>

#include "machine/dos.h"

namespace pc {

class Machine;

// Where the static data area and the heap lie in memory.
constexpr uint32_t kStaticStart = 0x01000;
constexpr uint32_t kHeapStart = 0x11000;
constexpr uint32_t kHeapEnd = 0xA0000;  // 640 KiB

struct RunTime {
  dos::TextRec output;
  dos::ExitProcFn exitProc = nullptr;
  int exitCode = 0;
  bool errorPending = false;
  int pendingScan = -1;  // second half of an extended key
  uint32_t staticNext = kStaticStart;
  uint16_t toneHz = 0;
  uint64_t toneStartUs = 0;
};

RunTime& RunTimeOf(Machine& m);
const RunTime& RunTimeOf(const Machine& m);

}  // namespace pc
