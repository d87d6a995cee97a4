/*
 * Checks the PSF font reader from both sides: sound fonts built by the fixtures must come back
 * with the right geometry, pixels and code point map, and damaged ones must be refused with a
 * usable message. The ReadPsfFont tests go through files in a temporary directory, which covers
 * gzip and the path in front of an error; the ParsePsfFont tests hand the bytes over directly.
 * Damaged inputs are made by altering a sound font at fixed offsets, so those offsets depend on
 * the fixtures' layout: in PSF2 a 32-byte header, then the glyph rows, then the table.
 */
#include "tools/fontbuild/psf_font.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/tools/psf_fixtures.h"

namespace {

using fixtures::TableEntry;

// Rebuilds the pixel from the fixtures' row pattern, leftmost pixel in bit 7. The pattern has no
// byte column, so it repeats along a row: in a 12-pixel font x = 9 tests mask 0x40, just as x = 1
// does.
bool ExpectedPixel(int width, int glyph, int x, int y) {
  (void)width;
  return (fixtures::RowByte(glyph, y) & (0x80 >> (x % 8))) != 0;
}

TEST(ReadPsfFont, ReadsBothVersionsPlainAndGzipped) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int width, height, count;
    bool has_table;
  };
  const std::vector<TableEntry> table = {{{0x41}, {}}};
  const Case cases[] = {
      {"PSF1, 256 glyphs, no table", fixtures::Psf1(14, false, {}), 8, 14, 256, false},
      {"PSF1, 512 glyphs, table", fixtures::Psf1(8, true, table), 8, 8, 512, true},
      {"PSF2, 8 x 16, table", fixtures::Psf2(8, 16, 300, table), 8, 16, 300, true},
      {"PSF2, 12 x 6, no table", fixtures::Psf2(12, 6, 40, {}), 12, 6, 40, false},
  };
  fixtures::TempDir dir;
  for (const Case& c : cases) {
    // Both passes expect the same font from the same bytes, so compression must make no difference
    // to the caller.
    for (bool gzipped : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (gzipped ? ", gzip'd" : ", plain"));
      const std::string path = dir.File(gzipped ? "font.psf.gz" : "font.psf");
      if (gzipped) {
        fixtures::WriteGzip(path, c.bytes);
      } else {
        fixtures::WritePlain(path, c.bytes);
      }
      fontbuild::PsfFont font;
      std::string error;
      // ASSERT rather than EXPECT: after a failed read the pixel checks below would work on a font
      // that was not filled in.
      ASSERT_TRUE(fontbuild::ReadPsfFont(path, &font, &error)) << error;
      EXPECT_EQ(font.width, c.width);
      EXPECT_EQ(font.height, c.height);
      EXPECT_EQ(font.glyph_count, c.count);
      EXPECT_EQ(font.has_unicode_table, c.has_table);
      // Glyph 1 shows a wrong glyph stride and the last glyph a wrong total. At 12 x 6 a row takes
      // 2 bytes, so glyph 1 starts 12 bytes after glyph 0.
      for (int glyph : {0, 1, c.count - 1}) {
        for (int y = 0; y < c.height; ++y) {
          for (int x = 0; x < c.width; ++x) {
            ASSERT_EQ(fontbuild::PsfPixel(font, glyph, x, y), ExpectedPixel(c.width, glyph, x, y))
                << "glyph " << glyph << " at " << x << ", " << y;
          }
        }
      }
    }
  }
}

