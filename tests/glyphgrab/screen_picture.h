// Screen files for the capture utilities' tests: a picture of colour numbers, written as an
// indexed PNG in the colour display's palette, so the graphics service maps every colour
// exactly (and white to colour 1 on the two-colour displays).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/gfx/display.h"
#include "machine/host/png_file.h"

namespace capture_test {

struct ScreenPicture {
  int width = 640;
  int height = 350;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(std::size_t(width) * height, 0);

  uint8_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[std::size_t(y) * width + x];
  }
  void Set(int x, int y, uint8_t colour) { pixels[std::size_t(y) * width + x] = colour; }
};

// A scramble of the position, so that no two places of the picture look alike.
inline uint32_t Scramble(int x, int y) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// White speckles on black over the whole screen.
inline ScreenPicture SpeckledScreen() {
  ScreenPicture pic;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) pic.Set(x, y, (Scramble(x, y) & 4) ? 15 : 0);
  return pic;
}

inline bool WriteScreenFile(const std::string& path, const ScreenPicture& pic) {
  return pc::gfx::WriteIndexedPng(path, pic.width, pic.height, pic.pixels,
                                  pc::gfx::Palette(pc::gfx::DisplayFor(3)));
}

// Script lines.
inline std::string Repeat(const std::string& line, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += line + "\n";
  return s;
}
inline std::string Click(int x, int y) {
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\npress left\nrelease left\n";
}

}  // namespace capture_test
