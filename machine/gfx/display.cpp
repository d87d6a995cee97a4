/*
 * Turns colour indexes into 0xRRGGBB values; Palette fills its table by asking PaletteRgb for each
 * index.
 */
#include "machine/gfx/display.h"

namespace pc::gfx {

uint32_t PaletteRgb(const DisplayInfo& d, uint8_t colour) {
  // Only bit 0 counts: 15 is white, 14 black.
  if (d.colours == 2) return (colour & 1) ? 0xFFFFFF : 0x000000;
  static constexpr uint32_t kRgbi[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  // Higher bits are dropped, so 17 shows as 1.
  return kRgbi[colour & 15];
}

std::vector<uint32_t> Palette(const DisplayInfo& d) {
  std::vector<uint32_t> rgb;
  rgb.reserve(std::size_t(d.colours));
  for (int c = 0; c < d.colours; ++c) rgb.push_back(PaletteRgb(d, uint8_t(c)));
  return rgb;
}

}  // namespace pc::gfx
