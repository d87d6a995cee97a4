// Lines, rectangles, triangles, rounded outlines and scrolling: clipping, write modes, each
// pixel painted once, patterns aligned to the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "tests/gfx/gfx_fixture.h"

namespace gfx_test {
namespace {

// Address in the machine's memory where the bitmap shape stores its header and rows. The drawing
// call receives it as an offset and a segment through Far.
constexpr uint32_t kBitmapAt = 0x60000;
const std::vector<uint8_t> kChecker = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
// All eight rows differ, one is empty and one is solid, so taking a neighbouring row of the
// pattern changes the picture.
const std::vector<uint8_t> kOddPattern = {0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0x00, 0xFF};

// Lights two values out of every five, shifted by code, column and row. Row 0 of code 0 is lit at
// x = 0, 2 and 5; codes that differ by 5 look alike.
bool TestGlyph(int c, int x, int y) {
  return ((c + x * 3 + y) % 5) < 2;
}

// A font whose glyphs are 7 pixels wide and 11 rows tall, so text shows whether the service
// measures and draws what the font holds.
std::string TestFontPath() {
  // The static initializer runs once, on the first call, so the font file is written one time and
  // later calls return the same path.
  static const std::string path = [] {
    std::string p = support::FreshDir("raster_font") + "/TEST.FON";
    WriteFile(p, MakeFontFile(7, 11, TestGlyph));
    return p;
  }();
  return path;
}

// One drawing and the name that failure messages show for it. `draw` leaves the write mode and the
// clip window as the test set them, and must paint the same pixels on every call, because the
// tests compare repeated drawings.
struct Shape {
  const char* name;
  std::function<void(Pc&, int colour)> draw;
};

// Every kind of shape, each placed so that it crosses the clip windows below.
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"shallow line", [](Pc& p, int c) { p.Call(kDrawLine, 10, 20, 400, 61, c); }},
      {"steep line", [](Pc& p, int c) { p.Call(kDrawLine, 320, 190, 300, 5, c); }},
      {"diagonal line", [](Pc& p, int c) { p.Call(kDrawLine, 0, 0, 199, 199, c); }},
      {"line from off the screen", [](Pc& p, int c) { p.Call(kDrawLine, -50, 150, 700, -40, c); }},
      {"point line", [](Pc& p, int c) { p.Call(kDrawLine, 77, 77, 77, 77, c); }},
      {"hline", [](Pc& p, int c) { p.Call(kDrawHLine, 400, 5, 100, c); }},
      {"vline", [](Pc& p, int c) { p.Call(kDrawVLine, 90, 180, 3, c); }},
      {"pattern hline",
       [](Pc& p, int c) {
         // The pattern is machine state that other shapes change too, so each pattern shape sets
         // its own just before it draws.
         p.Pattern(kOddPattern);
         p.Call(kPatternHLine, 3, 500, 44, c);
       }},
      {"frame", [](Pc& p, int c) { p.Call(kFrameRect, 150, 120, 50, 50, c); }},
      {"frame one row", [](Pc& p, int c) { p.Call(kFrameRect, 60, 60, 90, 60, c); }},
      {"frame one column", [](Pc& p, int c) { p.Call(kFrameRect, 61, 70, 61, 99, c); }},
      {"frame two rows", [](Pc& p, int c) { p.Call(kFrameRect, 10, 10, 30, 11, c); }},
      {"frame one pixel", [](Pc& p, int c) { p.Call(kFrameRect, 5, 5, 5, 5, c); }},
      {"fill", [](Pc& p, int c) { p.Fill(33, 17, 251, 140, c); }},
      {"pattern fill",
       [](Pc& p, int c) {
         p.Pattern(kOddPattern);
         p.Call(kPatternRect, 251, 140, 33, 17, c);
       }},
      {"triangle", [](Pc& p, int c) { p.Call(kFillTriangle, 100, 20, 300, 150, 20, 180, c); }},
      {"thin triangle", [](Pc& p, int c) { p.Call(kFillTriangle, 10, 10, 400, 14, 12, 13, c); }},
      {"collinear triangle",
       [](Pc& p, int c) { p.Call(kFillTriangle, 10, 100, 50, 120, 30, 110, c); }},
      {"pattern triangle",
       [](Pc& p, int c) {
         p.Pattern(kChecker);
         p.Call(kPatternTriangle, 250, 10, 400, 190, 120, 100, c);
       }},
      {"round frame", [](Pc& p, int c) { p.Call(kFrameRoundRect, 40, 30, 240, 150, 10, c); }},
      {"round frame, corner too large",
       [](Pc& p, int c) { p.Call(kFrameRoundRect, 300, 40, 330, 90, 100, c); }},
      {"round frame, small", [](Pc& p, int c) { p.Call(kFrameRoundRect, 5, 5, 9, 8, 3, c); }},
      {"text",
       [](Pc& p, int c) {
         // Each test makes a new machine, so the font has to be loaded and selected here and not
         // once for the whole list.
         p.LoadFont(TestFontPath());
         p.SelectFont();
         p.Text(37, 66, c, "Hello, world! 0123456789 ~!@#");
       }},
      {"bitmap",
       [](Pc& p, int c) {
         // Two little-endian words, 19 and 3, then nine bytes of pixels: three rows of three bytes
         // each.
         p.Poke(kBitmapAt, {19, 0, 3, 0, 0xF0, 0x0F, 0xA0, 0x12, 0x34, 0x50, 0xFF, 0x00, 0x10});
         p.Call(kDrawBitmap, 95, 45, c, 0, Far(kBitmapAt).offset, Far(kBitmapAt).segment);
       }},
  };
  return shapes;
}

