#include "machine/gfx/raster.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace pc::gfx {

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// 0xFF in byte k where bit 7 - k of `bits` is set: the pattern's leftmost pixel is its most
// significant bit. The multiplication puts copies of `bits` nine bits apart, so no two overlap
// and bit 7 of byte k receives bit 7 - k.
uint64_t LanesOf(uint8_t bits) {
  return (((bits * 0x8040201008040201ull) & 0x8080808080808080ull) >> 7) * 0xFF;
}

}  // namespace

Rect Normalised(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

namespace {

// The solid ink through one row of the pattern: a clear bit leaves its pixel as it is.
RowInk ThroughPattern(const RowInk& solid, uint8_t bits) {
  const uint64_t lanes = LanesOf(bits);
  return {(solid.andMask & lanes) | ~lanes, solid.xorMask & lanes};
}

}  // namespace

RowInk InkForRow(const Brush& brush, int y) {
  const RowInk solid{AndFor(brush.mode, brush.colour) * kEveryByte, brush.colour * kEveryByte};
  if (brush.pattern == nullptr) return solid;
  return ThroughPattern(solid, (*brush.pattern)[y & 7]);
}

namespace {

// ApplySpan's loop, inlined where a shape paints many short spans. Pixels go eight at a time
// through one word, the masks turned so that byte 0 of the word serves its first pixel; a
// word's bytes outside the span are combined with and ~0, xor 0 and so stay as they are.
// `turned` false: every byte of the masks is the same (a solid brush), so they need no turning.
// `replace`: a solid brush in replace mode (and 0), whose spans of eight pixels or more are
// plain row fills.
template <bool turned = true, bool replace = false>
inline void PaintSpan(uint8_t* row, int width, int x1, int x2, const RowInk& ink) {
  const auto combined = [&](int at, uint64_t keep) {
    const int turn = 8 * (at & 7);
    const uint64_t andMask = turned ? std::rotr(ink.andMask, turn) : ink.andMask;
    const uint64_t xorMask = turned ? std::rotr(ink.xorMask, turn) : ink.xorMask;
    uint64_t d;
    std::memcpy(&d, row + at, 8);
    return Combined64(d, andMask | ~keep, xorMask & keep);
  };
  const auto word = [&](int at, uint64_t keep) {
    const uint64_t d = combined(at, keep);
    std::memcpy(row + at, &d, 8);
  };
  const uint64_t all = ~uint64_t(0);
  if (x2 - x1 < 8) {
    if (x1 > x2) return;
    if (x1 + 8 <= width) return word(x1, all >> (8 * (7 - (x2 - x1))));
    if (width < 8) {
      for (int x = x1; x <= x2; ++x) {
        const int shift = 8 * (x & 7);
        row[x] = Combined(row[x], uint8_t(ink.andMask >> shift), uint8_t(ink.xorMask >> shift));
      }
      return;
    }
    // The row ends within the word: the last word of the row instead.
    const int at = width - 8;
    return word(at, (all << (8 * (x1 - at))) & (all >> (8 * (7 - (x2 - at)))));
  }
  if constexpr (replace) {
    // Nothing beneath survives: whole words stored, the last one ending at x2.
    uint8_t* p = row + x1;
    for (uint8_t* end = row + x2 - 7; p < end; p += 8) std::memcpy(p, &ink.xorMask, 8);
    std::memcpy(row + x2 - 7, &ink.xorMask, 8);
    return;
  }
  // Whole words, then the word that ends at x2. That one is combined first, from the pixels as
  // they were: read back after the words that overlap it were written, it would have to wait
  // for them to reach the cache. The pixels both words hold get the same value from each.
  const uint64_t last = combined(x2 - 7, all);
  // Every whole word starts at the same x mod 8, so the masks are turned once for all of them.
  const int turn = 8 * (x1 & 7);
  const uint64_t andMask = turned ? std::rotr(ink.andMask, turn) : ink.andMask;
  const uint64_t xorMask = turned ? std::rotr(ink.xorMask, turn) : ink.xorMask;
  const int words = (x2 - x1 + 1) / 8;
  uint8_t* p = row + x1;
  for (int i = 0; i < words; ++i, p += 8) {
    uint64_t d;
    std::memcpy(&d, p, 8);
    d = Combined64(d, andMask, xorMask);
    std::memcpy(p, &d, 8);
  }
  std::memcpy(row + x2 - 7, &last, 8);
}

}  // namespace

void ApplySpan(uint8_t* row, int width, int x1, int x2, const RowInk& ink) {
  PaintSpan(row, width, x1, x2, ink);
}

void FillSpan(const Canvas& c, int x1, int x2, int y, const Brush& brush) {
  if (x1 > x2) std::swap(x1, x2);
  if (y < c.clip.top || y > c.clip.bottom) return;
  x1 = std::max(x1, c.clip.left);
  x2 = std::min(x2, c.clip.right);
  if (x1 > x2) return;
  ApplySpan(c.Row(y), c.width, x1, x2, InkForRow(brush, y));
}

void PlotPixel(const Canvas& c, int x, int y, const Brush& brush) {
  if (x < c.clip.left || x > c.clip.right || y < c.clip.top || y > c.clip.bottom) return;
  ApplySpan(c.Row(y), c.width, x, x, InkForRow(brush, y));
}

void FillRect(const Canvas& c, int x1, int y1, int x2, int y2, const Brush& brush) {
  const Rect r = Intersect(Normalised(x1, y1, x2, y2), c.clip);
  if (r.empty()) return;
  if (IsSolidReplace(brush)) {
    const std::size_t bytes = std::size_t(r.right - r.left + 1);
    for (int y = r.top; y <= r.bottom; ++y) std::memset(c.Row(y) + r.left, brush.colour, bytes);
    return;
  }
  for (int y = r.top; y <= r.bottom; ++y)
    ApplySpan(c.Row(y), c.width, r.left, r.right, InkForRow(brush, y));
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

namespace {

// floor(n / d) and what is left, for d > 0.
struct Quotient {
  int64_t value, rest;
};
Quotient FloorDivide(int64_t n, int64_t d) {
  int64_t q = n / d, r = n % d;
  if (r < 0) {
    --q;
    r += d;
  }
  return {q, r};
}

// A whole number of columns and rest / d of one, moved on by step + stepRest / d each row.
struct Stepper {
  int value = 0, step = 0, stepRest = 0, d = 1;
  int over = -1;  // rest - d, below 0: the next carry comes when it reaches 0

  void SetRest(int rest) { over = rest - d; }
  void Next() {
    over += stepRest;
    const int wait = over >> 31;  // -1 until the carry, then 0
    value += step + 1 + wait;
    over -= d & ~wait;
  }
  // Moves on `rows` rows at once.
  void Skip(int rows) {
    const Quotient extra = FloorDivide(over + d + int64_t(stepRest) * rows, d);
    value += int(int64_t(step) * rows + extra.value);
    SetRest(int(extra.rest));
  }
};

// The pixels of a line that is not horizontal, row by row from its top row down. A line is
// walked from its left end (of two ends in one column, the upper), so that both directions give
// the same pixels, with the error term of the midpoint between the two pixels it may step to.
// Counted from that end, with j the rows away from it and the far end at (dx, h), the walk steps
// sideways from (i, j) when 2(j + 1)dx >= (2i + 1)h and to the next row when
// (2j + 1)dx <= 2(i + 1)h. So a steep line (dx <= h) has one pixel per row, in column
// floor((2j dx + h) / 2h); a shallow one has one per column, and row j holds the columns
// E(j - 1) to E(j) - 1, cut to 0..dx, with E(j) = ceil((2j + 1)dx / 2h). From one row to the
// next the numerators change by 2dx, or by -2dx when the line rises to the right (its rows are
// then met from the far end): kept with their remainders, the quotients move on without
// dividing.
struct Edge {
  int x1, y1, x2, y2;  // the left end first; of two ends in one column the upper
  int dx, h;
  bool falling;  // y grows from the left end

  Edge(int ax, int ay, int bx, int by) {
    if (ax > bx || (ax == bx && ay > by)) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    x1 = ax, y1 = ay, x2 = bx, y2 = by;
    dx = x2 - x1;
    h = std::abs(y2 - y1);
    falling = y1 < y2;
  }
  bool Steep() const { return dx <= h; }
};

// One pixel per row: its column floor((2j dx + h) / 2h) is dx * 0 or dx * 1 with remainder h in
// the top row.
struct SteepRows {
  Stepper column;
  SteepRows(const Edge& e, int row) {
    column.d = 2 * e.h;
    column.value = e.falling ? e.x1 : e.x2;
    column.SetRest(e.h);
    column.step = e.falling ? int(e.dx == e.h) : -int(e.dx > 0);
    column.stepRest = (e.falling ? 2 * e.dx : -2 * e.dx) - column.step * column.d;
    if (row > std::min(e.y1, e.y2)) column.Skip(row - std::min(e.y1, e.y2));
  }
  int First() const { return column.value; }
  int Last() const { return column.value; }
  void Next() { column.Next(); }
};

// A run per row, between two successive values of E: E(k - 1) to E(k) - 1 in row k of a
// falling edge, E(h - k - 1) to E(h - k) - 1 in row k of a rising one. With dx = q h + s and
// half = floor(dx / 2h) = q / 2, the top row starts from E(-1) = -half or E(h) = dx + E(0),
// E(0) being half or half + 1.
struct ShallowRows {
  Stepper end;      // E of the row below's start (falling) or of this row's start (rising)
  int current = 0;  // E of this row's start (falling) or of the row above's start (rising)
  int left = 0, right = 0;
  ShallowRows(const Edge& e, int row) : left(e.x1), right(e.x2) {
    const int q = e.dx / e.h, s = e.dx % e.h;
    const int half = q / 2;
    end.d = 2 * e.h;
    const int e0 = half + int(e.dx != half * end.d);
    if (e.falling) {
      end.value = e.x1 - half;
      end.SetRest(half * end.d - e.dx + end.d - 1);
      end.step = q;
      end.stepRest = 2 * s;
    } else {
      end.value = e.x2 + e0;
      end.SetRest(e.dx + end.d - 1 - e0 * end.d);
      end.step = -q - int(s > 0);
      end.stepRest = s > 0 ? end.d - 2 * s : 0;
    }
    if (row > std::min(e.y1, e.y2)) end.Skip(row - std::min(e.y1, e.y2));
    Next();
  }
  int First() const { return std::max(std::min(current, end.value), left); }
  int Last() const { return std::min(std::max(current, end.value) - 1, right); }
  void Next() {
    current = end.value;
    end.Next();
  }
};

// Runs `body` with the rows of edge e from `row`, steep or shallow.
template <typename Body>
void WithRows(const Edge& e, int row, Body&& body) {
  if (e.Steep()) {
    SteepRows rows(e, row);
    body(rows);
  } else {
    ShallowRows rows(e, row);
    body(rows);
  }
}

// What painting a shape's rows needs, copied so that the loops below keep it in registers (a
// write through the page could otherwise be taken to change it). It is taken field by field:
// the processor cannot hand the fields just stored by the caller on to one load of them all.
struct RowPainter {
  uint8_t* pixels;
  int width, clipLeft, clipRight;
  const std::array<uint8_t, 8>* pattern;  // null: solid
  bool replace;                           // solid in replace mode
  RowInk solid;
  RowPainter(const Canvas& c, const Brush& brush)
      : pixels(c.pixels),
        width(c.width),
        clipLeft(c.clip.left),
        clipRight(c.clip.right),
        pattern(brush.pattern),
        replace(IsSolidReplace(brush)),
        solid{AndFor(brush.mode, brush.colour) * kEveryByte, brush.colour * kEveryByte} {}
  // One row's span; `patterned` says whether the pattern is in use, so that loops over rows
  // can leave the question out.
  template <bool patterned = true>
  void Paint(int y, int from, int to) const {
    from = std::max(from, clipLeft);
    to = std::min(to, clipRight);
    if (from > to) return;
    uint8_t* row = pixels + std::size_t(y) * std::size_t(width);
    if (patterned && pattern != nullptr) {
      PaintSpan(row, width, from, to, ThroughPattern(solid, (*pattern)[y & 7]));
    } else {
      PaintSpan<false>(row, width, from, to, solid);
    }
  }
};

// Rows y..last of one line, in its solid colour.
template <typename A>
void PaintRows(A& a, int y, int last, const RowPainter& painter) {
  A ra = a;
  const RowPainter p = painter;
  for (; y <= last; ++y) {
    p.Paint<false>(y, ra.First(), ra.Last());
    ra.Next();
  }
}

// A steep line has one pixel per row, combined directly as in ApplySpan.
void PaintRows(SteepRows& a, int y, int last, const RowPainter& painter) {
  SteepRows ra = a;
  const RowPainter p = painter;
  const uint8_t andMask = uint8_t(p.solid.andMask), xorMask = uint8_t(p.solid.xorMask);
  uint8_t* row = p.pixels + std::size_t(y) * std::size_t(p.width);
  for (; y <= last; ++y, row += p.width) {
    const int x = ra.First();
    if (x >= p.clipLeft && x <= p.clipRight) row[x] = Combined(row[x], andMask, xorMask);
    ra.Next();
  }
}

}  // namespace

void DrawLine(const Canvas& c, int x1, int y1, int x2, int y2, const Brush& brush) {
  if (y1 == y2) return FillSpan(c, x1, x2, y1, brush);
  const int firstRow = std::max(std::min(y1, y2), c.clip.top);
  const int lastRow = std::min(std::max(y1, y2), c.clip.bottom);
  if (firstRow > lastRow) return;
  const Brush solid{brush.mode, brush.colour, nullptr};
  const RowPainter painter(c, solid);
  WithRows(Edge(x1, y1, x2, y2), firstRow,
           [&](auto& rows) { PaintRows(rows, firstRow, lastRow, painter); });
}

namespace {

// One bound of a triangle's rows along one edge: base + floor((S u + C) / D) in the edge's row
// u, moved on by q + r / D each row without dividing.
struct Ramp {
  int value = 0;
  int over = -1;  // the remainder less D, below 0: the next carry comes when it reaches 0
  int q = 0, r = 0, d = 1;

  void Next() {
    over += r;
    const int wait = over >> 31;  // -1 until the carry, then 0
    value += q + 1 + wait;
    over -= d & ~wait;
  }
  int PrevValue() const { return value - q - int(over < r - d); }
  int NextValue() const { return value + q + int(over + r >= 0); }
  void Skip(int rows) {
    if (rows == 1) return Next();
    const int64_t n = int64_t(over) + d + int64_t(r) * rows;
    value += int(int64_t(q) * rows + n / d);
    over = int(n % d) - d;
  }
};

struct Run {
  int from, to;
};
Run Union(const Run& a, const Run& b) {
  return {std::min(a.from, b.from), std::max(a.to, b.to)};
}

// A triangle's edge from its upper end (xa, ya) to its lower end, as DrawLine draws it. With
// the line's x at the row boundaries above and below row u, a shallow edge's run in that row is
// ceil of the smaller to ceil of the larger less one (cut to the ends' columns), whichever end
// the line is walked from; a steep edge's one pixel is its x at the row's middle rounded half
// up. So the left and right ends of the run are xa + floor((2u dx + C) / 2h) for a constant C
// of each, and the run of a nearer edge never starts or ends right of a farther one's.
struct Side {
  int xa = 0, ya = 0, xb = 0, yb = 0;
  int dx = 0, h = 1;
  bool steep = true;
  int half = 0, r2 = 0;  // |dx| = half * 2h + r2
  int q = 0, r = 0;      // 2dx = q * 2h + r, 0 <= r < 2h

  Side() = default;
  Side(int ax, int ay, int bx, int by) : xa(ax), ya(ay), xb(bx), yb(by) {
    dx = xb - xa;
    h = yb - ya;
    const int size = std::abs(dx);
    steep = size <= h;
    if (steep) {
      r2 = size;
      q = dx >= h ? 1 : dx >= 0 ? 0 : -1;
    } else {
      half = size / (2 * h);
      r2 = size - half * 2 * h;
      const int whole = 2 * half + int(r2 >= h);  // floor(|dx| / h)
      q = dx > 0 ? whole : -whole - int(size != whole * h);
    }
    r = 2 * (dx - q * h);
  }
  int HalfUp() const { return half + int(r2 != 0); }
  Ramp Start(int value, int rest) const { return {value, rest - 2 * h, q, r, 2 * h}; }
  // The left and right ends of the run in row ya.
  Ramp Left() const { return steep ? Start(xa, h) : Start(xa - half, 2 * h - 1 - r2); }
  Ramp Right() const {
    if (steep) return Start(xa, h);
    return r2 > 0 ? Start(xa + half, r2 - 1) : Start(xa + half - 1, 2 * h - 1);
  }
  // The runs of its end rows.
  Run Top() const {
    if (steep) return {xa, xa};
    return dx > 0 ? Run{xa, xa + HalfUp() - 1} : Run{xa - half, xa};
  }
  Run Bottom() const {
    if (steep) return {xb, xb};
    return dx > 0 ? Run{xb - half, xb} : Run{xb, xb + HalfUp() - 1};
  }
  // The run of a row between its ends, from the ramp of its right (or left) end there: a
  // shallow edge's run starts one column past where the row above (falling) or below (rising)
  // ends.
  Run Inner(const Ramp& bound, bool rightEnd) const {
    if (steep) return {bound.value, bound.value};
    if (rightEnd) return {(dx > 0 ? bound.PrevValue() : bound.NextValue()) + 1, bound.value};
    return {bound.value, (dx > 0 ? bound.NextValue() : bound.PrevValue()) - 1};
  }
};

// Rows y..last between the left and right bounds; answers the next row. The bounds move on.
int RampRows(Ramp& left, Ramp& right, int y, int last, const RowPainter& painter) {
  Ramp a = left, b = right;
  const RowPainter p = painter;
  const auto solidRows = [&]<bool replace>() {
    uint8_t* row = p.pixels + std::size_t(y) * std::size_t(p.width);
    for (; y <= last; ++y, row += p.width) {
      const int from = std::max(a.value, p.clipLeft), to = std::min(b.value, p.clipRight);
      if (from <= to) PaintSpan<false, replace>(row, p.width, from, to, p.solid);
      a.Next();
      b.Next();
    }
  };
  if (p.replace) {
    solidRows.operator()<true>();
  } else if (p.pattern == nullptr) {
    solidRows.operator()<false>();
  } else {
    for (; y <= last; ++y) {
      p.Paint(y, a.value, b.value);
      a.Next();
      b.Next();
    }
  }
  left = a;
  right = b;
  return y;
}

}  // namespace

void FillTriangle(const Canvas& c, int x1, int y1, int x2, int y2, int x3, int y3,
                  const Brush& brush) {
  // The triangle is every pixel whose centre lies inside it or on its boundary, together with
  // the pixels of its three edges as DrawLine draws them. So the edges belong to the triangle,
  // an outline drawn over it adds nothing, and two triangles sharing an edge leave no gap.
  // Each row is one span, painted once.
  //
  // The edges' pixels alone bound each row: where an edge crosses a row at x, it has a pixel in
  // that row no further out than the nearest whole column to x (a steep edge's pixel in a row
  // is the one nearest the line, a shallow edge has a pixel in every column it spans), so the
  // centres inside lie between the outermost edge pixels. Between the corners' rows the left
  // edge's run starts the span and the right edge's ends it; in a corner's row the runs of every
  // edge there are joined.
  struct P {
    int x, y;
  };
  P t{x1, y1}, m{x2, y2}, b{x3, y3};  // sorted to top, middle, bottom
  if (m.y < t.y) std::swap(m, t);
  if (b.y < m.y) std::swap(b, m);
  if (m.y < t.y) std::swap(m, t);
  const int firstRow = std::max(t.y, c.clip.top);
  const int lastRow = std::min(b.y, c.clip.bottom);
  if (firstRow > lastRow) return;
  const RowPainter painter(c, brush);
  if (t.y == b.y) {
    return painter.Paint(t.y, std::min({t.x, m.x, b.x}), std::max({t.x, m.x, b.x}));
  }
  const bool upperPart = t.y < m.y, lowerPart = m.y < b.y;
  const Side outer(t.x, t.y, b.x, b.y);
  Side upper, lower;
  if (upperPart) upper = Side(t.x, t.y, m.x, m.y);
  if (lowerPart) lower = Side(m.x, m.y, b.x, b.y);
  // The middle corner left of the edge from top to bottom: that edge bounds the rows' right.
  const bool outerRight = int64_t(m.x - t.x) * (b.y - t.y) < int64_t(m.y - t.y) * (b.x - t.x);
  // A corner's row; a solid brush's ink is the same in every row.
  const auto paint = [&](int y, const Run& run) {
    if (painter.pattern != nullptr) return painter.Paint(y, run.from, run.to);
    const int from = std::max(run.from, painter.clipLeft), to = std::min(run.to, painter.clipRight);
    if (from <= to) PaintSpan<false>(c.Row(y), c.width, from, to, painter.solid);
  };
  const auto rows = [&](Ramp& outerBound, Ramp& inner, int y, int last) {
    return outerRight ? RampRows(inner, outerBound, y, last, painter)
                      : RampRows(outerBound, inner, y, last, painter);
  };

  int y = firstRow;
  if (y == t.y) {
    const Run run =
        upperPart ? upper.Top() : Union({std::min(t.x, m.x), std::max(t.x, m.x)}, lower.Top());
    paint(y++, Union(outer.Top(), run));
    if (y > lastRow) return;
  }
  Ramp outerBound = outerRight ? outer.Right() : outer.Left();
  outerBound.Skip(y - t.y);
  if (upperPart && y < m.y) {
    Ramp inner = outerRight ? upper.Left() : upper.Right();
    inner.Skip(y - t.y);
    y = rows(outerBound, inner, y, std::min(m.y - 1, lastRow));
    if (y > lastRow) return;
  }
  if (upperPart && y == m.y) {
    if (!lowerPart) {
      return paint(y, Union(Union(outer.Bottom(), upper.Bottom()),
                            {std::min(m.x, b.x), std::max(m.x, b.x)}));
    }
    paint(y, Union(outer.Inner(outerBound, outerRight), Union(upper.Bottom(), lower.Top())));
    if (++y > lastRow) return;
    outerBound.Next();
  }
  if (!lowerPart) return;
  if (y < b.y) {
    Ramp inner = outerRight ? lower.Left() : lower.Right();
    inner.Skip(y - m.y);
    y = rows(outerBound, inner, y, std::min(b.y - 1, lastRow));
    if (y > lastRow) return;
  }
  paint(y, Union(outer.Bottom(), lower.Bottom()));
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
