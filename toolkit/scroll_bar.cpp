#include "toolkit/scroll_bar.h"

#include <cmath>

#include "kernel/main_edition.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/point_in_rect.h"

using namespace kernel_main;

namespace {

// The kernel takes a pattern by address, so the checkerboard needs a copy in PC memory.
void SelectTroughPattern() {
  SetFillPattern(StaticCopy(TroughPattern));
}

// The pattern paints only its set bits, so the trough is cleared to the window's colour first:
// a thumb that moves leaves none of its old pixels between the pattern's dots.
void PatternTrough(int16_t x1, int16_t top, int16_t x2, int16_t bottom) {
  FillRect(x1, top, x2, bottom, WindowColour);
  SelectTroughPattern();
  PatternRect(x1, top, x2, bottom, ScrollTroughColour);
}

// The thumb at `pos` with the trough patterned above and below it.
void DrawThumb(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t pos, int16_t len) {
  const int16_t top = int16_t(y1 + pos);
  const int16_t last = int16_t(top + len - 1);
  FillRect(int16_t(x1 + 1), int16_t(top + 1), int16_t(x2 - 1), int16_t(last - 1),
           ScrollThumbColour);
  FrameRect(x1, top, x2, last, ScrollThumbFrameColour);
  if (pos != 0) PatternTrough(x1, y1, x2, int16_t(top - 1));
  if (last != y2) PatternTrough(x1, int16_t(last + 1), x2, y2);
}

int16_t Track(int16_t y1, int16_t y2) {
  return int16_t(y2 - y1 + 1);
}

}  // namespace

int16_t RoundHalfAway(double value) {
  return int16_t(std::round(value));
}

int16_t ScrollThumbLength(int16_t y1, int16_t y2, int16_t visible, int16_t total) {
  const int16_t product = int16_t(Track(y1, y2) * visible);
  return RoundHalfAway(double(product) / double(total));
}

int16_t ScrollThumbPlace(int16_t y1, int16_t y2, int16_t first, int16_t visible, int16_t positions,
                         int16_t total) {
  // A single first position leaves the thumb nowhere to go but the top.
  if (positions <= 1) return 0;
  const int16_t room = int16_t(Track(y1, y2) - ScrollThumbLength(y1, y2, visible, total));
  const int16_t product = int16_t(room * (first - 1));
  return RoundHalfAway(double(product) / double(positions - 1));
}

void DrawScrollBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t first, int16_t visible,
                   int16_t positions, int16_t total) {
  if (total <= visible) {
    PatternTrough(x1, y1, x2, y2);
    return;
  }
  const int16_t len = ScrollThumbLength(y1, y2, visible, total);
  if (len < 3) return;
  DrawThumb(x1, y1, x2, y2, ScrollThumbPlace(y1, y2, first, visible, positions, total), len);
}

bool DragScrollThumb(int16_t mouseX, int16_t mouseY, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                     int16_t& first, int16_t visible, int16_t positions, int16_t total) {
  if (total <= visible) return false;
  const int16_t len = ScrollThumbLength(y1, y2, visible, total);
  if (len < 3) return false;
  int16_t pos = ScrollThumbPlace(y1, y2, first, visible, positions, total);
  if (!PointInRect(mouseX, mouseY, x1, int16_t(y1 + pos), x2, int16_t(y1 + pos + len - 1))) {
    return false;
  }

  const int16_t grab = int16_t(mouseY - (y1 + pos));
  const int16_t lowest = int16_t(y2 - len + 1);
  int16_t t = int16_t(mouseY - grab);
  int16_t last = t;
  int16_t x = mouseX, y = mouseY, buttons = 0;
  do {
    if (t < y1) {
      t = y1;
    } else if (t > lowest) {
      t = lowest;
    }
    pos = int16_t(t - y1);
    if (t != last) {
      HideMouse();
      DrawThumb(x1, y1, x2, y2, pos, len);
      ShowMouse();
    }
    last = t;
    GetMouse(x, y, buttons);
    t = int16_t(y - grab);
  } while (buttons != 0);

  const int16_t room = int16_t(Track(y1, y2) - len);
  // A thumb as long as the trough has no place to tell positions apart.
  if (room == 0) return true;
  first = RoundHalfAway(double(pos) / double(room) * double(positions - 1) + 1.0);
  return true;
}
