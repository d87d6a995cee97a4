#include "machine/gfx/raster.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace pc::gfx {

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// kFirstBytes[n]: 0xFF in bytes 0..n of a word (pixels x1..x1 + n of a word from x1).
constexpr std::array<uint64_t, 8> kFirstBytes = [] {
  std::array<uint64_t, 8> masks{};
  for (std::size_t n = 0; n < 8; ++n) masks[n] = ~uint64_t(0) >> (8 * (7 - n));
  return masks;
}();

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
// `roomy`: the caller knows that a word from x1 lies within the row.
template <bool turned = true, bool replace = false, bool roomy = false>
inline void PaintSpan(uint8_t* row, int width, int x1, int x2, const RowInk& ink) {
  const auto combined = [&](int at, uint64_t keep) {
    const int turn = 8 * (at & 7);
    const uint64_t andMask = replace ? 0 : turned ? std::rotr(ink.andMask, turn) : ink.andMask;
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
    if (roomy || x1 + 8 <= width) return word(x1, kFirstBytes[std::size_t(x2 - x1)]);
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
    // Nothing beneath survives: a word from x1 and one ending at x2, which cover spans of up
    // to 16 pixels (most of a picture's) with no loop; whole words between them beyond that.
    std::memcpy(row + x1, &ink.xorMask, 8);
    if (x2 - x1 >= 16) {
      for (uint8_t *p = row + x1 + 8, *end = row + x2 - 7; p < end; p += 8) {
        std::memcpy(p, &ink.xorMask, 8);
      }
    }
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
  // One row's span, cut to the clip window.
  void Paint(int y, int from, int to) const {
    from = std::max(from, clipLeft);
    to = std::min(to, clipRight);
    if (from > to) return;
    uint8_t* row = pixels + std::size_t(y) * std::size_t(width);
    if (pattern != nullptr) {
      PaintSpan(row, width, from, to, ThroughPattern(solid, (*pattern)[y & 7]));
    } else {
      PaintSpan<false>(row, width, from, to, solid);
    }
  }
};

// The pixels of a line that is not horizontal, row by row. A line is walked from its left end
// (of two ends in one column, the upper), so that both directions give the same pixels, with the
// error term of the midpoint between the two pixels it may step to: counted from that end, with
// j the rows away from it and the far end at (dx, h), the walk steps sideways from (i, j) when
// 2(j + 1)dx >= (2i + 1)h and to the next row when (2j + 1)dx <= 2(i + 1)h. Counted instead from
// the upper end (xa, ya), dx signed, row ya + u holds:
// - for a steep line (|dx| <= h), one pixel: its x at the row's middle rounded half up,
//   xa + floor((2u dx + h) / 2h);
// - for a shallow one, the columns from the ceiling of its x at the row's upper boundary to the
//   ceiling at the lower one less one, either way round, cut to the ends' columns: from
//   xa + floor((2u dx + 2h - 1 - |dx|) / 2h) to xa + floor((2u dx + |dx| - 1) / 2h).
// A triangle's edges are these same pixels.
//
// The quotients are kept in fixed point with `Fixed::kBits` fraction bits, each numerator n
// turned into an overestimate of n / 2h by less than |n| units: n (R + 1) or n R with
// R = floor(2^kBits / 2h). Every true value is a multiple of 1 / 2h, so a value too large by
// less than 1 / 2h has the same floor; the error after u rows is below |C| + 2u |dx|, and |C|
// is at most 2h + |dx|, so `Fits` asks (2h + |dx| + 2h |dx|) 2h < 2^kBits. A row then costs one
// addition per bound, with no carry to test.
template <typename Acc, int Bits>
struct Fixed {
  using Value = Acc;
  static constexpr int kBits = Bits;
  static bool Fits(int64_t h, int64_t size) {
    return (2 * h + size + 2 * h * size) * 2 * h < (int64_t(1) << std::min(Bits, 62));
  }
};
using SmallFixed = Fixed<int64_t, 40>;   // edges up to a few thousand pixels
using LargeFixed = Fixed<__int128, 64>;  // any edge of 16-bit corners

// R for the small form and the heights most edges have, worked out once.
constexpr int kTabledHeights = 256;
constexpr std::array<int64_t, kTabledHeights> kReciprocals = [] {
  std::array<int64_t, kTabledHeights> r{};
  for (int h = 1; h < kTabledHeights; ++h) r[std::size_t(h)] = (int64_t(1) << 40) / (2 * h);
  return r;
}();

template <typename F>
typename F::Value Reciprocal(int h) {
  using Acc = typename F::Value;
  if constexpr (std::is_same_v<F, SmallFixed>) {
    if (h < kTabledHeights) return kReciprocals[std::size_t(h)];
  }
  return (Acc(1) << F::kBits) / Acc(2 * h);
}

template <typename F>
struct FixedEdge {
  using Acc = typename F::Value;
  int ya = 0, leftmost = 0, rightmost = 0;
  bool steep = true;
  Acc from = 0, to = 0, step = 0;  // at row ya; the change per row

  // From the upper end (xa, top) to (xb, bottom), top < bottom.
  FixedEdge(int xa, int top, int xb, int bottom) : ya(top) {
    const int dx = xb - xa, h = bottom - top, size = std::abs(dx);
    leftmost = std::min(xa, xb);
    rightmost = std::max(xa, xb);
    const Acc r = Reciprocal<F>(h);
    // n (R + 1) for n >= 0, n R below, without a branch on the sign.
    const auto over = [r](int64_t n) { return Acc(n) * r + Acc(std::max<int64_t>(n, 0)); };
    steep = size <= h;
    const Acc base = Acc(xa) * (Acc(1) << F::kBits);  // multiplied, not shifted: x may be negative
    from = base + over(steep ? h : 2 * h - 1 - size);
    to = base + over(steep ? h : size - 1);
    step = over(2 * int64_t(dx));
  }
  static int Whole(Acc v) { return int(v >> F::kBits); }
  Acc FromAt(int y) const { return from + Acc(y - ya) * step; }
  Acc ToAt(int y) const { return to + Acc(y - ya) * step; }
};

// The triangles' row loop is folded into each fill natively, which saves a call and its
// arguments twice a triangle (a thirtieth of the triangles' time); the browser build's
// optimiser runs the loop about a tenth slower so, and there it stays a function of its own.
#ifdef __EMSCRIPTEN__
#define PC_ROW_LOOP [[gnu::noinline]]
#else
#define PC_ROW_LOOP [[gnu::always_inline]] inline
#endif

// Rows y..last (y <= last) of a part of a triangle in the painter's brush: row y from `from`
// to `to`, each row after it between two bounds in fixed point, at a and b in row y, each moved
// on by its step every row and held within lo..hi (the first row's run is given, so that the
// middle corner's row, which joins two parts' runs, goes through the same loop).
template <int Bits, typename Acc, typename Paint>
PC_ROW_LOOP void SpanRows(int from, int to, Acc a, Acc aStep, Acc b, Acc bStep, int y, int last,
                          int lo, int hi, const RowPainter& painter, Paint paint) {
  const RowPainter p = painter;
  uint8_t* row = p.pixels + std::size_t(y) * std::size_t(p.width);
  for (;;) {
    if (from <= to) paint(p, row, y, from, to);
    if (++y > last) return;
    row += p.width;
    a += aStep;
    b += bStep;
    from = std::max(int(a >> Bits), lo);
    to = std::min(int(b >> Bits), hi);
  }
}

// a when `which`, else b, by a mask rather than a branch.
inline int Select(bool which, int a, int b) {
  return b ^ ((a ^ b) & -int(which));
}

// A row's pixels from..to.
struct Run {
  int from, to;
};

// One side of a part of a triangle: an edge from (xa, ya) to (xb, yb), ya < yb, as the part's
// rows need it. On the left the column of the edge's first pixel in each row, on the right its
// last, in fixed point at row ya, with the change per row and the column the edge's pixels
// never pass on that side (the ends' rows are the only ones that would).
template <typename F>
struct Side {
  using Acc = typename F::Value;
  Acc at, step;
  int top, limit;
  [[gnu::always_inline]] Side(int xa, int ya, int xb, int yb, bool right) : top(ya) {
    const int dx = xb - xa, h = yb - ya, size = std::abs(dx);
    const Acc r = Reciprocal<F>(h);
    const auto over = [r](int64_t n) { return Acc(n) * r + Acc(std::max<int64_t>(n, 0)); };
    // steep ? h : right ? size - 1 : 2h - 1 - size, chosen without a branch: which it is
    // varies from edge to edge with no pattern to predict.
    const int shallow = Select(right, size - 1, 2 * h - 1 - size);
    const int n = Select(size <= h, h, shallow);
    at = Acc(xa) * (Acc(1) << F::kBits) + over(n);
    step = over(2 * int64_t(dx));
    limit = right ? std::max(xa, xb) : std::min(xa, xb);
  }
  Acc At(int y) const { return at + Acc(y - top) * step; }
  int LeftAt(int y) const { return std::max(int(At(y) >> F::kBits), limit); }
  int RightAt(int y) const { return std::min(int(At(y) >> F::kBits), limit); }
};

// The rows firstRow..lastRow of the triangle with corners t, m, b sorted by row (t.y < b.y).
// In every row the left edge's run starts the union of the runs of the edges there and the
// right one's ends it: the left edge runs no further right than the right one, and where two
// edges meet at a corner, or a flat top or bottom joins two corners, each one's run reaches the
// corner. So each part of the triangle is one loop over its rows, its corners' rows included,
// each edge's run held within its columns; the middle corner's row joins the two parts' runs.
template <typename F, typename Paint>
[[gnu::always_inline]] inline void TriangleRows(int tx, int ty, int mx, int my, int bx, int by,
                                                int firstRow, int lastRow, const RowPainter& p,
                                                Paint paint) {
  using S = Side<F>;
  using Acc = typename F::Value;
  // The middle corner left of the edge from top to bottom: that edge bounds the rows' right.
  const bool outerRight = int64_t(mx - tx) * (by - ty) < int64_t(my - ty) * (bx - tx);
  const S outer(tx, ty, bx, by, outerRight);
  // The rows from y to last along the outer edge and `inner`; the first one's run, when given,
  // already cut to the clip window.
  const auto rows = [&](const S& inner, int y, int last, std::optional<Run> first = {}) {
    const S& left = outerRight ? inner : outer;
    const S& right = outerRight ? outer : inner;
    const int lo = std::max(left.limit, p.clipLeft), hi = std::min(right.limit, p.clipRight);
    const Acc a = left.At(y), b = right.At(y);
    const Run run =
        first.value_or(Run{std::max(int(a >> F::kBits), lo), std::min(int(b >> F::kBits), hi)});
    return SpanRows<F::kBits>(run.from, run.to, a, left.step, b, right.step, y, last, lo, hi, p,
                              paint);
  };
  if (ty == my) return rows(S(mx, my, bx, by, !outerRight), firstRow, lastRow);
  const S upper(tx, ty, mx, my, !outerRight);
  if (my == by) return rows(upper, firstRow, lastRow);
  int y = firstRow;
  if (y < my) {
    if (my > lastRow) return rows(upper, y, lastRow);
    rows(upper, y, my - 1);
    y = my;
  }
  const S lower(mx, my, bx, by, !outerRight);
  if (y != my) return rows(lower, y, lastRow);
  // The middle corner's row: the two parts' runs there joined.
  const int from = outerRight ? std::min(upper.LeftAt(y), lower.LeftAt(y)) : outer.LeftAt(y);
  const int to = outerRight ? outer.RightAt(y) : std::max(upper.RightAt(y), lower.RightAt(y));
  rows(lower, y, lastRow, Run{std::max(from, p.clipLeft), std::min(to, p.clipRight)});
}

template <typename Paint>
void TriangleRows(int tx, int ty, int mx, int my, int bx, int by, int firstRow, int lastRow,
                  const RowPainter& p, Paint paint) {
  const int h = by - ty;
  const int size = std::max({std::abs(mx - tx), std::abs(bx - tx), std::abs(bx - mx)});
  if (SmallFixed::Fits(h, size)) {
    TriangleRows<SmallFixed>(tx, ty, mx, my, bx, by, firstRow, lastRow, p, paint);
  } else {
    TriangleRows<LargeFixed>(tx, ty, mx, my, bx, by, firstRow, lastRow, p, paint);
  }
}

// Rows first..last of a line, in its solid colour. The clip window's columns are met once
// for the whole line: a line whose columns all lie inside it is drawn with no test a pixel.
template <typename F>
void LineRows(const FixedEdge<F>& e, int first, int last, const RowPainter& painter) {
  const RowPainter p = painter;
  using Acc = typename F::Value;
  const Acc step = e.step;
  uint8_t* row = p.pixels + std::size_t(first) * std::size_t(p.width);
  // The columns the line may paint, within the window.
  const int left = std::max(e.leftmost, p.clipLeft), right = std::min(e.rightmost, p.clipRight);
  if (left > right) return;
  if (e.steep) {
    // One pixel a row, combined directly as in ApplySpan.
    const uint8_t andMask = uint8_t(p.solid.andMask), xorMask = uint8_t(p.solid.xorMask);
    Acc at = e.FromAt(first);
    if (left == e.leftmost && right == e.rightmost) {
      if (p.replace) {
        // Replace mode: the pixel takes the colour, with no need to read it first.
        for (int y = first; y <= last; ++y, row += p.width, at += step) {
          row[FixedEdge<F>::Whole(at)] = xorMask;
        }
        return;
      }
      for (int y = first; y <= last; ++y, row += p.width, at += step) {
        const int x = FixedEdge<F>::Whole(at);
        row[x] = Combined(row[x], andMask, xorMask);
      }
      return;
    }
    for (int y = first; y <= last; ++y, row += p.width, at += step) {
      const int x = FixedEdge<F>::Whole(at);
      if (x >= left && x <= right) row[x] = Combined(row[x], andMask, xorMask);
    }
    return;
  }
  Acc from = e.FromAt(first), to = e.ToAt(first);
  for (int y = first; y <= last; ++y, row += p.width, from += step, to += step) {
    const int x1 = std::max(FixedEdge<F>::Whole(from), left);
    const int x2 = std::min(FixedEdge<F>::Whole(to), right);
    if (x1 <= x2) PaintSpan<false>(row, p.width, x1, x2, p.solid);
  }
}

}  // namespace

