// The DOS heap: a first-fit allocator over a range of the PC's memory, in 8-byte units.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace pc {

class Heap {
 public:
  Heap() = default;
  Heap(uint32_t start, uint32_t size) { Reset(start, size); }

  void Reset(uint32_t start, uint32_t size);
  // Linear address of a block of `bytes`, or nothing when no free block is large enough.
  std::optional<uint32_t> Allocate(uint32_t bytes);
  void Free(uint32_t linear, uint32_t bytes);
  uint32_t LargestFree() const;
  uint32_t FreeTotal() const;

  static uint32_t Rounded(uint32_t bytes) { return (bytes + 7u) & ~7u; }

 private:
  std::map<uint32_t, uint32_t> free_;  // start -> size, never adjacent
};

}  // namespace pc
