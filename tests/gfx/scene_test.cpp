// A scene of every kind of drawing on the two-colour and the sixteen-colour display, compared
// with reference pictures (see tests/support/picture.h).
#include <gtest/gtest.h>

#include <filesystem>

#include "machine/gfx/display.h"
#include "machine/host/png_file.h"
#include "tests/gfx/gfx_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/picture.h"

namespace gfx_test {
namespace {

namespace fs = std::filesystem;

bool Slanted(int c, int x, int y) {
  // Glyph c: a frame, and a bar whose height tells the code apart.
  return x == 0 || y == 0 || y == 10 || (x == 4 && y > 10 - (c % 10));
}

void DrawScene(Pc& p, const std::string& fontPath) {
  // On the two-colour displays the scene stands white on black; the colour displays show it
  // in the colours named.
  const bool mono = p.colours() == 2;
  const int white = p.colours() - 1;
  auto colour = [&](int c) { return mono ? 1 : c; };
  p.Fill(0, 0, 1000, 1000, mono ? 0 : 1);
  p.Pattern({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
  p.Call(kPatternRect, 10, 10, 200, 90, white);
  p.Call(kFrameRect, 10, 10, 200, 90, colour(0));
  p.Call(kFrameRoundRect, 220, 10, 400, 90, 12, white);
  p.Call(kFrameRoundRect, 230, 20, 300, 60, 4, colour(14));
  p.Call(kFillTriangle, 420, 90, 520, 10, 620, 90, colour(4));
  p.Call(kFillTriangle, 420, 90, 620, 90, 520, 170, mono ? 0 : 2);
  p.Pattern({0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11});
  p.Call(kPatternTriangle, 20, 190, 180, 110, 200, 190, white);
  for (int i = 0; i < 12; ++i) {
    const int x = 300 + 100 * (i % 4 - 1) + 7 * i;
    const int y = 150 + 10 * (i / 4 + 1) * (i % 2 ? 1 : -1);
    p.Call(kDrawLine, 300, 150, x, y, colour(i + 3));
  }
  p.Call(kDrawHLine, 10, 630, 100, colour(0));
  p.Pattern({0xCC, 0xCC, 0, 0, 0xCC, 0xCC, 0, 0});
  p.Call(kPatternHLine, 10, 630, 103, colour(0));
  p.Clip(440, 110, 620, 190);
  p.Call(kClearWindow, 1, white, colour(9));
  if (!fontPath.empty() && p.LoadFont(fontPath) == 0) p.SelectFont();
  p.PokeString(kStringAt, "Window title");
  p.Call(kDrawWindowTitle, 2, 0, 0, 0, Far(kStringAt).offset, Far(kStringAt).segment);
  p.Clip(0, 0, 1000, 1000);
  p.Text(20, 200, colour(0), "The quick brown fox 0123456789");
  p.Mode(2);
  p.Fill(15, 196, 150, 203, white);
  p.Mode(3);
  // A piece of the scene copied, and a bitmap.
  p.GetImage(10, 10, 120, 60);
  p.PutImage(500, 140);
  p.Poke(kImageAt, {15, 0, 4, 0, 0xFF, 0xFF, 0x81, 0x81, 0x81, 0x81, 0xFF, 0xFF});
  p.Call(kDrawBitmap, 600, 20, 0, white, Far(kImageAt).offset, Far(kImageAt).segment);
  p.Call(kScrollRectDown, 600, 20, 615, 40, 3, colour(12));
  // A cube as the perspective view draws one: front, bottom and left faces of triangle
  // pairs, then five edges.
  struct Pt {
    int x, y;
  };
  const Pt c[7] = {{312, 245}, {327, 245}, {313, 256}, {329, 256},
                   {307, 249}, {308, 259}, {323, 259}};
  auto tri = [&](uint16_t code, int a, int b, int d, int col) {
    p.Call(code, c[a].x, c[a].y, c[b].x, c[b].y, c[d].x, c[d].y, col);
  };
  p.Pattern({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
  tri(kFillTriangle, 2, 3, 1, white);
  tri(kFillTriangle, 2, 0, 1, white);
  tri(mono ? kPatternTriangle : kFillTriangle, 2, 3, 6, mono ? white : 5);
  tri(mono ? kPatternTriangle : kFillTriangle, 2, 5, 6, mono ? white : 5);
  tri(kFillTriangle, 2, 5, 4, 0);
  tri(kFillTriangle, 2, 0, 4, 0);
  const int edges[5][2] = {{3, 1}, {1, 0}, {2, 3}, {5, 6}, {6, 3}};
  for (const auto& e : edges) p.Call(kDrawLine, c[e[0]].x, c[e[0]].y, c[e[1]].x, c[e[1]].y, 0);
}

class Scene : public ::testing::TestWithParam<int> {};

TEST_P(Scene, MatchesTheReferencePicture) {
  const int type = GetParam();
  const std::string fontPath = support::FreshDir("scene_font") + "/SCENE.FON";
  WriteFile(fontPath, MakeFontFile(7, 11, Slanted));
  Pc p(type);
  DrawScene(p, fontPath);
  EXPECT_TRUE(support::MatchesGolden(PC_GFX_GOLDEN_DIR,
                                     "scene_type" + std::to_string(type) + ".png", p.width(),
                                     p.height(), p.Drawn(), pc::gfx::Palette(p.m->gfx->display())));
}

// The same scene in the built font of the display. Those fonts come from the system's console
// fonts, so there is no reference picture; instead the loaded font file must draw exactly what
// the built-in font made from it draws, the fonts may change nothing but the text, and the text
// must be there. The picture is kept in the build folder for a look.
TEST_P(Scene, WrittenWithTheBuiltFontsForALook) {
  const int type = GetParam();
  const std::string font = std::string(PC_FONT_DIR) + (type == 1 ? "/STD9X14.FON" : "/STD8X14.FON");
  ASSERT_TRUE(fs::exists(font)) << font;
  Pc built(type), builtIn(type), blank(type);
  DrawScene(built, font);
  DrawScene(builtIn, "");
  const std::string blankFont = support::FreshDir("blank_font") + "/BLANK.FON";
  WriteFile(blankFont, MakeFontFile(type == 1 ? 9 : 8, 14, [](int, int, int) { return false; }));
  DrawScene(blank, blankFont);
  EXPECT_TRUE(pc::gfx::WriteIndexedPng(
      std::string(PC_GFX_LOOK_DIR) + "/look_type" + std::to_string(type) + ".png", built.width(),
      built.height(), built.Drawn(), pc::gfx::Palette(built.m->gfx->display())));

  EXPECT_EQ(built.Drawn(), builtIn.Drawn()) << "the font file and the built-in font differ";
  // The text line and the title bar hold every pixel the text may change.
  auto inText = [](int x, int y) {
    return (y >= 196 && y < 220 && x >= 15 && x < 640) ||
           (y >= 110 && y < 140 && x >= 440 && x <= 620);
  };
  int textPixels = 0;
  for (int y = 0; y < built.height(); ++y) {
    for (int x = 0; x < built.width(); ++x) {
      if (built.At(x, y) == blank.At(x, y)) continue;
      ASSERT_TRUE(inText(x, y)) << "the font changed the picture at " << x << "," << y;
      ++textPixels;
    }
  }
  EXPECT_GT(textPixels, 200) << "the text is missing";
}

INSTANTIATE_TEST_SUITE_P(DisplayTypes, Scene, ::testing::Values(1, 3));

}  // namespace
}  // namespace gfx_test