void DrawLine(const Canvas& c, int x1, int y1, int x2, int y2, const Brush& brush) {
  if (y1 == y2) {
    if (!IsSolidReplace(brush)) return FillSpan(c, x1, x2, y1, brush);
    // A solid row in replace mode: runs of eight pixels or more stored without a read.
    if (y1 < c.clip.top || y1 > c.clip.bottom) return;
    const int from = std::max(std::min(x1, x2), c.clip.left);
    const int to = std::min(std::max(x1, x2), c.clip.right);
    if (from > to) return;
    return PaintSpan<false, true>(c.Row(y1), c.width, from, to, {0, brush.colour * kEveryByte});
  }
  if (y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int firstRow = std::max(y1, c.clip.top);
  const int lastRow = std::min(y2, c.clip.bottom);
  if (firstRow > lastRow) return;
  const RowPainter painter(c, {brush.mode, brush.colour, nullptr});
  if (SmallFixed::Fits(y2 - y1, std::abs(x2 - x1))) {
    LineRows(FixedEdge<SmallFixed>(x1, y1, x2, y2), firstRow, lastRow, painter);
  } else {
    LineRows(FixedEdge<LargeFixed>(x1, y1, x2, y2), firstRow, lastRow, painter);
  }
}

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
  // centres inside lie between the outermost edge pixels.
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
  const RowPainter p(c, brush);
  if (t.y == b.y) return p.Paint(t.y, std::min({t.x, m.x, b.x}), std::max({t.x, m.x, b.x}));
  const auto rows = [&](auto paint) {
    TriangleRows(t.x, t.y, m.x, m.y, b.x, b.y, firstRow, lastRow, p, paint);
  };
  // Each kind of brush has its own copy of the loop. No span reaches past the rightmost corner
  // or the clip window, so for most triangles a word from any span's start lies within the row.
  if (p.replace && std::min(std::max({t.x, m.x, b.x}), c.clip.right) + 8 <= c.width) {
    rows([](const RowPainter& q, uint8_t* row, int, int from, int to) {
      PaintSpan<false, true, true>(row, q.width, from, to, q.solid);
    });
  } else if (p.replace) {
    rows([](const RowPainter& q, uint8_t* row, int, int from, int to) {
      PaintSpan<false, true>(row, q.width, from, to, q.solid);
    });
  } else if (p.pattern == nullptr) {
    rows([](const RowPainter& q, uint8_t* row, int, int from, int to) {
      PaintSpan<false>(row, q.width, from, to, q.solid);
    });
  } else {
    rows([](const RowPainter& q, uint8_t* row, int y, int from, int to) {
      PaintSpan(row, q.width, from, to, ThroughPattern(q.solid, (*q.pattern)[y & 7]));
    });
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
