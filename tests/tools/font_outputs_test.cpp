/*
 * Checks the font file bytes in both directions, writing from a cell font and reading back. A
 * computed pixel pattern fills the test fonts, and the writer's output is compared with bytes
 * worked out here from the same pattern. The reader is then given the writer's output, first
 * unchanged and then damaged in one way at a time.
 */
#include "tools/fontbuild/font_outputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/fontbuild/cell_font.h"

namespace {

uint16_t Word(const std::vector<uint8_t>& bytes, std::size_t at) {
  return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

// Sets pixels where the sum leaves 0 or 1 modulo 7, so the picture shifts with code, column and
// row. For code 1, pixel 0,0 gives 1 and is set, while 1,0 gives 6 and is clear.
bool Pattern(int code, int x, int y) {
  return (x * 5 + y * 3 + code) % 7 < 2;
}

// Every fifth code, starting at 0, is marked absent and gets no pixels; the file test uses the
// same rule to expect blanks.
fontbuild::CellFont PatternFont(int width, int height) {
  fontbuild::CellFont font = fontbuild::MakeCellFont(width, height);
  for (int code = 0; code < 256; ++code) {
    font.present[code] = code % 5 != 0;
    if (!font.present[code]) continue;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        fontbuild::SetCellPixel(&font, code, x, y, Pattern(code, x, y));
  }
  return font;
}

TEST(BuildFontFile, EveryGlyphHasTheFullCellAndMissingOnesAreBlank) {
  // 9 x 14 needs a second byte in each row, 24 x 36 fills the 108 bitmap bytes exactly, and 1 x 1
  // uses a single bit.
  const struct { int width, height; } cells[] = {{8, 8}, {8, 14}, {9, 14}, {24, 36}, {1, 1}};
  for (const auto& cell : cells) {
    SCOPED_TRACE(testing::Message() << cell.width << " x " << cell.height);
    const std::vector<uint8_t> file =
        fontbuild::BuildFontFile(PatternFont(cell.width, cell.height));
    ASSERT_EQ(file.size(), 29184u);
    const std::size_t row_bytes = (cell.width + 7) / 8;
    for (int code = 0; code < 256; ++code) {
      ASSERT_EQ(Word(file, 2 * code), 112 * code);
      const std::size_t record = 512 + 112 * code;
      ASSERT_EQ(Word(file, record), cell.width - 1);
      ASSERT_EQ(Word(file, record + 2), cell.height);
      // Covers the whole record after its 4 size bytes, so unused bytes must be zero too: an 8 x 8
      // glyph uses 8 bytes and leaves 100 clear.
      std::vector<uint8_t> expected(108, 0);
      if (code % 5 != 0) {
        for (int y = 0; y < cell.height; ++y)
          for (int x = 0; x < cell.width; ++x)
            if (Pattern(code, x, y)) expected[row_bytes * y + x / 8] |= uint8_t(0x80 >> (x % 8));
      }
      ASSERT_EQ(std::vector<uint8_t>(file.begin() + record + 4, file.begin() + record + 112),
                expected)
          << "code " << code;
    }
  }
}

TEST(CellFontFromFontFile, ReadsBackWhatBuildFontFileWrote) {
  const fontbuild::CellFont original = PatternFont(9, 14);
  fontbuild::CellFont read;
  std::string error;
  ASSERT_TRUE(fontbuild::CellFontFromFontFile(fontbuild::BuildFontFile(original), &read, &error))
      << error;
  EXPECT_EQ(read.width, 9);
  EXPECT_EQ(read.height, 14);
  // The present marks aren't compared, since a record holds only width, height and bitmap.
  EXPECT_EQ(read.pixels, original.pixels);
}

TEST(CellFontFromFontFile, RefusesFilesOfWrongSizeOrMixedGlyphs) {
  const std::vector<uint8_t> good = fontbuild::BuildFontFile(PatternFont(8, 14));
  const std::vector<uint8_t> short_file(good.begin(), good.end() - 1);
  std::vector<uint8_t> long_file = good;
  long_file.push_back(0);
  std::vector<uint8_t> mixed = good;
  // Widths are stored less one, so 8 means 9 wide while the other glyphs still hold 7.
  mixed[512 + 112 * 200] = 8;  // one glyph 9 wide
  std::vector<uint8_t> moved = good;
  // 784 is 0310h; clearing its low byte leaves 0300h, or 768.
  moved[2 * 7] = 0;  // offset table entry 7 no longer 784
  std::vector<uint8_t> oversized = good;
  // Each record gets the same width, 30 + 1 = 31, so the refusal can't come from glyphs that
  // differ in size.
  for (int code = 0; code < 256; ++code) oversized[512 + 112 * code] = 30;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {{"short", short_file},
               {"long", long_file},
               {"mixed sizes", mixed},
               {"offset table changed", moved},
               {"glyphs larger than a record", oversized}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fontbuild::CellFont font;
    std::string error;
    EXPECT_FALSE(fontbuild::CellFontFromFontFile(c.bytes, &font, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
