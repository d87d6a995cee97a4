// Filled triangles against their definition, worked out pixel by pixel: the pixels whose centre
// lies inside or on the triangle, together with the pixels of its three edges as the service
// draws them as lines, as one span per row; cut to the clip window.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/gfx/gfx_fixture.h"

namespace gfx_test {
namespace {

struct Triangle {
  int x1, y1, x2, y2, x3, y3;
};

struct Window {
  int left, top, right, bottom;
};

// The page the triangle should give on a black page in colour 1, whole or cut to `w`.
std::vector<uint8_t> Expected(Pc& p, const Triangle& t, const Window& w) {
  const int width = p.width(), height = p.height();
  p.Mode(3);
  p.Clip(0, 0, width - 1, height - 1);
  p.Fill(0, 0, width - 1, height - 1, 0);
  p.Call(kDrawLine, t.x1, t.y1, t.x2, t.y2, 1);
  p.Call(kDrawLine, t.x2, t.y2, t.x3, t.y3, 1);
  p.Call(kDrawLine, t.x3, t.y3, t.x1, t.y1, 1);
  const std::vector<uint8_t> edges = p.Drawn();
  // Twice the signed area of (a, b, q): all three of one sign (or zero) when q is inside or on.
  const auto side = [](int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t qx, int64_t qy) {
    return (bx - ax) * (qy - ay) - (by - ay) * (qx - ax);
  };
  std::vector<uint8_t> page(edges.size(), 0);
  const int top = std::max({std::min({t.y1, t.y2, t.y3}), 0, w.top});
  const int bottom = std::min({std::max({t.y1, t.y2, t.y3}), height - 1, w.bottom});
  const int leftmost = std::max(std::min({t.x1, t.x2, t.x3}), 0);
  const int rightmost = std::min(std::max({t.x1, t.x2, t.x3}), width - 1);
  for (int y = top; y <= bottom; ++y) {
    int from = INT_MAX, to = INT_MIN;
    for (int x = leftmost; x <= rightmost; ++x) {
      const int64_t d1 = side(t.x1, t.y1, t.x2, t.y2, x, y);
      const int64_t d2 = side(t.x2, t.y2, t.x3, t.y3, x, y);
      const int64_t d3 = side(t.x3, t.y3, t.x1, t.y1, x, y);
      const bool inside = (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
      if (inside || edges[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0) {
        from = std::min(from, x);
        to = std::max(to, x);
      }
    }
    for (int x = std::max(from, w.left); x <= std::min(to, w.right); ++x) {
      page[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 1;
    }
  }
  return page;
}

// Random triangles of four sizes, from a few pixels to corners near the ends of the 16-bit
// range (one corner of those on the screen), with corners sharing a row or a column now and
// then; each in a random clip window or the whole screen.
TEST(TriangleFill, CoversTheCentresInsideAndTheEdgesAsLinesInEachRowOfTheClipWindow) {
  Pc p(4);
  const int width = p.width(), height = p.height();
  std::mt19937 random(20240611);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const struct { int count, reach; } sizes[] = {{600, 12}, {150, 150}, {40, 1500}, {40, 30000}};
  for (const auto& size : sizes) {
    for (int n = 0; n < size.count; ++n) {
      const int cx = pick(-20, width + 20), cy = pick(-20, height + 20);
      Triangle t{};
      int* corners[] = {&t.x1, &t.y1, &t.x2, &t.y2, &t.x3, &t.y3};
      for (int i = 0; i < 6; ++i) {
        *corners[i] = std::clamp((i % 2 ? cy : cx) + pick(-size.reach, size.reach), -32768, 32767);
      }
      // The largest keep one corner on the screen, so that their edges cross it.
      if (size.reach > 10000) t.x1 = cx, t.y1 = cy;
      if (n % 5 == 1) t.y2 = t.y1;
      if (n % 7 == 2) t.x3 = t.x2;
      if (n % 11 == 3) t.y3 = t.y2 = t.y1;
      Window w{0, 0, width - 1, height - 1};
      if (n % 2 == 1) {
        const int x1 = pick(0, width - 1), x2 = pick(0, width - 1);
        const int y1 = pick(0, height - 1), y2 = pick(0, height - 1);
        w = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
      }
      const std::vector<uint8_t> expected = Expected(p, t, w);
      p.Fill(0, 0, width - 1, height - 1, 0);
      p.Clip(w.left, w.top, w.right, w.bottom);
      // In exclusive-or a pixel painted twice would be black again.
      p.Mode(2);
      p.Call(kFillTriangle, t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, 1);
      if (p.Drawn() != expected) {
        ADD_FAILURE() << "triangle " << t.x1 << "," << t.y1 << " " << t.x2 << "," << t.y2 << " "
                      << t.x3 << "," << t.y3 << " in " << w.left << "," << w.top << " " << w.right
                      << "," << w.bottom << ": " << Changed(expected, p.Drawn()).size()
                      << " pixels differ";
      }
    }
  }
}

// Slivers: two edges leaving one corner at nearly the same slope, steep against shallow and
// either alike, to the left and right, up and down. Between the corners' rows one edge's pixels
// start each row and the other's end it, however close the two come.
TEST(TriangleFill, SliversBetweenEdgesOfNearlyOneSlopeAreTheirEdgesAndTheCentresBetween) {
  Pc p(4);
  const int width = p.width(), height = p.height();
  const int cx = width / 2, cy = height / 2;
  const Window whole{0, 0, width - 1, height - 1};
  for (int h = 1; h <= 12; ++h) {
    for (const int k : {0, h - 1, h, h + 1, 2 * h, 2 * h + 1, 3 * h + 1}) {
      for (const int across : {-1, 1}) {
        for (const int down : {-1, 1}) {
          for (const int turn : {-1, 1}) {
            const int far = h + 3;
            const Triangle t{cx,
                             cy,
                             cx + across * k,
                             cy + down * h,
                             cx + across * (k * far / h + turn),
                             cy + down * far};
            const std::vector<uint8_t> expected = Expected(p, t, whole);
            p.Fill(0, 0, width - 1, height - 1, 0);
            p.Mode(2);
            p.Call(kFillTriangle, t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, 1);
            EXPECT_EQ(Changed(expected, p.Drawn()).size(), 0u)
                << t.x1 << "," << t.y1 << " " << t.x2 << "," << t.y2 << " " << t.x3 << "," << t.y3;
          }
        }
      }
    }
  }
}

// A pattern triangle is the same triangle with the pattern's clear pixels left as they were.
TEST(TriangleFill, PatternTrianglesAreTheTriangleThroughTheScreenPattern) {
  Pc p(3);
  const std::vector<uint8_t> pattern = {0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0x00, 0xFF};
  p.Pattern(pattern);
  const Triangle rows[] = {
      {3, 4, 60, 9, 20, 40}, {600, -30, 700, 340, 500, 200}, {100, 100, 101, 130, 99, 160}};
  for (const Triangle& t : rows) {
    p.Mode(3);
    p.Fill(0, 0, 1000, 1000, 0);
    p.Call(kFillTriangle, t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, 1);
    const std::vector<uint8_t> solid = p.Drawn();
    p.Noise(9);
    const std::vector<uint8_t> before = p.Drawn();
    p.Call(kPatternTriangle, t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, 7);
    int wrong = 0;
    for (int y = 0; y < p.height(); ++y) {
      for (int x = 0; x < p.width(); ++x) {
        const std::size_t i = std::size_t(y) * std::size_t(p.width()) + std::size_t(x);
        const bool set = solid[i] != 0 && (pattern[std::size_t(y % 8)] & (0x80 >> (x % 8)));
        wrong += p.At(x, y) != (set ? 7 : before[i]);
      }
    }
    EXPECT_EQ(wrong, 0) << t.x1 << "," << t.y1 << " " << t.x2 << "," << t.y2 << " " << t.x3 << ","
                        << t.y3;
  }
}

}  // namespace
}  // namespace gfx_test
