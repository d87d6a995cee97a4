/*
 * Checks the font unit against a byte layout written out by hand: a table of 256 two-byte offsets
 * followed by 256 glyph records of 112 bytes, 29184 bytes in all. The write tests put a glyph
 * image into one record of a blank font and compare the bytes afterwards, in several cases those
 * of the whole font, so that a write outside the record shows. Others cover refused images,
 * reading single pixels back and the checks on offsets and sizes. Each test builds its own font,
 * so their order does not matter.
 */
#include "formats/font_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The layout, spelled out from the file's definition rather than from the unit's constants.
constexpr std::size_t kFileBytes = 29184;
constexpr std::size_t kTableBytes = 512;
// A four-byte header and at most 36 rows of 3 bytes: 4 + 108 = 112.
constexpr std::size_t kRecordBytes = 112;

// Low byte first: 0x90 followed by 0x6F gives 0x6F90 = 28560, the offset of record 255.
uint16_t Word(const std::vector<uint8_t>& bytes, std::size_t at) {
  return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

std::vector<uint8_t> BlankFont() {
  std::vector<uint8_t> font(kFileBytes, 0xAA);  // garbage that the blank font must replace
  BuildBlankFont(font.data());
  return font;
}

// A one-plane image of width x height whose row bytes count up from `first` (never zero, so
// that a lost byte shows).
std::vector<uint8_t> Image(int width, int height, uint8_t first = 1) {
  // Rows are padded to whole bytes: 8 pixels take 7 / 8 + 1 = 1 byte, 9 pixels take 8 / 8 + 1 = 2.
  const std::size_t row_bytes = (width - 1) / 8 + 1;
  std::vector<uint8_t> image = {uint8_t(width - 1), uint8_t((width - 1) >> 8), uint8_t(height),
                                uint8_t(height >> 8)};
  for (std::size_t i = 0; i < row_bytes * height; ++i) image.push_back(uint8_t(first + i % 250));
  return image;
}

// Offsets count from the end of the table, so its size is added: record 65 starts at 512 + 7280 =
// 7792.
std::size_t RecordStart(int code) {
  return kTableBytes + kRecordBytes * code;
}

TEST(BlankFont, MatchesTheLayoutByteForByte) {
  const std::vector<uint8_t> font = BlankFont();
  for (std::size_t i = 0; i < kFileBytes; ++i) {
    uint8_t expected = 0;
    if (i < kTableBytes) {
      // Entry 200, at bytes 400 and 401, is 22400 = 0x5780, stored as 0x80 and then 0x57.
      const unsigned entry = unsigned(112 * (i / 2));
      expected = uint8_t(i % 2 == 0 ? entry & 0xFF : entry >> 8);
    } else {
      const std::size_t in_record = (i - kTableBytes) % kRecordBytes;
      // A blank record carries the header of the largest glyph, 24 - 1 and 36, over rows of zeros.
      // Both values fit in a low byte, so bytes 1 and 3 stay 0.
      if (in_record == 0) expected = 23;
      if (in_record == 2) expected = 36;
    }
    ASSERT_EQ(font[i], expected) << "at byte " << i;
  }
  EXPECT_EQ(Word(font, 2 * 255), 28560);
}

TEST(BlankFont, RecordAddressesFollowTheOffsetTable) {
  std::vector<uint8_t> font = BlankFont();
  for (int code : {0, 1, 2, 127, 254, 255}) {
    EXPECT_EQ(GlyphRecordAddress(font.data(), code) - font.data(),
              std::ptrdiff_t(kTableBytes + Word(font, 2 * code)))
        << "code " << code;
  }
}

TEST(WriteGlyphRecord, WritesHeaderAndRowsAndNothingElse) {
  struct Case {
    int width, height;
    uint16_t header_word0;
    std::size_t row_bytes;
  };
  const Case cases[] = {
      {9, 14, 8, 2}, {1, 1, 0, 1}, {8, 8, 7, 1}, {8, 14, 7, 1}, {17, 5, 16, 3}, {24, 36, 23, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    std::vector<uint8_t> font = BlankFont();
    const std::vector<uint8_t> before = font;
    const std::vector<uint8_t> image = Image(c.width, c.height);
    const int code = 100;
    ASSERT_TRUE(
        WriteGlyphRecord(GlyphRecordAddress(font.data(), code), image.data(), image.size()));
    const std::size_t start = RecordStart(code);
    EXPECT_EQ(Word(font, start), c.header_word0);
    EXPECT_EQ(Word(font, start + 2), c.height);
    const std::size_t written = 4 + c.row_bytes * c.height;
    ASSERT_LE(written, kRecordBytes);
    for (std::size_t i = 0; i < kFileBytes; ++i) {
      const bool inside = i >= start && i < start + written;
      ASSERT_EQ(font[i], inside ? image[i - start] : before[i]) << "at byte " << i;
    }
  }
}

TEST(WriteGlyphRecord, NineByFourteenLeavesEightyZeroBytes) {
  std::vector<uint8_t> font = BlankFont();
  const std::vector<uint8_t> image = Image(9, 14);
  ASSERT_TRUE(WriteGlyphRecord(GlyphRecordAddress(font.data(), 65), image.data(), image.size()));
  const std::size_t start = RecordStart(65);
  EXPECT_EQ(Word(font, start), 8);
  EXPECT_EQ(Word(font, start + 2), 14);
  for (std::size_t i = 0; i < 28; ++i) EXPECT_EQ(font[start + 4 + i], image[4 + i]);
  // The image takes 4 + 2 * 14 = 32 bytes, which leaves 112 - 32 = 80 untouched.
  for (std::size_t i = 32; i < kRecordBytes; ++i) EXPECT_EQ(font[start + i], 0) << "at " << i;
}

TEST(WriteGlyphRecord, LargestGlyphFillsTheRecordExactly) {
  std::vector<uint8_t> font = BlankFont();
  std::vector<uint8_t> image = Image(24, 36);
  ASSERT_EQ(image.size(), kRecordBytes);
  image.resize(200, 0xEE);  // a caller's buffer may be longer than the image
  // The size passed is 200, so the length written has to come from the image's header; the extra
  // 88 bytes would otherwise run into record 255.
  ASSERT_TRUE(WriteGlyphRecord(GlyphRecordAddress(font.data(), 254), image.data(), image.size()));
  const std::size_t next = RecordStart(255);
  for (std::size_t i = 0; i < kRecordBytes; ++i) EXPECT_EQ(font[RecordStart(254) + i], image[i]);
  EXPECT_EQ(Word(font, next), 23);
  EXPECT_EQ(Word(font, next + 2), 36);
  for (std::size_t i = 4; i < kRecordBytes; ++i) EXPECT_EQ(font[next + i], 0);
}

TEST(WriteGlyphRecord, SmallerLaterWriteKeepsTheEarlierTail) {
  std::vector<uint8_t> font = BlankFont();
  uint8_t* record = GlyphRecordAddress(font.data(), 254);
  const std::vector<uint8_t> large = Image(24, 36, 7);
  const std::vector<uint8_t> small = Image(5, 3, 200);
  ASSERT_TRUE(WriteGlyphRecord(record, large.data(), large.size()));
  ASSERT_TRUE(WriteGlyphRecord(record, small.data(), small.size()));
  EXPECT_EQ(Word(font, RecordStart(254)), 4);
  EXPECT_EQ(Word(font, RecordStart(254) + 2), 3);
  for (std::size_t i = 0; i < kRecordBytes; ++i) {
    // The small image is 4 + 3 * 1 = 7 bytes long, so bytes 7 to 111 must still be the large
    // one's.
    EXPECT_EQ(record[i], i < small.size() ? small[i] : large[i]) << "at " << i;
  }
}

TEST(WriteGlyphRecord, RefusesImagesThatDoNotFitAndWritesNothing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    std::size_t size;
  };
  // This image is 12 bytes long and the tall one 41. Both are shorter than a record, so the width
  // and the height themselves must be refused, not just the length.
  const std::vector<uint8_t> wide = Image(25, 2);
  const std::vector<uint8_t> tall = Image(8, 37);
  const std::vector<uint8_t> empty = {0, 0, 0, 0};
  const std::vector<uint8_t> normal = Image(9, 14);
  const Case cases[] = {
      {"25 pixels wide", wide, wide.size()}, {"37 rows", tall, tall.size()},
      {"no rows", empty, empty.size()},      {"rows cut short", normal, normal.size() - 1},
      {"header cut short", normal, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> font = BlankFont();
    const std::vector<uint8_t> before = font;
    EXPECT_FALSE(WriteGlyphRecord(GlyphRecordAddress(font.data(), 3), c.image.data(), c.size));
    EXPECT_EQ(font, before);
  }
}

TEST(GlyphPixel, ReadsRowsMostSignificantBitLeftmost) {
  std::vector<uint8_t> font = BlankFont();
  // 10 x 2: row 0 = 1000 0000 01, row 1 = 0000 0001 10
  const std::vector<uint8_t> image = {9, 0, 2, 0, 0x80, 0x40, 0x01, 0x80};
  uint8_t* record = GlyphRecordAddress(font.data(), 7);
  ASSERT_TRUE(WriteGlyphRecord(record, image.data(), image.size()));
  EXPECT_EQ(GlyphWidthLess1(record), 9);
  EXPECT_EQ(GlyphHeight(record), 2);
  std::vector<std::pair<int, int>> set;
  // Scans one pixel beyond each edge, where GlyphPixel must report unset. In row 0 the 0x40 of the
  // second byte is x = 8 + 1 = 9; in row 1 the 0x01 of the first byte is x = 7.
  for (int y = -1; y <= 2; ++y)
    for (int x = -1; x <= 10; ++x)
      if (GlyphPixel(record, x, y)) set.emplace_back(x, y);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {9, 0}, {7, 1}, {8, 1}};
  EXPECT_EQ(set, expected);
}

// The checks the graphics service makes before it loads a font file.
TEST(FontFileChecks, OffsetTableAndGlyphSizes) {
  std::vector<uint8_t> font = BlankFont();
  EXPECT_TRUE(GlyphOffsetsValid(font.data()));
  // Byte 400 goes from 0x80 to 0x81; an entry that is off by one must already be rejected.
  font[2 * 200] = uint8_t(font[2 * 200] + 1);  // entry 200 no longer 112 * 200
  EXPECT_FALSE(GlyphOffsetsValid(font.data()));

  // These are real pixel sizes, not the width less one that a record stores. 24 by 36 is the
  // largest allowed, and 25, 37 and 0 lie just outside the limits.
  const struct {
    int width, height;
    bool fits;
  } sizes[] = {{1, 1, true},    {24, 36, true}, {9, 14, true}, {0, 14, false},
               {25, 14, false}, {8, 0, false},  {8, 37, false}};
  for (const auto& size : sizes) {
    EXPECT_EQ(GlyphSizeFits(size.width, size.height), size.fits)
        << size.width << " x " << size.height;
  }
}

}  // namespace
