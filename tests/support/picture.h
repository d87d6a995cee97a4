// Reading PNG pictures: snapshots, printed pages, screenshots, reference pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

struct Picture {
  int width = 0;
  int height = 0;
  int depth = 0;                  // bits a pixel as stored: 1, 2, 4 or 8
  std::vector<uint8_t> pixels;    // colour numbers, one byte a pixel
  std::vector<uint32_t> palette;  // 0xRRGGBB of each colour number
  uint8_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
  uint32_t Rgb(int x, int y) const { return palette.at(At(x, y)); }
};

// Reads an indexed PNG of any depth; width 0 when it cannot be read or is not indexed.
Picture ReadPicture(const std::string& path);

}  // namespace support
