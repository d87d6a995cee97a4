/*
 * Compares what a window shows with a picture of colour numbers by sampling one output pixel per
 * screen pixel, so the window may have another size than the display. DifferencesWithin repeats
 * that comparison until it succeeds or time runs out, reading the geometry anew each round so that
 * a resized window is still measured rightly. RootPoint applies the same centre rule to find where
 * to aim the X pointer.
 */
#include "tests/frontend/window_compare.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace test {

namespace {

// The arrow's box, with a pixel to spare for the scaling's rounding.
constexpr int kPointerW = 12, kPointerH = 16;

}  // namespace

int Differences(const Screenshot& shot, const pc::Rect& picture, const pc::gfx::DisplayInfo& d,
                const support::Picture& expected, std::optional<std::pair<int, int>> pointer,
                std::string& first) {
  if (expected.width != d.width || expected.height != d.height) {
    first = "the expected picture is " + std::to_string(expected.width) + " x " +
            std::to_string(expected.height);
    return -1;
  }
  int bad = 0;
  for (int y = 0; y < d.height; ++y) {
    // The half aims at the middle of the row: 480 output rows for 350 screen rows put y = 0 at 0.5
    // * 480 / 350 = 0 and y = 349 at 479, still inside the picture.
    const int wy = picture.y + int((y + 0.5) * picture.h / d.height);
    for (int x = 0; x < d.width; ++x) {
      if (pointer && x >= pointer->first - 1 && x <= pointer->first + kPointerW &&
          y >= pointer->second - 1 && y <= pointer->second + kPointerH) {
        continue;
      }
      const int wx = picture.x + int((x + 0.5) * picture.w / d.width);
      const uint32_t want = pc::gfx::PaletteRgb(d, expected.At(x, y));
      // The bounds come first, so At is not asked for a pixel beyond the screenshot; such a pixel
      // counts as different.
      if (wx >= shot.width || wy >= shot.height || shot.At(wx, wy) != want) {
        if (bad++ == 0) {
          char what[96];
          std::snprintf(what, sizeof what, "pixel (%d, %d): %06X, expected %06X", x, y,
                        wx < shot.width && wy < shot.height ? shot.At(wx, wy) : 0u, want);
          first = what;
        }
      }
    }
  }
  return bad;
}

int DifferencesWithin(XSession& x, Window w, const pc::gfx::DisplayInfo& d,
                      const support::Picture& expected, std::optional<std::pair<int, int>> pointer,
                      std::string& first, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int bad = -1;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    if (x.Geometry(w, wx, wy, ww, wh)) {
      const Screenshot shot = x.Shoot(w);
      if (shot.width > 0) {
        bad = Differences(shot, pc::PictureRect({ww, wh}), d, expected, pointer, first);
      }
    }
    // The clock is read after the comparison, so even a timeout of 0 compares once. `first` is not
    // cleared between rounds and may describe an earlier one when the result is 0.
    if (bad == 0 || std::chrono::steady_clock::now() > end) return bad;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool RootPoint(XSession& x, Window w, const pc::gfx::DisplayInfo& d, int sx, int sy, int& rx,
               int& ry) {
  int wx = 0, wy = 0, ww = 0, wh = 0;
  if (!x.Geometry(w, wx, wy, ww, wh)) return false;
  const pc::Rect r = pc::PictureRect({ww, wh});
  rx = wx + r.x + int((sx + 0.5) * r.w / d.width);
  ry = wy + r.y + int((sy + 0.5) * r.h / d.height);
  return true;
}

}  // namespace test
