// Where the picture lies in the window: every display is shown at 4:3, letterboxed, and window
// positions map back to screen pixels.
#pragma once

#include "machine/gfx/display.h"

namespace pc {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};

// The largest 4:3 rectangle centred in an output of `out` pixels.
Rect PictureRect(Size out);

// The screen pixel under output position (px, py), clamped to the screen.
void ScreenPixel(const Rect& picture, const gfx::DisplayInfo& d, double px, double py, int& x,
                 int& y);

// True when output position (px, py) lies on the picture.
bool OnPicture(const Rect& picture, double px, double py);

// The output rectangle that screen pixels [x, x + w) x [y, y + h) cover.
Rect OutputArea(const Rect& picture, const gfx::DisplayInfo& d, int x, int y, int w, int h);

// The first window size: the display's width by three quarters of it, times `scale`; with scale 0
// the largest whole multiple that fits `desktop` (or a fraction of one on a small desktop).
Size InitialWindowSize(const gfx::DisplayInfo& d, double scale, Size desktop);

}  // namespace pc
