// The software raster: spans, lines, rectangles, triangles and rounded outlines on one page of
// colour indices, clipped to a window and combined with the pixels beneath in a write mode.
//
// Every write is dst = (dst & and) ^ xor. With source colour s: replace is and 0, xor s;
// exclusive-or is and ~0, xor s; or is and ~s, xor s. A clear fill-pattern bit is and ~0,
// xor 0 (the pixel stays). One formula, one inner loop, whatever the mode.
#pragma once

#include <array>
#include <cstdint>

namespace pc::gfx {

enum WriteMode : int { kModeOr = 1, kModeXor = 2, kModeReplace = 3 };

inline bool ValidWriteMode(int mode) {
  return mode >= kModeOr && mode <= kModeReplace;
}

// The `and` mask that combines source colour `s` with the pixel beneath in `mode`.
inline uint8_t AndFor(int mode, uint8_t s) {
  return mode == kModeReplace ? 0 : mode == kModeXor ? 0xFF : uint8_t(~s);
}
inline uint64_t AndFor64(int mode, uint64_t s) {
  return mode == kModeReplace ? 0 : mode == kModeXor ? ~uint64_t(0) : ~s;
}

// The one write formula, for one pixel and for eight pixels in a word (byte k is pixel k).
inline uint8_t Combined(uint8_t dst, uint8_t andMask, uint8_t xorMask) {
  return uint8_t((dst & andMask) ^ xorMask);
}
inline uint64_t Combined64(uint64_t dst, uint64_t andMask, uint64_t xorMask) {
  return (dst & andMask) ^ xorMask;
}

// Rectangle with both corners included; left <= right and top <= bottom when not empty.
struct Rect {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return left > right || top > bottom; }
};

// Two corners in any order, both included.
Rect Normalised(int x1, int y1, int x2, int y2);
Rect Intersect(const Rect& a, const Rect& b);

// One page as the raster sees it: the pixels, and the window all drawing is clipped to (which
// lies within the page).
struct Canvas {
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  Rect clip;
  uint8_t* Row(int y) const { return pixels + std::size_t(y) * std::size_t(width); }
};

// What a shape is painted with: a colour in a write mode, through the fill pattern or solid.
struct Brush {
  int mode = kModeReplace;
  uint8_t colour = 0;
  const std::array<uint8_t, 8>* pattern = nullptr;  // null: solid
};

// Every pixel the brush paints takes its colour, whatever lay beneath.
inline bool IsSolidReplace(const Brush& brush) {
  return brush.pattern == nullptr && brush.mode == kModeReplace;
}

// The masks of one row, for the eight pixel positions x mod 8 (byte k of each word is x = 8n + k).
struct RowInk {
  uint64_t andMask = 0;
  uint64_t xorMask = 0;
};
RowInk InkForRow(const Brush& brush, int y);

// The inner loop: pixels [x1, x2] of a row `width` pixels long (already clipped) combined with
// the row's ink.
void ApplySpan(uint8_t* row, int width, int x1, int x2, const RowInk& ink);

void FillSpan(const Canvas& c, int x1, int x2, int y, const Brush& brush);  // x1, x2 any order
void PlotPixel(const Canvas& c, int x, int y, const Brush& brush);
// Both end points included; the same pixels from A to B as from B to A.
void DrawLine(const Canvas& c, int x1, int y1, int x2, int y2, const Brush& brush);
void FillRect(const Canvas& c, int x1, int y1, int x2, int y2, const Brush& brush);
// Top and bottom rows whole, the sides without the corners: every pixel once.
void FrameRect(const Canvas& c, int x1, int y1, int x2, int y2, const Brush& brush);
// Quarter circles of radius `corner` (clamped to half the smaller side) joined by straight
// sides; each pixel once.
void FrameRoundRect(const Canvas& c, int x1, int y1, int x2, int y2, int corner,
                    const Brush& brush);
// The triangle with its edges; one span per row, so no pixel is painted twice, and two
// triangles sharing an edge leave no gap between them.
void FillTriangle(const Canvas& c, int x1, int y1, int x2, int y2, int x3, int y3,
                  const Brush& brush);
// The rectangle's contents (within the clip window) moved by `distance` rows, down when
// positive, up when negative; the strip left free is filled with `fill` in `fillMode`.
void ScrollRect(const Canvas& c, int x1, int y1, int x2, int y2, int distance, const Brush& fill);

}  // namespace pc::gfx
