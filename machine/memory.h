// The PC's 1 MiB real-mode memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/dos_types.h"

namespace pc {

constexpr uint32_t kMemorySize = 1u << 20;

class Memory {
 public:
  Memory() : bytes_(kMemorySize, 0) {}

  // Host view of [linear, linear + length); nullptr when the range leaves the memory.
  uint8_t* At(uint32_t linear, std::size_t length) {
    if (linear > kMemorySize || length > kMemorySize - linear) return nullptr;
    return bytes_.data() + linear;
  }
  uint8_t* At(dos::FarPtr p, std::size_t length) { return At(dos::Linear(p), length); }

  uint8_t Byte(uint32_t linear) const { return linear < kMemorySize ? bytes_[linear] : 0; }
  uint16_t Word(uint32_t linear) const { return uint16_t(Byte(linear) | Byte(linear + 1) << 8); }
  void SetByte(uint32_t linear, uint8_t v) {
    if (linear < kMemorySize) bytes_[linear] = v;
  }
  void SetWord(uint32_t linear, uint16_t v) {
    SetByte(linear, uint8_t(v));
    SetByte(linear + 1, uint8_t(v >> 8));
  }
  // The linear address an interrupt vector points at. The table is the first 1 KiB, always
  // inside the memory, so the bytes are read without the range tests.
  uint32_t VectorTarget(uint8_t vector) const {
    const uint8_t* v = bytes_.data() + vector * 4u;
    return uint32_t(v[2] | v[3] << 8) * 16u + uint32_t(v[0] | v[1] << 8);
  }

 private:
  std::vector<uint8_t> bytes_;
};

inline dos::FarPtr FarFromLinear(uint32_t linear) {
  return {uint16_t(linear >> 4), uint16_t(linear & 15)};
}

}  // namespace pc
