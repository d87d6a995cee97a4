/*
 * Hands out address ranges first-fit from a map of free blocks, start to size. Used blocks are not
 * recorded, so Free must get the same byte count as Allocate.
 */
#include "machine/heap.h"

#include <algorithm>

namespace pc {

void Heap::Reset(uint32_t start, uint32_t size) {
  free_.clear();
  size &= ~7u;
  if (size > 0) free_[start] = size;
}

std::optional<uint32_t> Heap::Allocate(uint32_t bytes) {
  // A request for zero bytes counts as one, here and in Free, so each allocation has its own
  // address.
  const uint32_t need = Rounded(std::max<uint32_t>(bytes, 1));
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->second < need) continue;
    const uint32_t at = it->first;
    const uint32_t left = it->second - need;
    free_.erase(it);
    if (left > 0) free_[at + need] = left;
    return at;
  }
  return std::nullopt;
}

void Heap::Free(uint32_t linear, uint32_t bytes) {
  uint32_t start = linear;
  uint32_t size = Rounded(std::max<uint32_t>(bytes, 1));
  // Joins both neighbours: freeing 0x10 bytes at 0x110 between free blocks 0x100 and 0x120 of that
  // size leaves 0x30 at 0x100.
  auto next = free_.lower_bound(start);
  if (next != free_.end() && next->first == start + size) {
    size += next->second;
    next = free_.erase(next);
  }
  if (next != free_.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == start) {
      start = prev->first;
      size += prev->second;
      free_.erase(prev);
    }
  }
  free_[start] = size;
}

uint32_t Heap::LargestFree() const {
  uint32_t best = 0;
  for (const auto& [at, size] : free_) best = std::max(best, size);
  return best;
}

uint32_t Heap::FreeTotal() const {
  uint32_t total = 0;
  for (const auto& [at, size] : free_) total += size;
  return total;
}

}  // namespace pc