// Two opposite corners, both inside the window. They may come in either order.
struct Window {
  int x1, y1, x2, y2;
};
// The second window is the single pixel at the origin. The last has its corners reversed: it
// covers x from 40 to 100 and y from 12 to 45.
const Window kClips[] = {{60, 30, 200, 100}, {0, 0, 0, 0}, {301, 0, 639, 199}, {100, 45, 40, 12}};

// The parameter is the display type given to Pc.
class EveryShape : public ::testing::TestWithParam<int> {};

TEST_P(EveryShape, ExclusiveOrTwiceRestoresThePicture) {
  Pc p(GetParam());
  for (const Shape& s : Shapes()) {
    p.Noise();
    const std::vector<uint8_t> before = p.Drawn();
    p.Mode(2);
    // The highest colour index has all its bits set (1 with two colours, 15 with sixteen), so
    // exclusive-or changes every pixel it touches, whatever the noise put there.
    s.draw(p, p.colours() - 1);
    // Without this check a shape that paints nothing would pass the restore check below.
    EXPECT_NE(p.Drawn(), before) << s.name << " drew nothing";
    s.draw(p, p.colours() - 1);
    EXPECT_EQ(Changed(before, p.Drawn()).size(), 0u) << s.name;
  }
}

TEST_P(EveryShape, PaintsEachPixelOnce) {
  // In exclusive-or a pixel painted twice goes back to black; in or it stays lit.
  Pc p(GetParam());
  for (const Shape& s : Shapes()) {
    // Fill obeys the clip, so coordinates past the screen clear a display of any size. It also
    // obeys the write mode, which must be 3 (replace) here.
    p.Fill(0, 0, 1000, 1000, 0);
    p.Mode(2);
    s.draw(p, 1);
    const std::vector<uint8_t> once = p.Drawn();
    // In exclusive-or a fill with 0 leaves every pixel as it is, so replace mode has to come back
    // before the page can be cleared.
    p.Mode(3);
    p.Fill(0, 0, 1000, 1000, 0);
    p.Mode(1);
    s.draw(p, 1);
    EXPECT_EQ(Changed(once, p.Drawn()).size(), 0u) << s.name;
    // Leaves replace mode set for the clearing fill at the start of the next shape.
    p.Mode(3);
  }
}

