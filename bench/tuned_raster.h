// The reference the perspective picture is held to: a scan-line rasterizer tuned the ordinary
// way, drawing the recorded calls of a picture on a page of its own. Edges in 16.16 fixed
// point with the rows outside the clip window skipped before the loop (no test of a row's y
// inside it), spans of solid colour stored a word (8 pixels) at a time, Bresenham lines that
// test the clip window only when their box crosses it. It draws what the picture needs:
// solid triangles, lines and rectangles in replace mode.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "machine/gfx/service.h"
#include "machine/kernel_functions.h"

namespace bench {

struct TunedRaster {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;

  TunedRaster(int w, int h) : pixels(std::size_t(w) * std::size_t(h)), width(w), height(h) {
    SetClip(0, 0, w - 1, h - 1);
  }

  void SetClip(int x1, int y1, int x2, int y2) {
    clipLeft = std::max(std::min(x1, x2), 0);
    clipTop = std::max(std::min(y1, y2), 0);
    clipRight = std::min(std::max(x1, x2), width - 1);
    clipBottom = std::min(std::max(y1, y2), height - 1);
  }

  uint8_t* Row(int y) { return pixels.data() + std::size_t(y) * std::size_t(width); }

  // Pixels [x1, x2] of a row, already clipped, x1 <= x2: whole words, the last one ending at
  // x2; below eight pixels two overlapping stores of the largest size that fits.
  static void Fill(uint8_t* row, int x1, int x2, uint64_t colour) {
    const int n = x2 - x1 + 1;
    uint8_t* p = row + x1;
    if (n >= 8) {
      for (uint8_t* end = row + x2 - 7; p < end; p += 8) std::memcpy(p, &colour, 8);
      std::memcpy(row + x2 - 7, &colour, 8);
    } else if (n >= 4) {
      std::memcpy(p, &colour, 4);
      std::memcpy(p + n - 4, &colour, 4);
    } else if (n >= 2) {
      std::memcpy(p, &colour, 2);
      std::memcpy(p + n - 2, &colour, 2);
    } else {
      *p = uint8_t(colour);
    }
  }

  void Span(int y, int x1, int x2, uint64_t colour) {
    if (y < clipTop || y > clipBottom) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, clipLeft);
    x2 = std::min(x2, clipRight);
    if (x1 <= x2) Fill(Row(y), x1, x2, colour);
  }

  void Rect(int x1, int y1, int x2, int y2, uint64_t colour) {
    const int top = std::max(std::min(y1, y2), clipTop);
    const int bottom = std::min(std::max(y1, y2), clipBottom);
    const int left = std::max(std::min(x1, x2), clipLeft);
    const int right = std::min(std::max(x1, x2), clipRight);
    if (left > right) return;
    for (int y = top; y <= bottom; ++y) Fill(Row(y), left, right, colour);
  }

  // Rows first..last (inside the clip window) between the left edge at a and the right one at
  // b (16.16) in row `first`, each moved on by its step every row.
  void Rows(int first, int last, int64_t a, int64_t aStep, int64_t b, int64_t bStep,
            uint64_t colour) {
    uint8_t* row = Row(first);
    for (int y = first; y <= last; ++y, row += width, a += aStep, b += bStep) {
      int x1 = int(a >> 16), x2 = int(b >> 16);
      x1 = std::max(x1, clipLeft);
      x2 = std::min(x2, clipRight);
      if (x1 <= x2) Fill(row, x1, x2, colour);
    }
  }

