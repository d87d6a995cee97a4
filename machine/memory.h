// The PC's 1 MiB real-mode memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "machine/dos_types.h"

namespace pc {

constexpr uint32_t kMemorySize = 1u << 20;

class Memory {
 public:
  // Zeroed by the system as its pages are first touched: a run pays only for the memory its
  // program reaches.
  Memory() : bytes_(static_cast<uint8_t*>(std::calloc(kMemorySize, 1))) {
    if (bytes_ == nullptr) throw std::bad_alloc();
  }

  // Host view of [linear, linear + length); nullptr when the range leaves the memory.
  uint8_t* At(uint32_t linear, std::size_t length) {
    if (linear > kMemorySize || length > kMemorySize - linear) return nullptr;
    return bytes_.get() + linear;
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
    const uint8_t* v = bytes_.get() + vector * 4u;
    return uint32_t(v[2] | v[3] << 8) * 16u + uint32_t(v[0] | v[1] << 8);
  }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> bytes_;
};

inline dos::FarPtr FarFromLinear(uint32_t linear) {
  return {uint16_t(linear >> 4), uint16_t(linear & 15)};
}

}  // namespace pc
