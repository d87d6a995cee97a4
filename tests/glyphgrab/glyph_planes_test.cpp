/*
 * Checks how screen images of one or more planes are packed into one-plane glyph records. Image
 * builds the input: a four-byte header, then for each row the bytes of its planes one after
 * another. The tests compare the record with a direct copy, with values worked out from row and
 * byte, or with its earlier content. Records start out filled with 0xEE, so a byte left alone can
 * be told from one written as zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "formats/font_file.h"

namespace {

// A kernel image of width x height with `planes` planes per row, row bytes from `value`.
std::vector<uint8_t> Image(int width, int height, int planes,
                           uint8_t (*value)(int row, int plane, int byte)) {
  // Rounds up to whole bytes: width 9 gives 8 / 8 + 1 = 2, width 8 gives 7 / 8 + 1 = 1.
  const int rowBytes = (width - 1) / 8 + 1;
  std::vector<uint8_t> image = {uint8_t(width - 1), 0, uint8_t(height), 0};
  for (int row = 0; row < height; ++row)
    for (int plane = 0; plane < planes; ++plane)
      for (int byte = 0; byte < rowBytes; ++byte) image.push_back(value(row, plane, byte));
  return image;
}

TEST(GlyphFromPlanes, OnePlaneIsCopiedAsItIs) {
  const auto image =
      Image(17, 11, 1, [](int row, int, int byte) { return uint8_t(row * 3 + byte + 1); });
  std::vector<uint8_t> viaPlanes(kGlyphRecordSize, 0xEE), direct(kGlyphRecordSize, 0xEE);
  ASSERT_TRUE(WriteGlyphRecordFromPlanes(viaPlanes.data(), image.data(), image.size(), 1));
  ASSERT_TRUE(WriteGlyphRecord(direct.data(), image.data(), image.size()));
  EXPECT_EQ(viaPlanes, direct);
}

// A pixel of any colour but 0 is set; the largest glyph in four planes still fills exactly its
// 112 bytes, and the bytes after a smaller image keep what they held.
TEST(GlyphFromPlanes, FourPlanesBecomeOne) {
  struct Row {
    int width, height;
  };
  for (const Row size : {Row{24, 36}, Row{9, 14}, Row{1, 1}}) {
    const auto image = Image(size.width, size.height, 4, [](int row, int plane, int byte) {
      // At most one plane holds bits in a given byte, and none where the remainder is 4. Row 1,
      // byte 1 picks plane 2 and the value 0x81 >> 3 = 0x10.
      return uint8_t((row + byte) % 5 == plane ? 0x81u >> ((row + plane) % 4) : 0u);
    });
    // Twice the record size, so that a write past the first record shows up in the 0xEE check
    // below.
    std::vector<uint8_t> record(kGlyphRecordSize * 2, 0xEE);
    ASSERT_TRUE(WriteGlyphRecordFromPlanes(record.data(), image.data(), image.size(), 4));
    EXPECT_EQ(GlyphWidthLess1(record.data()), size.width - 1);
    EXPECT_EQ(GlyphHeight(record.data()), size.height);
    const int rowBytes = (size.width - 1) / 8 + 1;
    for (int row = 0; row < size.height; ++row)
      for (int byte = 0; byte < rowBytes; ++byte) {
        const int plane = (row + byte) % 5;
        const uint8_t expected = plane < 4 ? uint8_t(0x81u >> ((row + plane) % 4)) : uint8_t{0};
        ASSERT_EQ(record[4 + row * rowBytes + byte], expected) << row << "," << byte;
      }
    for (std::size_t i = 4 + std::size_t(rowBytes) * size.height; i < record.size(); ++i) {
      ASSERT_EQ(record[i], 0xEE) << "byte " << i << " of a " << size.width << " x " << size.height;
    }
  }
}

TEST(GlyphFromPlanes, RefusesWhatDoesNotFit) {
  const auto image = Image(24, 36, 4, [](int, int, int) { return uint8_t(0xFF); });
  std::vector<uint8_t> record(kGlyphRecordSize, 0xEE);
  EXPECT_FALSE(WriteGlyphRecordFromPlanes(record.data(), image.data(), image.size() - 1, 4));
  EXPECT_FALSE(WriteGlyphRecordFromPlanes(record.data(), image.data(), image.size(), 5));
  EXPECT_FALSE(WriteGlyphRecordFromPlanes(record.data(), image.data(), image.size(), 0));
  // 25 pixels take 4 bytes a row, 8 in all, so this image is refused for its width and not for its
  // size.
  auto wide = Image(25, 2, 1, [](int, int, int) { return uint8_t(1); });
  EXPECT_FALSE(WriteGlyphRecordFromPlanes(record.data(), wide.data(), wide.size(), 1));
  // Likewise 37 rows of one byte would fit; the height alone is too large.
  auto tall = Image(8, 37, 1, [](int, int, int) { return uint8_t(1); });
  EXPECT_FALSE(WriteGlyphRecordFromPlanes(record.data(), tall.data(), tall.size(), 1));
  for (uint8_t b : record) ASSERT_EQ(b, 0xEE);
}

}  // namespace
