#include "machine/gfx/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace pc::gfx {

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

uint8_t ByteOf(uint64_t word, int k) {
  return uint8_t(word >> (8 * k));
}

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

Rect Normalised(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

RowInk InkForRow(const Brush& brush, int y) {
  const uint64_t a = AndFor(brush.mode, brush.colour) * kEveryByte;
  const uint64_t x = brush.colour * kEveryByte;
  if (brush.pattern == nullptr) return {a, x};
  const uint8_t bits = (*brush.pattern)[y & 7];
  // Byte k of the masks serves pixels with x mod 8 == k; the pattern's leftmost pixel is its
  // most significant bit.
  uint64_t lanes = 0;
  for (int k = 0; k < 8; ++k) {
    if (bits & (0x80 >> k)) lanes |= uint64_t(0xFF) << (8 * k);
  }
  return {(a & lanes) | ~lanes, x & lanes};
}

void ApplySpan(uint8_t* row, int x1, int x2, const RowInk& ink) {
  int x = x1;
  for (; x <= x2 && (x & 7) != 0; ++x) {
    row[x] = uint8_t((row[x] & ByteOf(ink.andMask, x & 7)) ^ ByteOf(ink.xorMask, x & 7));
  }
  for (; x + 7 <= x2; x += 8) {
    uint64_t d;
    std::memcpy(&d, row + x, 8);
    d = (d & ink.andMask) ^ ink.xorMask;
    std::memcpy(row + x, &d, 8);
  }
  for (; x <= x2; ++x) {
    row[x] = uint8_t((row[x] & ByteOf(ink.andMask, x & 7)) ^ ByteOf(ink.xorMask, x & 7));
  }
}

void FillSpan(const Canvas& c, int x1, int x2, int y, const Brush& brush) {
  if (x1 > x2) std::swap(x1, x2);
  if (y < c.clip.top || y > c.clip.bottom) return;
  x1 = std::max(x1, c.clip.left);
  x2 = std::min(x2, c.clip.right);
  if (x1 > x2) return;
  ApplySpan(c.Row(y), x1, x2, InkForRow(brush, y));
}

void PlotPixel(const Canvas& c, int x, int y, const Brush& brush) {
  if (x < c.clip.left || x > c.clip.right || y < c.clip.top || y > c.clip.bottom) return;
  ApplySpan(c.Row(y), x, x, InkForRow(brush, y));
}

namespace {

// Visits the pixels of the line from one end to the other. The walk always starts from the
// same end, so both directions give the same pixels.
template <typename Visit>
void WalkLine(int x1, int y1, int x2, int y2, Visit&& visit) {
  if (x1 > x2 || (x1 == x2 && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = -std::abs(y2 - y1);
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (int x = x1, y = y1;;) {
    visit(x, y);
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
}

}  // namespace

void DrawLine(const Canvas& c, int x1, int y1, int x2, int y2, const Brush& brush) {
  if (y1 == y2) return FillSpan(c, x1, x2, y1, brush);
  const uint8_t a = AndFor(brush.mode, brush.colour);
  const uint8_t xr = brush.colour;
  WalkLine(x1, y1, x2, y2, [&](int x, int y) {
    if (x >= c.clip.left && x <= c.clip.right && y >= c.clip.top && y <= c.clip.bottom) {
      uint8_t& p = c.Row(y)[x];
      p = uint8_t((p & a) ^ xr);
    }
  });
}

void FillRect(const Canvas& c, int x1, int y1, int x2, int y2, const Brush& brush) {
  const Rect r = Intersect(Normalised(x1, y1, x2, y2), c.clip);
  if (r.empty()) return;
  for (int y = r.top; y <= r.bottom; ++y) ApplySpan(c.Row(y), r.left, r.right, InkForRow(brush, y));
}

void FrameRect(const Canvas& c, int x1, int y1, int x2, int y2, const Brush& brush) {
  const Rect r = Normalised(x1, y1, x2, y2);
  FillSpan(c, r.left, r.right, r.top, brush);
  if (r.bottom == r.top) return;
  FillSpan(c, r.left, r.right, r.bottom, brush);
  const int firstSide = std::max(r.top + 1, c.clip.top);
  const int lastSide = std::min(r.bottom - 1, c.clip.bottom);
  for (int y = firstSide; y <= lastSide; ++y) {
    PlotPixel(c, r.left, y, brush);
    if (r.right != r.left) PlotPixel(c, r.right, y, brush);
  }
}

void FrameRoundRect(const Canvas& c, int x1, int y1, int x2, int y2, int corner,
                    const Brush& brush) {
  const Rect r = Normalised(x1, y1, x2, y2);
  const int radius = std::min({corner, (r.right - r.left) / 2, (r.bottom - r.top) / 2});
  if (radius <= 0) return FrameRect(c, x1, y1, x2, y2, brush);
  // reach[dy]: how far the arc reaches sideways from its centre dy rows above or below it.
  std::vector<int> reach(std::size_t(radius) + 2);
  for (int dy = 0; dy <= radius; ++dy) {
    reach[std::size_t(dy)] = int(std::lround(std::sqrt(double(radius * radius - dy * dy))));
  }
  reach[std::size_t(radius) + 1] = -1;
  const int leftCentre = r.left + radius;
  const int rightCentre = r.right - radius;
  const int firstRow = std::max(r.top, c.clip.top);
  const int lastRow = std::min(r.bottom, c.clip.bottom);
  for (int y = firstRow; y <= lastRow; ++y) {
    int dy = 0;
    if (y < r.top + radius) dy = r.top + radius - y;
    if (y > r.bottom - radius) dy = y - (r.bottom - radius);
    const int far = reach[std::size_t(dy)];
    // Each row of the arc runs on to where the next row towards the straight side begins,
    // so the outline has no holes.
    const int near = std::min(far, reach[std::size_t(dy) + 1] + 1);
    if (y == r.top || y == r.bottom) {
      FillSpan(c, leftCentre - far, rightCentre + far, y, brush);
    } else {
      FillSpan(c, leftCentre - far, leftCentre - near, y, brush);
      FillSpan(c, rightCentre + near, rightCentre + far, y, brush);
    }
  }
}

void FillTriangle(const Canvas& c, int x1, int y1, int x2, int y2, int x3, int y3,
                  const Brush& brush) {
  // The triangle is every pixel whose centre lies inside it or on its boundary, together with
  // the pixels of its three edges as DrawLine draws them. So the edges belong to the triangle,
  // an outline drawn over it adds nothing, and two triangles sharing an edge leave no gap.
  // Each row is one span, painted once.
  struct P {
    int64_t x, y;
  };
  const P v[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
  const int64_t top = std::min({v[0].y, v[1].y, v[2].y});
  const int64_t bottom = std::max({v[0].y, v[1].y, v[2].y});
  const int64_t firstRow = std::max<int64_t>(top, c.clip.top);
  const int64_t lastRow = std::min<int64_t>(bottom, c.clip.bottom);
  if (firstRow > lastRow) return;
  std::vector<int64_t> left(std::size_t(lastRow - firstRow + 1), INT64_MAX);
  std::vector<int64_t> right(left.size(), INT64_MIN);
  auto widen = [&](int64_t y, int64_t from, int64_t to) {
    const std::size_t i = std::size_t(y - firstRow);
    left[i] = std::min(left[i], from);
    right[i] = std::max(right[i], to);
  };
  for (int i = 0; i < 3; ++i) {
    const P a = v[i], b = v[(i + 1) % 3];
    WalkLine(int(a.x), int(a.y), int(b.x), int(b.y), [&](int x, int y) {
      if (y >= firstRow && y <= lastRow) widen(y, x, x);
    });
  }
  for (int64_t y = firstRow; y <= lastRow; ++y) {
    // Where the edges cross this row, as fractions n / d with d > 0; the centres between the
    // outermost crossings lie inside.
    int64_t inLeft = INT64_MAX, inRight = INT64_MIN;
    for (int i = 0; i < 3; ++i) {
      P a = v[i], b = v[(i + 1) % 3];
      if (a.y > b.y) std::swap(a, b);
      if (y < a.y || y > b.y) continue;
      if (a.y == b.y) {
        inLeft = std::min({inLeft, a.x, b.x});
        inRight = std::max({inRight, a.x, b.x});
        continue;
      }
      const int64_t d = b.y - a.y;
      const int64_t n = a.x * d + (y - a.y) * (b.x - a.x);
      inLeft = std::min(inLeft, -FloorDiv(-n, d));  // ceil(n / d)
      inRight = std::max(inRight, FloorDiv(n, d));
    }
    if (inLeft <= inRight) widen(y, inLeft, inRight);
    const std::size_t i = std::size_t(y - firstRow);
    const int64_t from = std::max<int64_t>(left[i], c.clip.left);
    const int64_t to = std::min<int64_t>(right[i], c.clip.right);
    if (from > to) continue;
    ApplySpan(c.Row(int(y)), int(from), int(to), InkForRow(brush, int(y)));
  }
}

void ScrollRect(const Canvas& c, int x1, int y1, int x2, int y2, int distance, const Brush& fill) {
  const Rect r = Intersect(Normalised(x1, y1, x2, y2), c.clip);
  if (r.empty() || distance == 0) return;
  const int rows = r.bottom - r.top + 1;
  const int shift = std::min(std::abs(distance), rows);
  const std::size_t bytes = std::size_t(r.right - r.left + 1);
  if (distance > 0) {
    for (int y = r.bottom; y >= r.top + shift; --y) {
      std::memmove(c.Row(y) + r.left, c.Row(y - shift) + r.left, bytes);
    }
    FillRect(c, r.left, r.top, r.right, r.top + shift - 1, fill);
  } else {
    for (int y = r.top; y <= r.bottom - shift; ++y) {
      std::memmove(c.Row(y) + r.left, c.Row(y + shift) + r.left, bytes);
    }
    FillRect(c, r.left, r.bottom - shift + 1, r.right, r.bottom, fill);
  }
}

}  // namespace pc::gfx