TEST(ParsePsfFont, UnicodeTableListsCodePointsButNotSequences) {
  // Glyph 3 lists two code points, glyph 4 only a sequence, glyph 5 a code point and a
  // sequence, glyph 6 repeats a code point of glyph 3 (the first glyph keeps it).
  const std::vector<TableEntry> table = {
      {},           {}, {}, {{0x41, 0x391}, {}}, {{}, {{0x42, 0x301}}}, {{0x2588}, {{0x43, 0x300}}},
      {{0x41}, {}},
  };
  // Whole maps are compared, so an extra key fails too: 0x42, 0x43, 0x300 and 0x301 occur in
  // sequences alone and must be absent.
  const std::map<char32_t, int> expected = {{0x41, 3}, {0x391, 3}, {0x2588, 5}};
  // The same table is stored as 16-bit units in PSF1 and as UTF-8 in PSF2, and both must give the
  // same map.
  for (bool version2 : {false, true}) {
    SCOPED_TRACE(version2 ? "PSF2" : "PSF1");
    const std::vector<uint8_t> bytes =
        version2 ? fixtures::Psf2(8, 8, 256, table) : fixtures::Psf1(8, false, table);
    fontbuild::PsfFont font;
    std::string error;
    ASSERT_TRUE(fontbuild::ParsePsfFont(bytes.data(), bytes.size(), &font, &error)) << error;
    EXPECT_EQ(font.glyph_of_code_point, expected);
  }
}

TEST(ParsePsfFont, Psf2TableDecodesEveryUtf8Length) {
  // These take one, two, three and four bytes in UTF-8. The last lies above 0xFFFF, so it would be
  // lost if code points were cut to 16 bits.
  const std::vector<TableEntry> table = {
      {{0x7A}, {}}, {{0xE9}, {}}, {{0x263A}, {}}, {{0x1F600}, {}}};
  const std::vector<uint8_t> bytes = fixtures::Psf2(8, 8, 4, table);
  fontbuild::PsfFont font;
  std::string error;
  ASSERT_TRUE(fontbuild::ParsePsfFont(bytes.data(), bytes.size(), &font, &error)) << error;
  const std::map<char32_t, int> expected = {{0x7A, 0}, {0xE9, 1}, {0x263A, 2}, {0x1F600, 3}};
  EXPECT_EQ(font.glyph_of_code_point, expected);
}

// Overwrites four bytes at `at`, lowest byte first: 17 becomes 11 00 00 00 in hexadecimal. The
// vector is taken by value, so the caller's sound font can serve for the next case. All four bytes
// must lie inside it.
std::vector<uint8_t> WithLong(std::vector<uint8_t> bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
  return bytes;
}

// Drops bytes from the end of a copy. `drop` must not exceed the size, as the unsigned subtraction
// would wrap.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, std::size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