TEST_P(EveryShape, ClippedDrawingIsTheWholeShapeCutToTheWindow) {
  Pc p(GetParam());
  for (const Shape& s : Shapes()) {
    // The previous shape left the last window of kClips in force, so the clip is opened again
    // before the uncut picture is drawn.
    p.Clip(0, 0, 1000, 1000);
    p.Fill(0, 0, 1000, 1000, 0);
    s.draw(p, 1);
    const std::vector<uint8_t> whole = p.Drawn();
    for (const Window& w : kClips) {
      // The clip must be open while the page is cleared. Otherwise pixels from the previous window
      // would survive outside the new one and be counted as errors.
      p.Clip(0, 0, 1000, 1000);
      p.Fill(0, 0, 1000, 1000, 0);
      p.Clip(w.x1, w.y1, w.x2, w.y2);
      s.draw(p, 1);
      const int left = std::min(w.x1, w.x2), right = std::max(w.x1, w.x2);
      const int top = std::min(w.y1, w.y2), bottom = std::max(w.y1, w.y2);
      // Differences are counted so that a failure gives one message for each shape and window, not
      // one for each pixel.
      int wrong = 0;
      for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
          const bool inside = x >= left && x <= right && y >= top && y <= bottom;
          const uint8_t expected = inside ? whole[std::size_t(y * p.width() + x)] : 0;
          wrong += p.At(x, y) != expected;
        }
      }
      EXPECT_EQ(wrong, 0) << s.name << " clipped to " << w.x1 << "," << w.y1 << " " << w.x2 << ","
                          << w.y2;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DisplayTypes, EveryShape, ::testing::Values(1, 2, 3, 4));

// Pixels lit on a black page by `draw` in colour 1.
std::set<std::pair<int, int>> Lit(Pc& p, const std::function<void()>& draw) {
  // Replace mode comes first, so the clearing fill works whatever mode was set earlier. Since the
  // page is then black, any nonzero pixel was painted by `draw`.
  p.Mode(3);
  p.Fill(0, 0, 1000, 1000, 0);
  draw();
  std::set<std::pair<int, int>> lit;
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) {
      if (p.At(x, y) != 0) lit.insert({x, y});
    }
  }
  return lit;
}

TEST(Lines, SamePixelsBothWaysWithBothEndsAndNoGaps) {
  Pc p(3);
  const struct {
    int x1, y1, x2, y2;
  } rows[] = {{10, 10, 100, 47}, {10, 10, 47, 100}, {200, 300, 20, 17}, {5, 300, 600, 299},
              {0, 0, 639, 349},  {639, 0, 0, 349},  {50, 50, 51, 52},   {300, 10, 300, 11},
              {100, 7, 3, 8},    {17, 200, 18, 0}};
  for (const auto& r : rows) {
    // Each line is drawn from both ends, since rounding that depends on the direction would choose
    // different pixels where the line falls halfway between two.
    const auto forth = Lit(p, [&] { p.Call(kDrawLine, r.x1, r.y1, r.x2, r.y2, 1); });
    const auto back = Lit(p, [&] { p.Call(kDrawLine, r.x2, r.y2, r.x1, r.y1, 1); });
    EXPECT_EQ(forth, back) << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2;
    EXPECT_TRUE(forth.count({r.x1, r.y1}) && forth.count({r.x2, r.y2}));
    // From (10, 10) to (100, 47) the distances are 90 and 37, so the line must light 91 pixels.
    const std::size_t steps = std::size_t(std::max(std::abs(r.x2 - r.x1), std::abs(r.y2 - r.y1)));
    EXPECT_EQ(forth.size(), steps + 1) << "one pixel per step along the longer axis";
  }
}

