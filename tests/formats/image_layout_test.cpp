#include "formats/image_layout.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Sizes worked out by hand from the layout: a 4-byte header, then whole bytes per row and plane.
TEST(ImageLayout, SizesOfRowsAndImages) {
  struct Case {
    uint32_t width, rows;
    int planes;
    uint32_t rowBytes;
    uint64_t bytes;
  };
  const Case cases[] = {
      {1, 1, 1, 1, 5},           {8, 2, 1, 1, 6},
      {9, 2, 1, 2, 8},           {24, 36, 1, 3, 112},  // the largest glyph: one font record
      {100, 70, 1, 13, 914},     {100, 70, 4, 13, 3644},
      {640, 350, 4, 80, 112004}, {65536, 65535, 4, 8192, 2147450884},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImageRowBytes(c.width), c.rowBytes) << c.width;
    EXPECT_EQ(ImageBytes(c.width, c.rows, c.planes), c.bytes) << c.width << " x " << c.rows;
  }
}

}  // namespace
