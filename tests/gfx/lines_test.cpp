// Lines against the walk that defines them: from the left end (of two ends in one column, the
// upper) one pixel at a time, stepping sideways, to the next row or both as the error term of
// the midpoint between the candidates says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "tests/gfx/gfx_fixture.h"

namespace gfx_test {
namespace {

// The page a line in colour 1 should give on a black page, cut to the window.
std::vector<uint8_t> Walked(int width, int height, int x1, int y1, int x2, int y2, int left,
                            int top, int right, int bottom) {
  std::vector<uint8_t> page(std::size_t(width) * std::size_t(height), 0);
  if (x1 > x2 || (x1 == x2 && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1, dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (int x = x1, y = y1;;) {
    if (x >= left && x <= right && y >= top && y <= bottom) {
      page[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 1;
    }
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ++x;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  return page;
}

// Random lines of every slope, short ones and ones running far off the screen, some in a clip
// window, drawn in both directions.
TEST(LineWalk, EveryLineIsTheWalkFromItsLeftEndCutToTheClipWindow) {
  Pc p(2);
  const int width = p.width(), height = p.height();
  std::mt19937 random(77);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (const int reach : {6, 60, 700, 32000}) {
    for (int n = 0; n < 300; ++n) {
      const int cx = pick(-10, width + 10), cy = pick(-10, height + 10);
      const int x1 = std::clamp(cx + pick(-reach, reach), -32768, 32767);
      const int y1 = std::clamp(cy + pick(-reach, reach), -32768, 32767);
      int x2 = std::clamp(cx + pick(-reach, reach), -32768, 32767);
      int y2 = std::clamp(cy + pick(-reach, reach), -32768, 32767);
      if (n % 9 == 0) x2 = x1;
      if (n % 13 == 0) y2 = y1 + (n % 2 ? 1 : -1) * std::abs(x2 - x1);  // diagonal
      y2 = std::clamp(y2, -32768, 32767);
      int left = 0, top = 0, right = width - 1, bottom = height - 1;
      if (n % 2 == 1) {
        left = pick(0, width / 2), right = pick(width / 2, width - 1);
        top = pick(0, height / 2), bottom = pick(height / 2, height - 1);
      }
      const std::vector<uint8_t> expected =
          Walked(width, height, x1, y1, x2, y2, left, top, right, bottom);
      for (const bool reverse : {false, true}) {
        p.Mode(3);
        p.Clip(0, 0, width - 1, height - 1);
        p.Fill(0, 0, width - 1, height - 1, 0);
        p.Clip(left, top, right, bottom);
        p.Mode(2);
        if (reverse) {
          p.Call(kDrawLine, x2, y2, x1, y1, 1);
        } else {
          p.Call(kDrawLine, x1, y1, x2, y2, 1);
        }
        EXPECT_EQ(Changed(expected, p.Drawn()).size(), 0u)
            << x1 << "," << y1 << " " << x2 << "," << y2 << (reverse ? " backwards" : "");
      }
    }
  }
}

}  // namespace
}  // namespace gfx_test
