// Fonts and text: loading and checking font files, drawing and measuring text, window titles
// and frames, the teletype cursor.
#include "machine/gfx/text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "formats/font_file.h"
#include "tests/gfx/gfx_fixture.h"

namespace gfx_test {
namespace {

// Every glyph an open corner: its left column and its top row.
bool Box(int, int x, int y) {
  return x == 0 || y == 0;
}

struct TextTest : ::testing::Test {
  void SetUp() override {
    dir = support::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string Font(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir + "/" + name;
    WriteFile(path, bytes);
    return path;
  }
  std::string dir;
};

TEST_F(TextTest, LoadsTheBuiltFontsOrAFontMadeHere) {
  struct Row {
    const char* file;
    int width, height;
  };
  const Row built[] = {{"STD9X14.FON", 9, 14},  {"STD8X8.FON", 8, 8},  {"STD8X14.FON", 8, 14},
                       {"STDB9X14.FON", 9, 14}, {"STDB8X8.FON", 8, 8}, {"STDB8X14.FON", 8, 14}};
  std::vector<std::pair<std::string, int>> fonts;
  for (const Row& r : built) {
    const std::string path = std::string(PC_FONT_DIR) + "/" + r.file;
    if (std::filesystem::exists(path)) fonts.push_back({path, r.width});
  }
  if (fonts.empty()) {
    fonts.push_back({Font("A9X14.FON", MakeFontFile(9, 14, Box)), 9});
    fonts.push_back({Font("A8X8.FON", MakeFontFile(8, 8, Box)), 8});
  }
  Pc p(3);
  for (const auto& [path, width] : fonts) {
    EXPECT_EQ(p.LoadFont(path), 0) << path;
    const std::vector<uint8_t> buffer = p.Peek(kFontAt, 5000);
    p.SelectFont();
    EXPECT_EQ(p.Width("Hello, world"), 12 * width) << path;
    EXPECT_EQ(p.Width(""), 0);
    // The loaded form stays within the buffer: nothing after it changed.
    p.Poke(kFontAt + 5000, {0xAB});
    EXPECT_EQ(p.LoadFont(path), 0);
    EXPECT_EQ(p.Peek(kFontAt, 5000), buffer);
    EXPECT_EQ(p.Peek(kFontAt + 5000, 1)[0], 0xAB);
  }
}

// The loaded form holds each glyph's pixels as its rows show them, whatever the row bytes hold
// past the glyph's width: fonts of glyphs of every width and height with random pixels (and
// random bits past the width, which a glyph of no other pixels leaves blank), against the form
// written out pixel by pixel.
TEST_F(TextTest, TheLoadedFormHoldsEveryGlyphsPixelsRowByRow) {
  std::mt19937 random(20270102);
  for (int font = 0; font < 20; ++font) {
    std::vector<uint8_t> file(kFontFileSize);
    BuildBlankFont(file.data());
    std::vector<uint8_t> expected = {'F', 'N', 0, 0, 0, 0};
    int tallest = 0;
    for (int c = 0; c < kGlyphCount; ++c) {
      const int width = 1 + int(random() % kMaxGlyphWidth);
      const int height = 1 + int(random() % kMaxGlyphHeight);
      const std::size_t rowBytes = GlyphRowBytes(width);
      std::vector<uint8_t> image = {uint8_t(width - 1), 0, uint8_t(height), 0};
      const bool drawn = c % 8 == 0;  // the rest only bits past the width, if any
      for (int y = 0; y < height; ++y) {
        for (std::size_t b = 0; b < rowBytes; ++b) {
          const int firstPast = width - int(b) * 8;  // in this byte: bits from here are past
          const auto past = uint8_t(firstPast >= 8 ? 0 : 0xFF >> firstPast);
          image.push_back(uint8_t(random()) & uint8_t(drawn ? 0xFF : past));
        }
      }
      ASSERT_TRUE(WriteGlyphRecord(GlyphRecordAddress(file.data(), c), image.data(), image.size()));
      tallest = std::max(tallest, height);
      std::vector<uint8_t> bits((std::size_t(width) * std::size_t(height) + 7) / 8);
      bool blank = true;
      for (int y = 0, bit = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, ++bit) {
          const uint8_t byte = image[4 + std::size_t(y) * rowBytes + std::size_t(x / 8)];
          if ((byte >> (7 - x % 8) & 1) == 0) continue;
          bits[std::size_t(bit / 8)] |= uint8_t(0x80 >> (bit % 8));
          blank = false;
        }
      }
      expected.push_back(uint8_t(width));
      expected.push_back(uint8_t(height | (blank ? 0x80 : 0)));
      if (!blank) expected.insert(expected.end(), bits.begin(), bits.end());
    }
    expected[2] = uint8_t(tallest);
    expected[4] = uint8_t(expected.size());
    expected[5] = uint8_t(expected.size() >> 8);
    std::vector<uint8_t> loaded;
    ASSERT_EQ(pc::gfx::ConvertFontFile(file, loaded), pc::gfx::FontError::kNone);
    EXPECT_EQ(loaded, expected) << "font " << font;
  }
}

TEST_F(TextTest, RefusesFontsOfTheWrongLayout) {
  const std::vector<uint8_t> good = MakeFontFile(8, 14, Box);
  auto with = [&](std::size_t at, uint8_t value) {
    std::vector<uint8_t> f = good;
    f[at] = value;
    return f;
  };
  std::vector<uint8_t> shortFile(good.begin(), good.end() - 1);
  std::vector<uint8_t> longFile = good;
  longFile.push_back(0);
  const struct {
    const char* why;
    std::vector<uint8_t> bytes;
  } rows[] = {
      {"a byte short", shortFile},
      {"a byte long", longFile},
      {"empty", {}},
      {"offset table entry of code 3 not 336", with(6, 0x51)},
      {"glyph 200 of width 25", with(512 + 112 * 200, 24)},
      {"glyph 7 with 0 rows", with(512 + 112 * 7 + 2, 0)},
      {"glyph 7 with 37 rows", with(512 + 112 * 7 + 2, 37)},
      {"24 x 36 glyphs need far more than 5000 bytes", MakeFontFile(24, 36, Box)},
      {"12 x 14 glyphs need more than 5000 bytes", MakeFontFile(12, 14, Box)},
  };
  Pc p(3);
  const std::string okPath = Font("OK.FON", good);
  for (const auto& r : rows) {
    ASSERT_EQ(p.LoadFont(okPath), 0);
    const std::string path = Font("BAD.FON", r.bytes);
    EXPECT_NE(p.LoadFont(path), 0) << r.why;
    // The buffer is harmless: selected, text falls back to the display's own font.
    p.SelectFont();
    EXPECT_EQ(p.Width("abc"), 3 * 8) << r.why;
    p.Text(10, 10, 15, "abc");
  }
  EXPECT_NE(p.LoadFont(dir + "/MISSING.FON"), 0);
  EXPECT_NE(p.LoadFont(""), 0);
  // Small glyphs in every record fit easily.
  EXPECT_EQ(p.LoadFont(Font("TINY.FON", MakeFontFile(1, 1, Box))), 0);
}

bool FirstTenOnly(int c, int x, int y) {
  return c < 10 && Box(c, x, y);
}

TEST_F(TextTest, APartlyCapturedFontLoads) {
  // Glyphs never captured are blank 24 x 36 images; only the ten captured ones hold pixels.
  std::vector<uint8_t> file = MakeFontFile(24, 36, FirstTenOnly);
  for (int c = 0; c < 10; ++c) {
    uint8_t* record = file.data() + 512 + 112 * c;
    record[0] = 8, record[2] = 14;  // captured at 9 x 14
    for (int y = 0; y < 14; ++y) record[4 + 2 * y] = 0x80, record[5 + 2 * y] = 0;
    record[4] = 0xFF, record[5] = 0x80;
  }
  Pc p(1);
  ASSERT_EQ(p.LoadFont(Font("PART.FON", file)), 0);
  p.SelectFont();
  EXPECT_EQ(p.Width(std::string(1, '\x01')), 9);
  EXPECT_EQ(p.Width("A"), 24) << "a glyph never captured is as wide as its blank image";
  p.Text(0, 0, 1,
         "\x01"
         "A"
         "\x01");
  EXPECT_EQ(p.At(0, 0), 1);
  EXPECT_EQ(p.At(8, 0), 1);
  EXPECT_EQ(p.At(9, 0), 0) << "the blank glyph draws nothing";
  EXPECT_EQ(p.At(33, 0), 1) << "the next glyph follows the blank one's width";
}

TEST_F(TextTest, FindsFontsByDosNameWithoutRegardToCase) {
  Font("MIXED.FON", MakeFontFile(8, 8, Box));
  Pc p(2);
  const std::string dosName = dir + "\\mixed.fon";
  EXPECT_EQ(p.LoadFont(dosName), 0);
}

TEST_F(TextTest, FontBufferBeyondTheMemoryIsRefused) {
  Pc p(3);
  const std::string path = Font("OK.FON", MakeFontFile(8, 14, Box));
  p.PokeString(kNameAt, path);
  const dos::FarPtr late = Far(pc::kMemorySize - 100);
  EXPECT_NE(p.Call(kLoadFont, 0, 0, 0, Far(kNameAt).offset, late.offset, late.segment,
                   Far(kNameAt).segment),
            0);
}

TEST_F(TextTest, TextStandsAtItsTopLeftCornerInTheColourOverAnUntouchedBackground) {
  Pc p(3);
  ASSERT_EQ(p.LoadFont(Font("BOX.FON", MakeFontFile(7, 11, Box))), 0);
  p.SelectFont();
  p.Noise();
  const std::vector<uint8_t> before = p.Drawn();
  p.Text(100, 40, 12, "ab");
  for (int y = 38; y < 54; ++y) {
    for (int x = 98; x < 118; ++x) {
      const int gx = (x - 100) % 7;
      const bool inText = x >= 100 && x < 114 && y >= 40 && y < 51;
      const bool set = inText && (gx == 0 || y == 40);
      EXPECT_EQ(p.At(x, y), set ? 12 : before[std::size_t(y * p.width() + x)]) << x << "," << y;
    }
  }
  EXPECT_EQ(p.Width("ab"), 14);
}

TEST_F(TextTest, BuiltInFontServesBeforeAnyFontIsSelected) {
  for (int type : {1, 2, 3, 4}) {
    Pc p(type);
    const int cell = p.Call(kCharWidth);
    EXPECT_EQ(p.Width("12345"), 5 * cell);
  }
}

// The service keeps the face it parsed from the font buffer; a program that rewrites the buffer
// in place, by LoadFont or by its own writes, must be measured and drawn by what it holds now.
TEST_F(TextTest, AFontBufferRewrittenInPlaceIsUsedAsItIsNow) {
  Pc p(3);  // built-in cell 8 wide
  const std::string wide = Font("WIDE.FON", MakeFontFile(7, 9, Box));
  const std::string narrow = Font("NARROW.FON", MakeFontFile(5, 9, Box));
  // Each glyph of the narrow form: a width byte, a height byte, ceil(5 x 9 / 8) bytes of bits.
  const uint32_t lastGlyph = kFontAt + 6 + 255 * (2 + 6);
  struct Step {
    const char* what;
    std::string load;                                 // a font file loaded into the buffer, or none
    std::vector<std::pair<uint32_t, uint8_t>> pokes;  // bytes the program writes itself
    int widthOfAb, widthOfLast;
  };
  const Step steps[] = {
      {"the first font", wide, {}, 14, 7},
      {"another font loaded into the same buffer", narrow, {}, 10, 5},
      {"the last glyph made narrower by hand", "", {{lastGlyph, 3}}, 10, 3},
      {"the mark of a loaded form spoiled: the built-in font", "", {{kFontAt, 'X'}}, 16, 8},
      {"the mark put back", "", {{kFontAt, 'F'}}, 10, 3},
      {"the stated size too small for the glyphs: the built-in font",
       "",
       {{kFontAt + 5, 0}},
       16,
       8},
  };
  p.SelectFont();
  for (const Step& step : steps) {
    if (!step.load.empty()) {
      ASSERT_EQ(p.LoadFont(step.load), 0) << step.what;
    }
    for (const auto& [at, value] : step.pokes) p.Poke(at, {value});
    EXPECT_EQ(p.Width("ab"), step.widthOfAb) << step.what;
    EXPECT_EQ(p.Width("\xFF"), step.widthOfLast) << step.what;
    // Drawing takes the same face: the text as a fresh machine with these bytes draws it.
    Pc fresh(3);
    fresh.Poke(kFontAt, p.Peek(kFontAt, 5000));
    fresh.SelectFont();
    p.Fill(0, 0, 40, 20, 0);
    p.Text(0, 0, 15, "ab\xFF");
    fresh.Text(0, 0, 15, "ab\xFF");
    EXPECT_EQ(p.Drawn(), fresh.Drawn()) << step.what;
  }
}

TEST_F(TextTest, CharacterCellsFollowTheDisplayType) {
  const struct { int type, width, height; } rows[] = {{1, 9, 14}, {2, 8, 8}, {3, 8, 14}, {4, 8, 8}};
  for (const auto& r : rows) {
    Pc p(r.type);
    EXPECT_EQ(p.Call(kCharWidth), r.width);
    EXPECT_EQ(p.Call(kCharHeight), r.height);
  }
}

TEST_F(TextTest, WindowTitleIsCentredInTheBandAtTheTopOfTheClipWindow) {
  const struct { int type, band; } rows[] = {{1, 25}, {2, 16}, {3, 25}, {4, 16}};
  for (const auto& r : rows) {
    Pc p(r.type);
    const int cellHeight = p.Call(kCharHeight);
    ASSERT_EQ(p.LoadFont(Font("F.FON", MakeFontFile(8, cellHeight, Box))), 0);
    p.SelectFont();
    p.Clip(101, 20, 400, 150);
    p.PokeString(kStringAt, "Title");  // 40 pixels wide
    p.Call(kDrawWindowTitle, 2, 1, 0, 0, Far(kStringAt).offset, Far(kStringAt).segment);
    int left = 10000, right = -1, top = 10000, bottom = -1;
    for (int y = 0; y < p.height(); ++y) {
      for (int x = 0; x < p.width(); ++x) {
        if (p.At(x, y) == 0) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    // Glyph boxes open to the right: the text's cells run from left to left + 39.
    EXPECT_EQ(left, 101 + (300 - 40) / 2);
    EXPECT_GE(top, 21);
    EXPECT_LE(bottom, 21 + r.band);
    EXPECT_NEAR((top - 21) - (21 + r.band - (top + cellHeight - 1)), 0, 1)
        << "as much room above the text as below it in the band";
  }
}

TEST_F(TextTest, ClearWindowFillsTheClipWindowAndFramesItInsideFourPixels) {
  for (int style : {0, 1}) {
    Pc p(3);
    p.Noise();
    const std::vector<uint8_t> before = p.Drawn();
    p.Clip(50, 40, 250, 140);
    p.Call(kClearWindow, style, 15, 9);
    for (int y = 0; y < p.height(); ++y) {
      for (int x = 0; x < p.width(); ++x) {
        const bool inside = x >= 50 && x <= 250 && y >= 40 && y <= 140;
        const int edge = std::min({x - 50, 250 - x, y - 40, 140 - y});
        if (!inside) {
          ASSERT_EQ(p.At(x, y), before[std::size_t(y * p.width() + x)]);
        } else if (edge == 0) {
          ASSERT_EQ(p.At(x, y), 9) << "the frame runs along the edge";
        } else if (edge >= 4) {
          ASSERT_EQ(p.At(x, y), 15) << x << "," << y;
        }
      }
    }
    int inner = 0;
    for (int d = 1; d < 4; ++d) inner += p.At(150, 40 + d) == 9;
    EXPECT_EQ(inner, style == 0 ? 0 : 1) << "style 1 has a second line within the margin";
  }
}

TEST_F(TextTest, TextCursorWrapsAndObeysReturnAndLineFeed) {
  Pc p(3, Numbering::Utility);
  auto cellLit = [&](int column, int row) {
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x)
        if (p.At(column * 8 + x, row * 14 + y) != 0) return true;
    return false;
  };
  p.Call(util::kSetTextPos, 80, 3);
  p.Call(util::kWriteChar, 0xDB);  // a full block, in the last column
  p.Call(util::kWriteChar, 0xDB);  // wraps to the next row
  p.Call(util::kWriteChar, 13);
  p.Call(util::kWriteChar, 10);
  p.Call(util::kWriteChar, 0xDB);
  ASSERT_TRUE(cellLit(79, 2)) << "the built-in font draws nothing";
  EXPECT_TRUE(cellLit(0, 3));
  EXPECT_TRUE(cellLit(0, 4));
  EXPECT_FALSE(cellLit(1, 3));
}

TEST_F(TextTest, TextRowTwentyFiveOfTheTallCellDisplayStaysPut) {
  // 348 rows hold 24 whole cells of 14 rows; the 25th row is cut at the bottom edge but is
  // written where it is, without scrolling the picture.
  Pc p(1, Numbering::Utility);
  for (int x = 0; x < 720; ++x) p.Drawn()[std::size_t(x)] = 1;
  p.Call(util::kSetTextPos, 50, 25);
  p.Call(util::kWriteChar, 'C');
  EXPECT_EQ(p.At(5, 0), 1) << "the picture did not scroll";
}

}  // namespace
}  // namespace gfx_test
