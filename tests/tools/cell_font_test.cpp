/*
 * Checks how parsed console fonts become 256-glyph cell fonts, and how those are then widened or
 * made bold. The mapping tests build font bytes in memory, parse them, run the mapping over one or
 * more sources and compare pixels with the fixture's row formula. The widening and bold tests skip
 * parsing and set pixels by hand in an empty cell font. Both operations change the font in place,
 * so what it looked like before has to be kept separately for comparison.
 */
#include "tools/fontbuild/cell_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/psf_fixtures.h"
#include "tools/fontbuild/psf_font.h"

namespace {

using fixtures::TableEntry;

// A parse failure is recorded with EXPECT, which doesn't stop the test, so the font comes back
// even then and later checks may fail as a result.
fontbuild::PsfFont Parse(const std::vector<uint8_t>& bytes) {
  fontbuild::PsfFont font;
  std::string error;
  EXPECT_TRUE(fontbuild::ParsePsfFont(bytes.data(), bytes.size(), &font, &error)) << error;
  return font;
}

// Whether `code` of `font` shows glyph `glyph` of a fixture font.
bool ShowsGlyph(const fontbuild::CellFont& font, int code, int glyph) {
  // RowByte holds one row of eight pixels with column 0 in the top bit, so the comparison suits
  // fixture fonts up to 8 wide.
  for (int y = 0; y < font.height; ++y)
    for (int x = 0; x < font.width; ++x)
      if (fontbuild::CellPixel(font, code, x, y) !=
          ((fixtures::RowByte(glyph, y) & (0x80 >> x)) != 0))
        return false;
  return true;
}

// Looks at pixels only. A blank glyph may still be marked present, as the space is in the test of
// several sources.
bool IsBlank(const fontbuild::CellFont& font, int code) {
  for (int y = 0; y < font.height; ++y)
    for (int x = 0; x < font.width; ++x)
      if (fontbuild::CellPixel(font, code, x, y)) return false;
  return true;
}

// Glyph numbers must be below 256, the size of the table. Glyphs not named keep an entry without
// code points, and as the table is never empty, Psf1 always writes it.
std::vector<TableEntry> TableOf(const std::vector<std::pair<int, char32_t>>& glyph_code_points) {
  std::vector<TableEntry> table(256);
  for (auto [glyph, code_point] : glyph_code_points) table[glyph].code_points.push_back(code_point);
  return table;
}

TEST(MapToCodePage437, PlacesGlyphsThroughTheUnicodeTable) {
  // Glyph 12 is the look-alike for 10h; for 11h the font has both the character (glyph 13)
  // and its look-alike (glyph 14), and the character wins.
  const fontbuild::PsfFont source = Parse(fixtures::Psf1(8, false,
                                                         TableOf({{10, 0x2500},
                                                                  {11, 0x41},
                                                                  {12, 0x25B6},
                                                                  {13, 0x25C4},
                                                                  {14, 0x25C0},
                                                                  {15, 0xB0},
                                                                  {16, 0x263A},
                                                                  {17, 0x2302},
                                                                  {18, 0xA0}})));
  // Pairs of code and expected glyph, the reverse order of the table above: U+2500 on glyph 10
  // must land at C4h. Glyph 14 is missing here because it loses code 11h to glyph 13.
  const std::vector<std::pair<int, int>> placed = {{0xC4, 10}, {0x41, 11}, {0x10, 12}, {0x11, 13},
                                                   {0xF8, 15}, {0x01, 16}, {0x7F, 17}, {0xFF, 18}};
  fontbuild::CellFont font;
  std::string error;
  ASSERT_TRUE(fontbuild::MapToCodePage437({source}, &font, &error)) << error;
  EXPECT_EQ(font.width, 8);
  EXPECT_EQ(font.height, 8);
  for (int code = 0; code < 256; ++code) {
    // -1 stands for a code that no source glyph maps to; such a code must be both marked absent
    // and left without pixels.
    int glyph = -1;
    for (auto [c, g] : placed)
      if (c == code) glyph = g;
    EXPECT_EQ(font.present[code], glyph >= 0) << "code " << code;
    if (glyph >= 0) {
      EXPECT_TRUE(ShowsGlyph(font, code, glyph)) << "code " << code;
    } else {
      EXPECT_TRUE(IsBlank(font, code)) << "code " << code;
    }
  }
}

TEST(MapToCodePage437, WithoutATableTakesGlyphNumberAsCode) {
  // The empty table makes Psf2 write no Unicode table at all. With 100 glyphs, codes 0 to 99 show
  // the glyph of the same number and codes 100 to 255 stay absent.
  const fontbuild::PsfFont source = Parse(fixtures::Psf2(8, 6, 100, {}));
  fontbuild::CellFont font;
  std::string error;
  ASSERT_TRUE(fontbuild::MapToCodePage437({source}, &font, &error)) << error;
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(font.present[code], code < 100) << "code " << code;
    EXPECT_TRUE(code < 100 ? ShowsGlyph(font, code, code) : IsBlank(font, code)) << "code " << code;
  }
}