TEST(Triangles, TwoSharingAnEdgeLeaveNoGapAndMeetOnlyAlongIt) {
  Pc p(3);
  // Quads split along one diagonal: (a, b, c) and (a, c, d) share the edge a-c.
  const struct {
    int ax, ay, bx, by, cx, cy, dx, dy;
  } quads[] = {{10, 10, 100, 10, 100, 80, 10, 80},
               {50, 20, 200, 35, 180, 150, 30, 120},
               {300, 10, 330, 200, 301, 340, 280, 150},
               {10, 200, 600, 210, 620, 215, 5, 204}};
  for (const auto& q : quads) {
    const auto first =
        Lit(p, [&] { p.Call(kFillTriangle, q.ax, q.ay, q.bx, q.by, q.cx, q.cy, 1); });
    // The first triangle closes along the shared edge from c to a, this one from a to c, so both
    // directions of the edge are covered.
    const auto second =
        Lit(p, [&] { p.Call(kFillTriangle, q.cx, q.cy, q.dx, q.dy, q.ax, q.ay, 1); });
    const auto edge = Lit(p, [&] { p.Call(kDrawLine, q.ax, q.ay, q.cx, q.cy, 1); });
    // Every lattice point inside the quad is lit by one of the two.
    auto inside = [](int px, int py, int x1, int y1, int x2, int y2, int x3, int y3) {
      // Cross products tell on which side of each edge the point lies. For (10,10), (100,10),
      // (100,80) and the point (50,20) they are 900, 3500 and 1900: one sign, so it is inside.
      // Zero means on an edge, and accepting either sign allows both vertex orders.
      const long d1 = long(x2 - x1) * (py - y1) - long(y2 - y1) * (px - x1);
      const long d2 = long(x3 - x2) * (py - y2) - long(y3 - y2) * (px - x2);
      const long d3 = long(x1 - x3) * (py - y3) - long(y1 - y3) * (px - x3);
      return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
    };
    int gaps = 0;
    for (int y = 0; y < p.height(); ++y) {
      for (int x = 0; x < p.width(); ++x) {
        const bool inQuad = inside(x, y, q.ax, q.ay, q.bx, q.by, q.cx, q.cy) ||
                            inside(x, y, q.ax, q.ay, q.cx, q.cy, q.dx, q.dy);
        if (inQuad && !first.count({x, y}) && !second.count({x, y})) ++gaps;
      }
    }
    EXPECT_EQ(gaps, 0);
    // The triangles include their edges, so they meet on the pixels of the shared edge and
    // nowhere else: each pixel both light lies within one pixel of the edge's line.
    for (const auto& px : first) {
      if (!second.count(px)) continue;
      bool nearEdge = false;
      for (const auto& e : edge) {
        // True for the edge pixel itself and its eight neighbours.
        nearEdge |= std::abs(e.first - px.first) <= 1 && std::abs(e.second - px.second) <= 1;
      }
      EXPECT_TRUE(nearEdge) << px.first << "," << px.second;
    }
    // The shared edge as a line is wholly inside both triangles.
    for (const auto& e : edge) EXPECT_TRUE(first.count(e) && second.count(e));
  }
}

// The fill must already contain every pixel that kDrawLine lights along the three sides, so both
// have to round the edges alike. The narrow triangles test this hardest, as nearly all their
// pixels are edge pixels.
TEST(Triangles, OutlineDrawnOverTheFillAddsNothing) {
  Pc p(3);
  const struct {
    int x1, y1, x2, y2, x3, y3;
  } rows[] = {{100, 20, 300, 150, 20, 180},
              {10, 10, 400, 14, 12, 13},
              {5, 5, 6, 300, 7, 5},
              {600, 340, 10, 200, 320, 0},
              {50, 50, 60, 50, 55, 60}};
  for (const auto& t : rows) {
    const auto filled =
        Lit(p, [&] { p.Call(kFillTriangle, t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, 1); });
    const auto framed = Lit(p, [&] {
      p.Call(kFillTriangle, t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, 1);
      p.Call(kDrawLine, t.x1, t.y1, t.x2, t.y2, 1);
      p.Call(kDrawLine, t.x2, t.y2, t.x3, t.y3, 1);
      p.Call(kDrawLine, t.x3, t.y3, t.x1, t.y1, 1);
    });
    EXPECT_EQ(filled, framed) << t.x1 << "," << t.y1 << " " << t.x2 << "," << t.y2 << " " << t.x3
                              << "," << t.y3;
  }
}

