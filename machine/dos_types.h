// The few types that a program and the machine both speak: far addresses and the register
// block of a software interrupt.
#pragma once

#include <cstdint>

namespace dos {

// A real-mode far address. Linear address = segment * 16 + offset.
struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

inline uint32_t Linear(FarPtr p) {
  return uint32_t(p.segment) * 16u + p.offset;
}
inline bool IsNil(FarPtr p) {
  return p.segment == 0 && p.offset == 0;
}

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, ds = 0, es = 0, flags = 0;
};

}  // namespace dos
