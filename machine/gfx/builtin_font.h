// The graphics service's built-in fonts, one per character cell, used before any font is
// selected and by WriteChar. Rows are 16-bit masks, leftmost pixel in bit 15.
#pragma once

#include <cstdint>

namespace pc::gfx {

extern const uint16_t kBuiltinRows8x8[256 * 8];
extern const uint16_t kBuiltinRows8x14[256 * 14];
extern const uint16_t kBuiltinRows9x14[256 * 14];

struct BuiltinFont {
  int width = 8;
  int height = 14;
  const uint16_t* rows = nullptr;  // rows[code * height + y]
};

inline BuiltinFont BuiltinFontFor(int cellWidth, int cellHeight) {
  if (cellHeight == 8) return {8, 8, kBuiltinRows8x8};
  if (cellWidth == 9) return {9, 14, kBuiltinRows9x14};
  return {8, 14, kBuiltinRows8x14};
}

}  // namespace pc::gfx
