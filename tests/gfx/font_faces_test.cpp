// Every built face on every display type: a line of text drawn in each, measured, and written
// as a picture for a person to look at (set FONT_FACES_DIR to keep the pictures).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "frontend/headless.h"
#include "tests/gfx/gfx_fixture.h"

namespace gfx_test {
namespace {

struct Face {
  const char* file;
  int cellWidth;
  int cellHeight;
  bool bold;
};

constexpr Face kFaces[] = {
    {"STD9X14.FON", 9, 14, false}, {"STDB9X14.FON", 9, 14, true}, {"STD8X14.FON", 8, 14, false},
    {"STDB8X14.FON", 8, 14, true}, {"STD8X8.FON", 8, 8, false},   {"STDB8X8.FON", 8, 8, true},
};

const std::string kLine = "Quit Clear Next Layer = 15 \xC9\xCD\xBB gjpqy 0123";

// Set pixels of colour `c` in the rectangle.
int Ink(Pc& p, int x1, int y1, int x2, int y2, int c) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += p.At(x, y) == c;
  return n;
}

TEST(FontFaces, EveryFaceDrawsALineOnEveryDisplayType) {
  for (const Face& f : kFaces) {
    ASSERT_TRUE(std::filesystem::exists(std::string(PC_FONT_DIR) + "/" + f.file)) << f.file;
  }
  const char* keep = std::getenv("FONT_FACES_DIR");
  for (int type = 1; type <= 4; ++type) {
    Pc p(type);
    const int colour = p.colours() == 2 ? 1 : 14;
    int y = 2;
    int normalInk = 0;
    for (const Face& f : kFaces) {
      ASSERT_EQ(p.LoadFont(std::string(PC_FONT_DIR) + "/" + f.file), 0) << f.file;
      p.SelectFont();
      const int width = p.Width(kLine);
      EXPECT_EQ(width, int(kLine.size()) * f.cellWidth) << f.file;
      p.Text(4, y, colour, kLine);
      // All ink stays within the line's cells, and there is plenty of it.
      const int inside = Ink(p, 4, y, 4 + width - 1, y + f.cellHeight - 1, colour);
      EXPECT_EQ(inside, Ink(p, 0, y - 1, p.width() - 1, y + f.cellHeight, colour) -
                            Ink(p, 0, y - 1, p.width() - 1, y - 1, colour))
          << f.file << " on type " << type;
      EXPECT_GT(inside, int(kLine.size()) * 4) << f.file;
      if (f.bold) {
        EXPECT_GT(inside, normalInk) << f.file << " is no heavier than its normal face";
      } else {
        normalInk = inside;
      }
      y += f.cellHeight + 4;
    }
    if (keep != nullptr) {
      std::filesystem::create_directories(keep);
      pc::WriteSnapshot(p.m->console(),
                        std::string(keep) + "/faces_type" + std::to_string(type) + ".png");
    }
  }
}

}  // namespace
}  // namespace gfx_test
