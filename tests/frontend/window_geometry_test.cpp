/*
 * Checks the window's geometry as plain calculation, without opening a window: how the picture
 * fits an output size, how screen pixels map to output areas and back, which points lie on the
 * picture, and how large the first window is. The expected sizes are written out in tables, while
 * the mapping is checked as a round trip.
 */
#include "frontend/window_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowGeometry, ThePictureIsTheLargestCentredFourThirdsRectangle) {
  struct Row {
    pc::Size out;
    pc::Rect picture;
  };
  // Sizes and margins round down: 500 rows allow 666 columns (666.7), leaving (1000 - 666) / 2 =
  // 167 at the left, and 700 - 375 leaves 162 above. A 1 x 1 output still gets one pixel, and one
  // without width gets an empty rectangle.
  const Row rows[] = {
      {{640, 480}, {0, 0, 640, 480}},
      {{1280, 960}, {0, 0, 1280, 960}},
      {{1000, 500}, {167, 0, 666, 500}},
      {{500, 700}, {0, 162, 500, 375}},
      {{1920, 1080}, {240, 0, 1440, 1080}},
      {{1, 1}, {0, 0, 1, 1}},
      {{0, 480}, {0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(pc::PictureRect(r.out), r.picture) << r.out.w << "x" << r.out.h;
  }
}

TEST(WindowGeometry, PositionsMapBackToTheirPixelsAndClampAtTheEdges) {
  for (int type = 1; type <= 4; ++type) {
    const pc::gfx::DisplayInfo d = pc::gfx::DisplayFor(type);
    for (const pc::Size out : {pc::Size{640, 480}, pc::Size{1000, 500}, pc::Size{2000, 1500}}) {
      const pc::Rect r = pc::PictureRect(out);
      if (r.w < d.width) continue;  // smaller than the screen, some pixels cannot show
      int bad = 0;
      for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; x += 7) {
          const pc::Rect a = pc::OutputArea(r, d, x, y, 1, 1);
          int sx = -1, sy = -1;
          pc::ScreenPixel(r, d, a.x + a.w / 2.0, a.y + a.h / 2.0, sx, sy);
          // Counted rather than expected one by one, so a broken mapping gives one failure per
          // size, not thousands.
          bad += (sx != x || sy != y || a.w < 1 || a.h < 1);
        }
      }
      EXPECT_EQ(bad, 0) << "display " << type << " in " << out.w << "x" << out.h;
      int x = -1, y = -1;
      pc::ScreenPixel(r, d, r.x - 50, r.y - 50, x, y);
      EXPECT_EQ(x, 0);
      EXPECT_EQ(y, 0);
      pc::ScreenPixel(r, d, r.x + r.w + 50, r.y + r.h, x, y);
      EXPECT_EQ(x, d.width - 1);
      EXPECT_EQ(y, d.height - 1);
    }
  }
}

TEST(WindowGeometry, OnlyThePictureIsOnThePicture) {
  // The picture covers x from 167 up to but not including 833, and y from 0 up to but not
  // including 500, so 832.5 is on it and 833 is not.
  const pc::Rect r = pc::PictureRect({1000, 500});
  EXPECT_TRUE(pc::OnPicture(r, 167, 0));
  EXPECT_TRUE(pc::OnPicture(r, 832.5, 499.5));
  EXPECT_FALSE(pc::OnPicture(r, 166.5, 10));
  EXPECT_FALSE(pc::OnPicture(r, 833, 10));
  EXPECT_FALSE(pc::OnPicture(r, 500, 500));
}

TEST(WindowGeometry, TheFirstWindowIsScaledOrFitsTheDesktop) {
  struct Row {
    int display;
    double scale;
    pc::Size desktop, window;
  };
  // A scale above 0 ignores the desktop, as 960 x 720 on 800 x 600 shows. Scale 0 fits it: 1050
  // rows hold twice 480 but not twice 540, so display 1 stays at 720 x 540. An unknown desktop of
  // 0 x 0 gives the plain size.
  const Row rows[] = {
      {3, 1, {1920, 1080}, {640, 480}},   {2, 2, {1920, 1080}, {1280, 960}},
      {1, 1, {1920, 1080}, {720, 540}},   {4, 1.5, {800, 600}, {960, 720}},
      {3, 0, {1920, 1050}, {1280, 960}},  {1, 0, {1920, 1050}, {720, 540}},
      {3, 0, {3840, 2160}, {2560, 1920}}, {3, 0, {800, 600}, {640, 480}},
      {3, 0, {640, 480}, {560, 420}},     {3, 0, {0, 0}, {640, 480}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(pc::InitialWindowSize(pc::gfx::DisplayFor(r.display), r.scale, r.desktop), r.window)
        << "display " << r.display << " scale " << r.scale;
  }
}

}  // namespace
