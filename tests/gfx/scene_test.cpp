// A scene of every kind of drawing on the two-colour and the sixteen-colour display, compared
// with reference pictures. A missing reference is written out and the test fails, for a person
// to look at; a mismatch writes the actual picture beside the reference.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "machine/gfx/display.h"
#include "machine/gfx/png_file.h"
#include "tests/gfx/gfx_fixture.h"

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
  p.Call(kScrollDown, 600, 20, 615, 40, 3, colour(12));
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

std::vector<uint32_t> Palette(Pc& p) {
  std::vector<uint32_t> palette;
  for (int c = 0; c < p.colours(); ++c)
    palette.push_back(pc::gfx::PaletteRgb(p.m->gfx->display(), uint8_t(c)));
  return palette;
}

// libpng jumps back to setjmp on errors, so the file is opened and closed by the caller.
std::vector<uint8_t> ReadPixels(std::FILE* f, int width, int height) {
  std::vector<uint8_t> pixels;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  if (int(png_get_image_width(png, info)) == width &&
      int(png_get_image_height(png, info)) == height) {
    pixels.resize(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) png_read_row(png, pixels.data() + y * width, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return pixels;
}

std::vector<uint8_t> ReadPixels(const std::string& path, int width, int height) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {};
  std::vector<uint8_t> pixels = ReadPixels(f, width, height);
  std::fclose(f);
  return pixels;
}

class Scene : public ::testing::TestWithParam<int> {};

TEST_P(Scene, MatchesTheReferencePicture) {
  const int type = GetParam();
  const std::string fonts = TempDir("scene_font_" + std::to_string(type));
  const std::string fontPath = fonts + "/SCENE.FON";
  WriteFile(fontPath, MakeFontFile(7, 11, Slanted));
  Pc p(type);
  DrawScene(p, fontPath);
  const std::string name = "scene_type" + std::to_string(type) + ".png";
  const std::string reference = std::string(PC_GFX_GOLDEN_DIR) + "/" + name;
  const std::string actual = std::string(PC_GFX_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(pc::gfx::WriteIndexedPng(actual, p.width(), p.height(), p.Drawn(), Palette(p)));
  if (!fs::exists(reference)) {
    fs::create_directories(PC_GFX_GOLDEN_DIR);
    fs::copy_file(actual, reference);
    FAIL() << "no reference picture: wrote " << reference << "; look at it and keep it";
  }
  EXPECT_EQ(ReadPixels(reference, p.width(), p.height()), p.Drawn())
      << "the scene differs from " << reference << "; the picture drawn is " << actual;
}

// The same scene in the built fonts, to look at (not compared: the fonts are built elsewhere).
TEST_P(Scene, WrittenWithTheBuiltFontsForALook) {
  const int type = GetParam();
  Pc p(type);
  const std::string font = std::string(PC_FONT_DIR) + (type == 1 ? "/STD9X14.FON" : "/STD8X14.FON");
  DrawScene(p, fs::exists(font) ? font : "");
  EXPECT_TRUE(pc::gfx::WriteIndexedPng(
      std::string(PC_GFX_OUTPUT_DIR) + "/look_type" + std::to_string(type) + ".png", p.width(),
      p.height(), p.Drawn(), Palette(p)));
}

INSTANTIATE_TEST_SUITE_P(DisplayTypes, Scene, ::testing::Values(1, 3));

}  // namespace
}  // namespace gfx_test