// The three calls rotate one list of vertices, so each vertex stands once in each place.
TEST(Triangles, VertexOrderDoesNotMatter) {
  Pc p(1);
  const auto a = Lit(p, [&] { p.Call(kFillTriangle, 13, 7, 290, 101, 40, 330, 1); });
  const auto b = Lit(p, [&] { p.Call(kFillTriangle, 40, 330, 13, 7, 290, 101, 1); });
  const auto c = Lit(p, [&] { p.Call(kFillTriangle, 290, 101, 40, 330, 13, 7, 1); });
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
}

TEST(Patterns, AlignedToTheScreenAndClearBitsLeaveThePixel) {
  Pc p(3);
  p.Pattern(kOddPattern);
  p.Noise(7);
  const std::vector<uint8_t> before = p.Drawn();
  // Two fills that meet at x = 13 and y = 21 give the same picture as one fill.
  p.Call(kPatternRect, 5, 3, 12, 40, 9);
  // The seams at 13 and 21 both leave 5 when divided by 8, so the pieces must take up the pattern
  // in the middle of a cell.
  p.Call(kPatternRect, 13, 3, 60, 20, 9);
  p.Call(kPatternRect, 13, 21, 60, 40, 9);
  const std::vector<uint8_t> pieces = p.Drawn();
  // Puts the noise back, so that the single fill starts from the same pixels as the three pieces
  // did.
  p.Drawn() = before;
  p.Call(kPatternRect, 5, 3, 60, 40, 9);
  EXPECT_EQ(p.Drawn(), pieces);
  for (int y = 3; y <= 40; ++y) {
    for (int x = 5; x <= 60; ++x) {
      // The highest bit is the leftmost pixel. At (11, 3) row 3 is 0x18 and the mask 0x10, so the
      // pixel becomes 9; at (5, 3) the mask is 0x04 and the noise stays.
      const bool set = kOddPattern[std::size_t(y % 8)] & (0x80 >> (x % 8));
      const uint8_t was = before[std::size_t(y * p.width() + x)];
      ASSERT_EQ(p.At(x, y), set ? 9 : was) << x << "," << y;
    }
  }
}

// Mode 1 is or, 2 is exclusive-or and 3 replaces: 5 and 3 give 7, 6 and 3.
TEST(WriteModes, CombineColourIndicesBitwise) {
  const struct {
    int mode, dst, src, expected;
  } rows[] = {{1, 0b0101, 0b0011, 0b0111},
              {2, 0b0101, 0b0011, 0b0110},
              {3, 0b0101, 0b0011, 0b0011},
              {1, 9, 0, 9},
              {2, 15, 15, 0},
              {3, 15, 0, 0}};
  for (const auto& r : rows) {
    Pc p(3);
    // The background is painted before the mode is set, in the replace mode of a new machine, so
    // it holds exactly `dst`.
    p.Fill(10, 10, 20, 20, r.dst);
    p.Mode(r.mode);
    EXPECT_EQ(p.Call(kGetWriteMode), r.mode);
    p.Fill(12, 12, 12, 12, r.src);             // a filled rectangle
    // The line uses the pixel beside the rectangle's, so each combines with the untouched
    // background and not with the other's result.
    p.Call(kDrawLine, 13, 12, 13, 12, r.src);  // a line
    EXPECT_EQ(p.At(12, 12), r.expected) << "mode " << r.mode;
    EXPECT_EQ(p.At(13, 12), r.expected) << "mode " << r.mode;
  }
}

TEST(WriteModes, AnUnknownModeKeepsTheCurrentOne) {
  Pc p(3);
  p.Mode(2);
  // 0 and 4 lie just outside the valid modes 1 to 3. Mode 2 is set first because it differs from
  // the starting mode, so a reset would show.
  p.Mode(0);
  p.Mode(4);
  EXPECT_EQ(p.Call(kGetWriteMode), 2);
}

TEST(WriteModes, ColoursBeyondTheDisplayKeepTheirLowBits) {
  Pc p(1);
  // With two colours one bit remains: 15 becomes 1 and 2 becomes 0.
  p.Fill(0, 0, 3, 3, 15);
  EXPECT_EQ(p.At(1, 1), 1);
  p.Fill(0, 0, 3, 3, 2);
  EXPECT_EQ(p.At(1, 1), 0);
}

