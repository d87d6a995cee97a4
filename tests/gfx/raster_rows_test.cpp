// The raster's triangles and lines against the rows they are made of, worked out with exact
// integer division: each edge's run of pixels in a row as the walk of a line gives it, and a
// triangle's row the union of its edges' runs there, cut to the clip window and combined with
// the pixels beneath in the brush's mode. Quick enough to try tens of thousands of random
// shapes on pages of odd widths, in every mode and through patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "machine/gfx/raster.h"

namespace {

using pc::gfx::Brush;
using pc::gfx::Canvas;
using pc::gfx::Rect;

int64_t FloorDiv(int64_t n, int64_t d) {
  return n / d - ((n % d != 0) && ((n < 0) != (d < 0)));
}

struct Run {
  int from = INT_MAX, to = INT_MIN;
  void Join(int a, int b) {
    from = std::min(from, a);
    to = std::max(to, b);
  }
};

// The run of the line from (xa, ya) to (xb, yb) in row y, if the line has pixels there: a line
// of one row is its columns; otherwise, counted from the upper end with u rows down, h rows
// and dx across, a steep line (|dx| <= h) has the pixel at xa + floor((2u dx + h) / 2h) and a
// shallow one the columns from xa + floor((2u dx + 2h - 1 - |dx|) / 2h) to
// xa + floor((2u dx + |dx| - 1) / 2h), cut to the columns of its ends.
std::optional<Run> EdgeRun(int xa, int ya, int xb, int yb, int y) {
  if (ya > yb) {
    std::swap(xa, xb);
    std::swap(ya, yb);
  }
  if (y < ya || y > yb) return std::nullopt;
  Run run;
  if (ya == yb) {
    run.Join(std::min(xa, xb), std::max(xa, xb));
    return run;
  }
  const int64_t h = yb - ya, dx = xb - xa, size = std::abs(dx), u = y - ya;
  if (size <= h) {
    const int x = int(xa + FloorDiv(2 * u * dx + h, 2 * h));
    run.Join(x, x);
    return run;
  }
  const int64_t from = xa + FloorDiv(2 * u * dx + 2 * h - 1 - size, 2 * h);
  const int64_t to = xa + FloorDiv(2 * u * dx + size - 1, 2 * h);
  run.Join(int(std::max<int64_t>(from, std::min(xa, xb))),
           int(std::min<int64_t>(to, std::max(xa, xb))));
  return run;
}

// Pixels from..to of row y (already in the window) combined with the brush as the raster's
// write formula says, one pixel at a time.
void PaintPixels(std::vector<uint8_t>& page, int width, int y, int from, int to,
                 const Brush& brush) {
  for (int x = from; x <= to; ++x) {
    uint8_t& pixel = page[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    const bool set =
        brush.pattern == nullptr || ((*brush.pattern)[std::size_t(y & 7)] >> (7 - (x & 7))) & 1;
    if (!set) continue;
    pixel = pc::gfx::Combined(pixel, pc::gfx::AndFor(brush.mode, brush.colour), brush.colour);
  }
}

// The page a shape made of `edges` gives: in each row the union of their runs, in the window.
template <std::size_t N>
void PaintRows(std::vector<uint8_t>& page, int width, const Rect& clip,
               const std::array<std::array<int, 4>, N>& edges, const Brush& brush) {
  int top = INT_MAX, bottom = INT_MIN;
  for (const auto& e : edges) {
    top = std::min({top, e[1], e[3]});
    bottom = std::max({bottom, e[1], e[3]});
  }
  for (int y = std::max(top, clip.top); y <= std::min(bottom, clip.bottom); ++y) {
    Run row;
    for (const auto& e : edges) {
      if (const auto run = EdgeRun(e[0], e[1], e[2], e[3], y)) row.Join(run->from, run->to);
    }
    const int from = std::max(row.from, clip.left), to = std::min(row.to, clip.right);
    if (from <= to) PaintPixels(page, width, y, from, to, brush);
  }
}

struct Trial {
  std::mt19937 random;
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
};

// Pages of several widths (some not a whole number of words), noise beneath, the whole page or
// a random window; corners from a few pixels apart to the ends of the 16-bit range, sharing
// rows and columns now and then.
struct Scene {
  int width, height;
  std::vector<uint8_t> page, expected;
  Rect clip;
  std::array<uint8_t, 8> pattern{};
  Brush brush;

  Scene(Trial& t) {
    static const int kWidths[] = {8, 13, 64, 157, 320};
    width = kWidths[t.Pick(0, 4)];
    height = t.Pick(1, 90);
    static const std::vector<uint8_t> noise = [] {
      std::vector<uint8_t> bytes(2 * 320 * 90);
      std::mt19937 random(5);
      for (uint8_t& b : bytes) b = uint8_t(random());
      return bytes;
    }();
    const auto from = noise.begin() + t.Pick(0, 320 * 90);
    page.assign(from, from + std::ptrdiff_t(width) * height);
    expected = page;
    clip = {0, 0, width - 1, height - 1};
    if (t.Pick(0, 2) == 0) {
      const int x1 = t.Pick(0, width - 1), x2 = t.Pick(0, width - 1);
      const int y1 = t.Pick(0, height - 1), y2 = t.Pick(0, height - 1);
      clip = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
    for (uint8_t& bits : pattern) bits = uint8_t(t.random());
    brush = {t.Pick(pc::gfx::kModeOr, pc::gfx::kModeReplace), uint8_t(t.random()),
             t.Pick(0, 3) == 0 ? &pattern : nullptr};
  }
  Canvas canvas() { return {page.data(), width, height, clip}; }
};

std::array<int, 6> Corners(Trial& t, int width, int height) {
  static const int kReaches[] = {2, 6, 20, 80, 600, 5000, 40000};
  const int reach = kReaches[t.Pick(0, 6)];
  const int cx = t.Pick(-8, width + 8), cy = t.Pick(-8, height + 8);
  std::array<int, 6> v{};
  for (std::size_t i = 0; i < 6; ++i) {
    v[i] = std::clamp((i % 2 ? cy : cx) + t.Pick(-reach, reach), -32768, 32767);
  }
  if (t.Pick(0, 4) == 0) v[3] = v[1];
  if (t.Pick(0, 4) == 0) v[5] = v[3];
  if (t.Pick(0, 6) == 0) v[2] = v[0];
  if (t.Pick(0, 9) == 0) v[4] = v[0], v[5] = v[1];
  return v;
}

TEST(RasterRows, EachTriangleRowIsTheUnionOfItsEdgesRunsThere) {
  Trial t{std::mt19937(2027)};
  int wrong = 0;
  for (int n = 0; n < 150000 && wrong < 5; ++n) {
    Scene s(t);
    const auto v = Corners(t, s.width, s.height);
    const std::array<std::array<int, 4>, 3> edges = {
        {{v[0], v[1], v[2], v[3]}, {v[2], v[3], v[4], v[5]}, {v[4], v[5], v[0], v[1]}}};
    PaintRows(s.expected, s.width, s.clip, edges, s.brush);
    pc::gfx::FillTriangle(s.canvas(), v[0], v[1], v[2], v[3], v[4], v[5], s.brush);
    if (s.page != s.expected) {
      ++wrong;
      ADD_FAILURE() << "triangle " << v[0] << "," << v[1] << " " << v[2] << "," << v[3] << " "
                    << v[4] << "," << v[5] << " on " << s.width << " x " << s.height << " in "
                    << s.clip.left << "," << s.clip.top << " " << s.clip.right << ","
                    << s.clip.bottom << ", mode " << s.brush.mode
                    << (s.brush.pattern ? ", patterned" : "");
    }
  }
}

TEST(RasterRows, EachLineRowIsItsRunThere) {
  Trial t{std::mt19937(1027)};
  int wrong = 0;
  for (int n = 0; n < 150000 && wrong < 5; ++n) {
    Scene s(t);
    s.brush.pattern = nullptr;  // lines are solid
    const auto v = Corners(t, s.width, s.height);
    PaintRows(s.expected, s.width, s.clip,
              std::array<std::array<int, 4>, 1>{{{v[0], v[1], v[2], v[3]}}}, s.brush);
    pc::gfx::DrawLine(s.canvas(), v[0], v[1], v[2], v[3], s.brush);
    if (s.page != s.expected) {
      ++wrong;
      ADD_FAILURE() << "line " << v[0] << "," << v[1] << " " << v[2] << "," << v[3] << " on "
                    << s.width << " x " << s.height << " in " << s.clip.left << "," << s.clip.top
                    << " " << s.clip.right << "," << s.clip.bottom << ", mode " << s.brush.mode;
    }
  }
}

}  // namespace