  void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint64_t colour) {
    if (y1 < y0) std::swap(x0, x1), std::swap(y0, y1);
    if (y2 < y1) std::swap(x1, x2), std::swap(y1, y2);
    if (y1 < y0) std::swap(x0, x1), std::swap(y0, y1);
    if (y0 == y2) return Span(y0, std::min({x0, x1, x2}), std::max({x0, x1, x2}), colour);
    const int first = std::max(y0, clipTop), last = std::min(y2, clipBottom);
    if (first > last) return;
    const auto slope = [](int xa, int ya, int xb, int yb) {
      return yb == ya ? int64_t(0) : (int64_t(xb - xa) * 65536) / (yb - ya);
    };
    const auto at = [](int xa, int ya, int64_t step, int y) {
      return int64_t(xa) * 65536 + 32768 + step * (y - ya);
    };
    const int64_t longStep = slope(x0, y0, x2, y2);
    // The long edge bounds the rows' left when the middle corner lies right of it.
    const bool longLeft = int64_t(x1 - x0) * (y2 - y0) > int64_t(y1 - y0) * (x2 - x0);
    const auto rows = [&](int from, int to, int64_t longX, int64_t shortX, int64_t shortStep) {
      if (longLeft) return Rows(from, to, longX, longStep, shortX, shortStep, colour);
      Rows(from, to, shortX, shortStep, longX, longStep, colour);
    };
    // The upper part, rows y0..y1 - 1, then the lower part, rows y1..y2.
    const int upperLast = std::min(y1 - 1, last);
    if (first <= upperLast) {
      const int64_t shortStep = slope(x0, y0, x1, y1);
      rows(first, upperLast, at(x0, y0, longStep, first), at(x0, y0, shortStep, first), shortStep);
    }
    const int lowerFirst = std::max(y1, first);
    if (lowerFirst <= last) {
      const int64_t shortStep = slope(x1, y1, x2, y2);
      rows(lowerFirst, last, at(x0, y0, longStep, lowerFirst), at(x1, y1, shortStep, lowerFirst),
           shortStep);
    }
  }

  void Line(int x0, int y0, int x1, int y1, uint8_t colour) {
    const int left = std::min(x0, x1), right = std::max(x0, x1);
    const int top = std::min(y0, y1), bottom = std::max(y0, y1);
    if (right < clipLeft || left > clipRight || bottom < clipTop || top > clipBottom) return;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int rowStep = y0 < y1 ? width : -width;
    uint8_t* p = Row(y0) + x0;
    int error = dx + dy;
    if (left >= clipLeft && right <= clipRight && top >= clipTop && bottom <= clipBottom) {
      // The whole line is inside: no test per pixel.
      for (int n = std::max(dx, -dy);; --n) {
        *p = colour;
        if (n == 0) return;
        const int twice = 2 * error;
        if (twice >= dy) error += dy, p += sx;
        if (twice <= dx) error += dx, p += rowStep;
      }
    }
    const int sy = y0 < y1 ? 1 : -1;
    for (;;) {
      if (x0 >= clipLeft && x0 <= clipRight && y0 >= clipTop && y0 <= clipBottom) *p = colour;
      if (x0 == x1 && y0 == y1) return;
      const int twice = 2 * error;
      if (twice >= dy) error += dy, x0 += sx, p += sx;
      if (twice <= dx) error += dx, y0 += sy, p += rowStep;
    }
  }

  // The calls' registers as the service reads them: 16-bit signed coordinates, colours masked
  // to the display's sixteen.
  void Replay(const std::vector<pc::gfx::Call>& calls) {
    using namespace kernel_functions::main_numbering;
    const auto s = [](uint16_t v) { return int(int16_t(v)); };
    const auto colour = [](uint16_t v) { return uint8_t(v & 15); };
    const auto word = [&](uint16_t v) { return colour(v) * 0x0101010101010101ull; };
    for (const pc::gfx::Call& c : calls) {
      const dos::Registers& r = c.regs;
      switch (c.function) {
        case kDrawLine:
          Line(s(r.bx), s(r.cx), s(r.dx), s(r.si), colour(r.di));
          break;
        case kFillRect:
          Rect(s(r.bx), s(r.cx), s(r.dx), s(r.si), word(r.di));
          break;
        case kFillTriangle:
          Triangle(s(r.bx), s(r.cx), s(r.dx), s(r.si), s(r.di), s(r.es), word(r.ds));
          break;
        case kSetClip:
          SetClip(s(r.bx), s(r.cx), s(r.dx), s(r.si));
          break;
        default:
          break;  // nothing else of the picture draws
      }
    }
  }
};

}  // namespace bench