TEST(RoundFrames, CornersAreCutAndTheOutlineIsSymmetric) {
  Pc p(3);
  const int x1 = 100, y1 = 50, x2 = 260, y2 = 130;
  for (int corner : {1, 4, 9, 30}) {
    const auto lit = Lit(p, [&] { p.Call(kFrameRoundRect, x1, y1, x2, y2, corner, 1); });
    EXPECT_FALSE(lit.count({x1, y1}) || lit.count({x2, y1}) || lit.count({x1, y2}) ||
                 lit.count({x2, y2}))
        << corner;
    // The middle of each side, (180, 90) in all, lies on a straight part even for corner 30: the
    // shorter side spans 80 and its two corners take 60.
    const int midX = (x1 + x2) / 2, midY = (y1 + y2) / 2;
    EXPECT_TRUE(lit.count({midX, y1}) && lit.count({midX, y2}) && lit.count({x1, midY}) &&
                lit.count({x2, midY}));
    for (const auto& [x, y] : lit) {
      // Mirrors the pixel about both centre lines: x = 110 pairs with 100 + 260 - 110 = 250.
      EXPECT_TRUE(lit.count({x1 + x2 - x, y}) && lit.count({x, y1 + y2 - y})) << x << "," << y;
      EXPECT_TRUE(x >= x1 && x <= x2 && y >= y1 && y <= y2);
    }
    // Connected: every pixel has a lit neighbour on each side of the loop, so at least two.
    for (const auto& [x, y] : lit) {
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && lit.count({x + dx, y + dy});
      EXPECT_GE(neighbours, 2) << corner << ": " << x << "," << y;
    }
  }
  // Corner size 0 is a plain frame.
  EXPECT_EQ(Lit(p, [&] { p.Call(kFrameRoundRect, x1, y1, x2, y2, 0, 1); }),
            Lit(p, [&] { p.Call(kFrameRect, x1, y1, x2, y2, 1); }));
}

TEST(Scrolling, ContentsMoveAndTheFreedStripTakesTheColour) {
  for (const uint16_t code : {kScrollRectDown, kScrollRectUp}) {
    Pc p(3);
    p.Noise(3);
    const std::vector<uint8_t> before = p.Drawn();
    auto old = [&](int x, int y) { return before[std::size_t(y * p.width() + x)]; };
    p.Call(code, 200, 40, 100, 140, 7, 12);  // corners in any order, distance 7, colour 12
    for (int y = 0; y < p.height(); ++y) {
      for (int x = 0; x < p.width(); ++x) {
        const bool inside = x >= 100 && x <= 200 && y >= 40 && y <= 140;
        uint8_t expected = old(x, y);
        // Moving down by 7 frees rows 40 to 46; row 47 receives old row 40.
        if (inside && code == kScrollRectDown) expected = y < 47 ? 12 : old(x, y - 7);
        // Moving up frees rows 134 to 140; row 133 receives old row 140.
        if (inside && code == kScrollRectUp) expected = y > 133 ? 12 : old(x, y + 7);
        ASSERT_EQ(p.At(x, y), expected) << code << ": " << x << "," << y;
      }
    }
  }
}

TEST(Scrolling, FurtherThanTheRectangleFillsItAndStaysInsideTheClip) {
  Pc p(3);
  p.Noise(5);
  const std::vector<uint8_t> before = p.Drawn();
  p.Clip(0, 0, 150, 349);
  // The distance of 500 exceeds the 21 rows of the rectangle, so no old row remains and all of it
  // takes colour 4. The clip ends at x = 150, so columns 151 to 200 must keep their noise.
  p.Call(kScrollRectUp, 100, 40, 200, 60, 500, 4);
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) {
      const bool inside = x >= 100 && x <= 150 && y >= 40 && y <= 60;
      ASSERT_EQ(p.At(x, y), inside ? 4 : before[std::size_t(y * p.width() + x)]);
    }
  }
}

}  // namespace
}  // namespace gfx_test