TEST(MapToCodePage437, LaterSourcesFillWhatEarlierOnesLackOrLeaveBlank) {
  // The first source lacks 'C' and has a blank glyph for 'B' (and for the space, where blank is
  // right); the second has all three.
  std::vector<uint8_t> first_bytes =
      fixtures::Psf1(8, false, TableOf({{1, 0x41}, {2, 0x42}, {3, 0x20}}));
  // Glyph rows start after the 4-byte PSF1 header, 8 bytes to a glyph, so glyph 2 is cleared from
  // byte 4 + 2 * 8 = 20. The clearing has to come before Parse.
  for (int glyph : {2, 3})
    for (int y = 0; y < 8; ++y) first_bytes[4 + glyph * 8 + y] = 0;
  const fontbuild::PsfFont first = Parse(first_bytes);
  const fontbuild::PsfFont second =
      Parse(fixtures::Psf1(8, false, TableOf({{5, 0x41}, {6, 0x42}, {7, 0x43}, {8, 0x20}})));
  fontbuild::CellFont font;
  std::string error;
  ASSERT_TRUE(fontbuild::MapToCodePage437({first, second}, &font, &error)) << error;
  // Both sources have 'A', as glyph 1 and glyph 5, and the earlier one wins.
  EXPECT_TRUE(ShowsGlyph(font, 'A', 1));
  EXPECT_TRUE(ShowsGlyph(font, 'B', 6));
  EXPECT_TRUE(ShowsGlyph(font, 'C', 7));
  // The second source's glyph 8 for the space has pixels, so a blank result shows that the first
  // source's empty space was kept and not filled in like 'B'.
  EXPECT_TRUE(font.present[' ']);
  EXPECT_TRUE(IsBlank(font, ' '));
}

TEST(MapToCodePage437, RefusesMixedCellsAndCellsLargerThanAFontFileHolds) {
  const struct {
    const char* what;
    std::vector<fontbuild::PsfFont> sources;
  } cases[] = {
      {"no source", {}},
      {"8 x 8 and 8 x 14",
       {Parse(fixtures::Psf1(8, false, {})), Parse(fixtures::Psf1(14, false, {}))}},
      {"25 wide", {Parse(fixtures::Psf2(25, 10, 4, {}))}},
      {"37 high", {Parse(fixtures::Psf2(8, 37, 4, {}))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fontbuild::CellFont font;
    std::string error;
    EXPECT_FALSE(fontbuild::MapToCodePage437(c.sources, &font, &error));
    EXPECT_FALSE(error.empty());
  }
  // The largest cell that is accepted: 24 pixels take 3 bytes a row, and 36 rows make 108 bytes,
  // which is a 112-byte record less its two size words.
  fontbuild::CellFont font;
  std::string error;
  EXPECT_TRUE(fontbuild::MapToCodePage437({Parse(fixtures::Psf2(24, 36, 4, {}))}, &font, &error))
      << error;
}

TEST(WidenTo9, LineDrawingCodesRepeatTheirEighthColumn) {
  fontbuild::CellFont font = fontbuild::MakeCellFont(8, 14);
  for (int code = 0; code < 256; ++code) {
    // Marks vary by code so that the comparison of present after widening can notice a lost or
    // changed mark.
    font.present[code] = code % 3 != 0;
    // The extra pixel at column 7, row 5 gives every code at least one set pixel in its eighth
    // column. Codes outside C0h to DFh therefore show that the ninth column stays clear even
    // beside a set pixel.
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x)
        fontbuild::SetCellPixel(&font, code, x, y, (x + y + code) % 3 == 0 || (x == 7 && y == 5));
  }
  // WidenTo9 overwrites its argument, so the 8-wide pixels are copied first.
  const fontbuild::CellFont narrow = font;
  std::string error;
  ASSERT_TRUE(fontbuild::WidenTo9(&font, &error)) << error;
  ASSERT_EQ(font.width, 9);
  ASSERT_EQ(font.height, 14);
  EXPECT_EQ(font.present, narrow.present);
  for (int code = 0; code < 256; ++code) {
    const bool line_drawing = code >= 0xC0 && code <= 0xDF;
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(fontbuild::CellPixel(font, code, x, y), fontbuild::CellPixel(narrow, code, x, y));
      ASSERT_EQ(fontbuild::CellPixel(font, code, 8, y),
                line_drawing && fontbuild::CellPixel(narrow, code, 7, y))
          << "code " << code << " row " << y;
    }
  }
}

TEST(WidenTo9, RefusesGlyphsThatAreNotEightWide) {
  // Width 9 is in the list, so a font that was already widened can't be widened again. A refusal
  // must also leave the width as it was.
  for (int width : {7, 9, 12}) {
    fontbuild::CellFont font = fontbuild::MakeCellFont(width, 8);
    std::string error;
    EXPECT_FALSE(fontbuild::WidenTo9(&font, &error)) << width;
    EXPECT_EQ(font.width, width);
  }
}

// Neighbours are taken from the pixels as they were before. "...##..." gains just column 5; if
// newly set pixels counted as well, the run would spread to the right edge. A pixel in the last
// column has nowhere to spread and adds nothing.
TEST(MakeBold, EachSetPixelAlsoSetsItsRightNeighbourWithinTheCell) {
  const struct {
    const char* before;
    const char* after;
  } rows[] = {
      {"#.#....#", "####...#"},
      {"........", "........"},
      {"########", "########"},
      {"...##...", "...###.."},
      {"#.......#", "##......#"},
      {".......#.", ".......##"},
      {"#", "#"},
  };
  for (const auto& row : rows) {
    // The cell is as wide as the pattern string, so the rows cover widths 8, 9 and 1.
    const int width = int(std::string(row.before).size());
    SCOPED_TRACE(row.before);
    // The pattern goes in the last row of code 41h, and code 42h must stay blank, so a pixel
    // carried over from one glyph into the next would be noticed.
    fontbuild::CellFont font = fontbuild::MakeCellFont(width, 2);
    for (int x = 0; x < width; ++x)
      fontbuild::SetCellPixel(&font, 0x41, x, 1, row.before[x] == '#');
    fontbuild::MakeBold(&font);
    std::string after;
    for (int x = 0; x < width; ++x) after += fontbuild::CellPixel(font, 0x41, x, 1) ? '#' : '.';
    EXPECT_EQ(after, row.after);
    EXPECT_TRUE(IsBlank(font, 0x42));
  }
}

}  // namespace
