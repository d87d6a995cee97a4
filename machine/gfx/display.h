// The four display types the graphics service can report.
#pragma once

#include <cstdint>
#include <vector>

namespace pc::gfx {

struct DisplayInfo {
  int type = 3;
  int width = 640;
  int height = 350;
  int colours = 16;
  int planes = 4;
  int cellWidth = 8;
  int cellHeight = 14;
};

inline DisplayInfo DisplayFor(int type) {
  switch (type) {
    case 1:
      return {1, 720, 348, 2, 1, 9, 14};
    case 2:
      return {2, 640, 200, 2, 1, 8, 8};
    case 4:
      return {4, 640, 200, 16, 4, 8, 8};
    default:
      return {3, 640, 350, 16, 4, 8, 14};
  }
}

// Rows top..bottom of a page, both included; none when top > bottom.
struct RowRange {
  int top = 0, bottom = -1;
  bool empty() const { return top > bottom; }
};

// RGB of a colour index as the display shows it: black and white on the two-colour displays,
// the 16-colour RGBI palette on the others.
uint32_t PaletteRgb(const DisplayInfo& d, uint8_t colour);
// The RGB of every colour of the display, by index.
std::vector<uint32_t> Palette(const DisplayInfo& d);

}  // namespace pc::gfx