TEST(ParsePsfFont, RefusesDamagedFontsWithAOneLineReason) {
  const std::vector<TableEntry> table = {{{0x41}, {}}};
  const std::vector<uint8_t> psf1 = fixtures::Psf1(8, false, {});
  const std::vector<uint8_t> psf1_table = fixtures::Psf1(8, false, table);
  const std::vector<uint8_t> psf2 = fixtures::Psf2(8, 8, 16, {});
  const std::vector<uint8_t> psf2_table = fixtures::Psf2(8, 8, 16, table);
  std::vector<uint8_t> overlong = psf2_table;
  // Offset 32 + 16 * 8 = 160 is the first table byte, past the header and 16 glyphs of 8 bytes. C1
  // 81 carries the bits 00001 and 000001, which join to 0x41 again.
  overlong[32 + 16 * 8] = 0xC1;  // 'A' written in two bytes
  overlong.insert(overlong.begin() + 32 + 16 * 8 + 1, 0x81);
  std::vector<uint8_t> stray = psf2_table;
  stray[32 + 16 * 8] = 0x80;  // a continuation byte without a lead
  std::vector<uint8_t> psf1_mode = psf1;
  // Byte 2 of a PSF1 header is the mode, byte 3 the glyph height.
  psf1_mode[2] = 0x08;
  std::vector<uint8_t> psf1_flat = psf1;
  psf1_flat[3] = 0;
  // The PSF2 offsets are those of the header's 32-bit fields. A count of 17 needs 136 glyph bytes
  // where 128 are present. The huge values reach the edge of 32-bit arithmetic: width 0xFFFFFFF9
  // plus 7, the usual rounding up to whole bytes, wraps to 0.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not a font", {'h', 'e', 'l', 'l', 'o', '\n'}},
      {"PSF1 header only", {0x36, 0x04, 0x00, 0x08}},
      {"PSF1 header cut", {0x36, 0x04, 0x00}},
      {"PSF1 glyphs cut", Cut(psf1, 1)},
      {"PSF1 table cut", Cut(psf1_table, 1)},
      {"PSF1 table cut mid-entry", Cut(psf1_table, 3)},
      {"PSF1 unknown mode", psf1_mode},
      {"PSF1 height 0", psf1_flat},
      {"PSF2 header cut", Cut(psf2, psf2.size() - 20)},
      {"PSF2 glyphs cut", Cut(psf2, 1)},
      {"PSF2 table cut", Cut(psf2_table, 1)},
      {"PSF2 version 1", WithLong(psf2, 4, 1)},
      {"PSF2 header size 16", WithLong(psf2, 8, 16)},
      {"PSF2 header size past the end", WithLong(psf2, 8, 1u << 30)},
      {"PSF2 glyph count 0", WithLong(psf2, 16, 0)},
      {"PSF2 glyph count huge", WithLong(psf2, 16, 0xFFFFFFFF)},
      {"PSF2 glyph count past the data", WithLong(psf2, 16, 17)},
      {"PSF2 bytes per glyph wrong", WithLong(psf2, 20, 9)},
      {"PSF2 height huge", WithLong(WithLong(psf2, 24, 0x80000000), 20, 0)},
      {"PSF2 width 0", WithLong(psf2, 28, 0)},
      {"PSF2 width huge", WithLong(psf2, 28, 0xFFFFFFF9)},
      {"PSF2 overlong UTF-8", overlong},
      {"PSF2 stray continuation byte", stray},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fontbuild::PsfFont font;
    std::string error;
    // For the empty case data() may be null, so the size has to be looked at before any byte is
    // read.
    EXPECT_FALSE(fontbuild::ParsePsfFont(c.bytes.data(), c.bytes.size(), &font, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(ReadPsfFont, RefusesBrokenGzipDataAndMissingFiles) {
  fixtures::TempDir dir;
  const std::string gz = dir.File("font.psf.gz");
  fixtures::WriteGzip(gz, fixtures::Psf1(14, true, {{{0x41}, {}}}));
  const std::vector<uint8_t> whole = fixtures::ReadAll(gz);
  // Makes sure the cuts below hit what they are meant to: even half of such a file reaches past
  // the 10-byte fixed gzip header.
  ASSERT_GT(whole.size(), 40u);
  std::vector<uint8_t> bad_crc = whole;
  // A gzip file ends with a 4-byte checksum and a 4-byte length. The sixth byte from the end
  // belongs to the checksum, so the data and the length still agree.
  bad_crc[bad_crc.size() - 6] ^= 0xFF;
  // Cutting 4 bytes removes the length field and leaves the checksum in place.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"trailer cut", Cut(whole, 4)},
      {"cut in half", Cut(whole, whole.size() / 2)},
      {"bad checksum", bad_crc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("broken.psf.gz");
    fixtures::WritePlain(path, c.bytes);
    fontbuild::PsfFont font;
    std::string error;
    EXPECT_FALSE(fontbuild::ReadPsfFont(path, &font, &error));
    // rfind from position 0 can match at the very start and nowhere else, so this demands that the
    // message begins with the path.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
  }
  fontbuild::PsfFont font;
  std::string error;
  const std::string missing = dir.File("missing.psf");
  EXPECT_FALSE(fontbuild::ReadPsfFont(missing, &font, &error));
  EXPECT_EQ(error.rfind(missing + ": ", 0), 0u) << error;
}

}  // namespace
