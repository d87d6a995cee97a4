// The six font files and the built-in fonts that the build made from the console fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/gfx/builtin_font.h"
#include "tests/tools/psf_fixtures.h"

namespace {

// Cell size that each glyph record of one font file must state. The name is also the file name
// that Load joins to the font folder.
struct FontCell {
  const char* name;
  int width, height;
};

// The order matters: the entry at i + 3 is the bold face of entry i with the same cell, and the
// bold test pairs them by index.
constexpr FontCell kFonts[] = {
    {"STD9X14.FON", 9, 14},  {"STD8X8.FON", 8, 8},  {"STD8X14.FON", 8, 14},
    {"STDB9X14.FON", 9, 14}, {"STDB8X8.FON", 8, 8}, {"STDB8X14.FON", 8, 14},
};

// ReadAll gives an empty vector when the file can't be opened, so callers assert the size before
// they index into the bytes.
std::vector<uint8_t> Load(const std::string& name) {
  return fixtures::ReadAll(std::string(PC_FONT_DIR) + "/" + name);
}

// Reads low byte first and checks no bounds, so both bytes must exist.
uint16_t Word(const std::vector<uint8_t>& bytes, std::size_t at) {
  return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

// Finds a pixel from the record's own stored width, which is kept less one. Rows are padded to
// whole bytes with the leftmost pixel in the top bit. For a 9-wide font, code 41h, x 8, y 2: the
// record is at 512 + 112 * 65 = 7792, a row takes 2 bytes, and the byte is 7792 + 4 + 4 + 1 = 7801
// with mask 80h.
bool Pixel(const std::vector<uint8_t>& file, int code, int x, int y) {
  const std::size_t record = 512 + 112 * code;
  const int width = Word(file, record) + 1;
  const std::size_t row_bytes = (width + 7) / 8;
  return (file[record + 4 + row_bytes * y + x / 8] & (0x80 >> (x % 8))) != 0;
}

int PixelCount(const std::vector<uint8_t>& file, int code, int width, int height) {
  int count = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) count += Pixel(file, code, x, y);
  return count;
}

TEST(BuiltFonts, HaveTheFixedLayoutAndFullCellGlyphs) {
  for (const FontCell& font : kFonts) {
    SCOPED_TRACE(font.name);
    const std::vector<uint8_t> file = Load(font.name);
    // 512 bytes of offset table plus 256 records of 112 bytes make 29184. This must be an ASSERT,
    // as the reads below index without checks.
    ASSERT_EQ(file.size(), 29184u);
    for (int code = 0; code < 256; ++code) {
      // Offsets count from the end of the table, so code 1 holds 112 although its record starts at
      // byte 624.
      ASSERT_EQ(Word(file, 2 * code), 112 * code);
      ASSERT_EQ(Word(file, 512 + 112 * code), font.width - 1) << "code " << code;
      ASSERT_EQ(Word(file, 512 + 112 * code + 2), font.height) << "code " << code;
    }
    // Letters, digits, punctuation, line drawing and blocks must all show something.
    for (int code = 0x21; code <= 0xDF; ++code) {
      if (code >= 0x7F && code < 0xB0) continue;
      EXPECT_GT(PixelCount(file, code, font.width, font.height), 0) << "code " << code;
    }
    EXPECT_EQ(PixelCount(file, 0x20, font.width, font.height), 0);
  }
}

TEST(BuiltFonts, BoldFacesCoverTheNormalOnes) {
  for (int i = 0; i < 3; ++i) {
    const FontCell& normal_cell = kFonts[i];
    SCOPED_TRACE(normal_cell.name);
    const std::vector<uint8_t> normal = Load(normal_cell.name);
    const std::vector<uint8_t> bold = Load(kFonts[i + 3].name);
    ASSERT_EQ(normal.size(), 29184u);
    ASSERT_EQ(bold.size(), 29184u);
    int gained = 0;
    for (int code = 0; code < 256; ++code) {
      for (int y = 0; y < normal_cell.height; ++y) {
        for (int x = 0; x < normal_cell.width; ++x) {
          // Column 0 has no left neighbour; without the x > 0 test Pixel would be asked for column
          // -1.
          const bool expected =
              Pixel(normal, code, x, y) || (x > 0 && Pixel(normal, code, x - 1, y));
          ASSERT_EQ(Pixel(bold, code, x, y), expected)
              << "code " << code << " at " << x << "," << y;
          // Counts pixels that only the bold face has. Two blank fonts would pass every comparison
          // above, and this count is what fails them.
          gained += expected && !Pixel(normal, code, x, y);
        }
      }
    }
    EXPECT_GT(gained, 0);
  }
}

TEST(BuiltFonts, NineColumnFaceIsTheEightColumnFaceWidened) {
  const std::vector<uint8_t> nine = Load("STD9X14.FON");
  const std::vector<uint8_t> eight = Load("STD8X14.FON");
  ASSERT_EQ(nine.size(), 29184u);
  ASSERT_EQ(eight.size(), 29184u);
  for (int code = 0; code < 256; ++code) {
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 8; ++x) ASSERT_EQ(Pixel(nine, code, x, y), Pixel(eight, code, x, y));
      const bool repeat = code >= 0xC0 && code <= 0xDF && Pixel(eight, code, 7, y);
      ASSERT_EQ(Pixel(nine, code, 8, y), repeat) << "code " << code << " row " << y;
    }
  }
}

TEST(BuiltinFonts, MatchTheNormalFontFiles) {
  const struct {
    const char* name;
    int width, height;
    const uint16_t* rows;
  } fonts[] = {{"STD8X8.FON", 8, 8, pc::gfx::kBuiltinRows8x8},
               {"STD8X14.FON", 8, 14, pc::gfx::kBuiltinRows8x14},
               {"STD9X14.FON", 9, 14, pc::gfx::kBuiltinRows9x14}};
  for (const auto& font : fonts) {
    SCOPED_TRACE(font.name);
    const std::vector<uint8_t> file = Load(font.name);
    ASSERT_EQ(file.size(), 29184u);
    for (int code = 0; code < 256; ++code) {
      for (int y = 0; y < font.height; ++y) {
        // Built-in rows are left-aligned words: column 0 is bit 15, and column 8 of the 9-wide
        // face is 0080h.
        uint16_t expected = 0;
        for (int x = 0; x < font.width; ++x)
          if (Pixel(file, code, x, y)) expected |= uint16_t(0x8000 >> x);
        ASSERT_EQ(font.rows[code * font.height + y], expected) << "code " << code << " row " << y;
      }
    }
  }
}

}  // namespace
