#include "toolkit/scroll_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/main_edition.h"
#include "tests/support/test_pc.h"
#include "toolkit/colours_fonts.h"

namespace {

using namespace kernel_main;

// The trough of every case: 52 pixels high.
constexpr int16_t kX1 = 100, kY1 = 50, kX2 = 110, kY2 = 101;
// Fills the screen before the bar is drawn, a colour the scheme does not use.
constexpr uint8_t kUntouched = 4;

// The colour display's scheme: trough 3, thumb 15, thumb frame 0.
void StartGraphics() {
  StartBinding();
  SetUpColours();
  EnterGraphics();
  FillRect(0, 0, MaxX(), MaxY(), kUntouched);
}

bool TroughBit(int x, int y) {
  return (TroughPattern[y % 8] >> (7 - x % 8)) & 1;
}

// What each row of the trough must show: the thumb's frame, its fill between the frame's
// sides, the patterned trough (on a clean window colour, whatever lay there before), or what
// lay there before.
enum class Row { Frame, Fill, Pattern, Untouched };

Row RowAt(int y, int thumbTop, int thumbLength, bool wholePattern) {
  if (wholePattern) return Row::Pattern;
  if (thumbLength < 0) return Row::Untouched;
  const int last = thumbTop + thumbLength - 1;
  if (y == thumbTop || y == last) return Row::Frame;
  if (y > thumbTop && y < last) return Row::Fill;
  return Row::Pattern;
}

// Compares the trough (and one pixel around it, which must stay untouched) with the rows
// expected; returns the first difference, or "".
std::string CheckTrough(const support::TestPc& pc, int thumbTop, int thumbLength,
                        bool wholePattern) {
  for (int y = kY1 - 1; y <= kY2 + 1; ++y) {
    for (int x = kX1 - 1; x <= kX2 + 1; ++x) {
      uint8_t want = kUntouched;
      if (y >= kY1 && y <= kY2 && x >= kX1 && x <= kX2) {
        switch (RowAt(y, thumbTop, thumbLength, wholePattern)) {
          case Row::Frame:
            want = 0;
            break;
          case Row::Fill:
            want = (x == kX1 || x == kX2) ? 0 : 15;
            break;
          case Row::Pattern:
            want = TroughBit(x, y) ? 3 : 15;  // the pattern on the window's colour
            break;
          case Row::Untouched:
            break;
        }
      }
      if (pc.Pixel(x, y) != want) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
               std::to_string(pc.Pixel(x, y)) + ", wanted " + std::to_string(want);
      }
    }
  }
  return "";
}

TEST(ScrollBar, RoundsHalvesAwayFromZero) {
  const struct {
    double value;
    int16_t rounded;
  } rows[] = {{21.67, 22}, {2.5, 3}, {2.48, 2}, {6.5, 7}, {-2.5, -3}, {0.49, 0}, {30.0, 30}};
  for (const auto& r : rows) EXPECT_EQ(RoundHalfAway(r.value), r.rounded) << r.value;
}

TEST(ScrollBar, ThumbLengthAndPlace) {
  const struct {
    int16_t y2, first, visible, positions, total;
    int16_t len, pos;
  } rows[] = {
      {101, 1, 5, 8, 12, 22, 0},        // 52 * 5 / 12 = 21.67
      {101, 8, 5, 8, 12, 22, 30},       // the last position puts the thumb at the bottom
      {101, 4, 5, 8, 12, 22, 13},       // 30 * 3 / 7 = 12.86
      {101, 1, 5, 96, 100, 3, 0},       // 2.6
      {101, 1, 5, 101, 105, 2, 0},      // 2.48
      {101, 1, 1, 8, 8, 7, 0},          // 6.5 rounds up
      {101, 2, 4, 5, 8, 26, 7},         // 26 * 1 / 4 = 6.5 rounds up
      {101, 1, 104, 2, 105, 52, 0},     // 51.5: the thumb fills the trough
      {249, 1, 200, 101, 300, -85, 0},  // 200 * 200 wraps around in 16 bits
  };
  for (const auto& r : rows) {
    SCOPED_TRACE("first " + std::to_string(r.first) + " visible " + std::to_string(r.visible) +
                 " total " + std::to_string(r.total));
    EXPECT_EQ(ScrollThumbLength(kY1, r.y2, r.visible, r.total), r.len);
    if (r.len > 0) {
      EXPECT_EQ(ScrollThumbPlace(kY1, r.y2, r.first, r.visible, r.positions, r.total), r.pos);
    }
  }
}

TEST(ScrollBar, DrawsThumbAndTrough) {
  const struct {
    const char* what;
    int16_t first, visible, positions, total;
    int thumbTop, thumbLength;  // thumbLength -1: nothing drawn
    bool wholePattern;
  } rows[] = {
      {"first at the top, nothing patterned above", 1, 5, 8, 12, kY1, 22, false},
      {"last at the bottom, nothing patterned below", 8, 5, 8, 12, kY1 + 30, 22, false},
      {"between", 4, 5, 8, 12, kY1 + 13, 22, false},
      {"shortest thumb drawn", 1, 5, 96, 100, kY1, 3, false},
      {"shortest thumb drawn, at the bottom", 96, 5, 96, 100, kY1 + 49, 3, false},
      {"thumb too short: nothing drawn", 1, 5, 101, 105, 0, -1, false},
      {"everything visible", 1, 5, 1, 5, 0, 0, true},
      {"fewer than visible", 1, 5, 1, 3, 0, 0, true},
      {"thumb as long as the trough", 1, 104, 2, 105, kY1, 52, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    support::TestPc pc(3);
    ASSERT_EQ(pc.machine->Run([&] {
      StartGraphics();
      DrawScrollBar(kX1, kY1, kX2, kY2, r.first, r.visible, r.positions, r.total);
    }),
              0);
    EXPECT_EQ(CheckTrough(pc, r.thumbTop, r.thumbLength, r.wholePattern), "");
  }
}

TEST(ScrollBar, DrawsOnTheTwoColourDisplays) {
  support::TestPc pc(1);
  ASSERT_EQ(pc.machine->Run([] {
    StartBinding();
    SetUpColours();
    EnterGraphics();
    FillRect(0, 0, MaxX(), MaxY(), 0);
    DrawScrollBar(kX1, kY1, kX2, kY2, 1, 5, 8, 12);
  }),
            0);
  // Thumb fill 1 inside a frame of 0; the trough's pattern is 1 on the window's 1.
  EXPECT_EQ(pc.Count(kX1 + 1, kY1 + 1, kX2 - 1, kY1 + 20, 1), 9 * 20);
  EXPECT_EQ(pc.Count(kX1, kY1, kX2, kY1, 0), 11);
  EXPECT_EQ(pc.Count(kX1, kY1 + 21, kX2, kY1 + 21, 0), 11);
  EXPECT_EQ(pc.Count(kX1, kY1 + 22, kX2, kY2, 1), 11 * 30);
}

struct DragResult {
  bool dragged = false;
  int16_t first = 0;
  int visibilityBefore = 0, visibilityAfter = 0;
};

// Draws the bar at `first`, waits for the script's press, then drags; the script's later
// commands move the pointer and release the button.
DragResult Drag(support::TestPc& pc, int16_t first, int16_t visible, int16_t positions,
                int16_t total) {
  DragResult d;
  d.first = first;
  EXPECT_EQ(pc.machine->Run([&] {
    StartGraphics();
    MousePresent = MouseReset();
    ShowMouse();
    DrawScrollBar(kX1, kY1, kX2, kY2, first, visible, positions, total);
    int16_t x = 0, y = 0, buttons = 0;
    while (buttons == 0) GetMouse(x, y, buttons);
    d.visibilityBefore = pc.machine->mouse.visibility();
    d.dragged = DragScrollThumb(x, y, kX1, kY1, kX2, kY2, d.first, visible, positions, total);
    d.visibilityAfter = pc.machine->mouse.visibility();
  }),
            0);
  return d;
}

TEST(ScrollBar, DragFollowsThePointerInsideTheTrough) {
  // Visible 5 of 12: thumb 22 pixels, 30 free, positions 1..8. The press is 10 pixels below the
  // thumb's top.
  const struct {
    const char* what;
    int16_t first;
    int pressY;
    const char* moves;
    int16_t newFirst;
    int thumbTop;
  } rows[] = {
      {"released in place", 1, kY1 + 10, "", 1, kY1},
      {"released in place at the bottom", 8, kY1 + 40, "", 8, kY1 + 30},
      {"above the trough", 1, kY1 + 10, "move 105 20\n", 1, kY1},
      {"from the bottom to far above the trough", 8, kY1 + 40, "move 105 0\n", 1, kY1},
      {"below the trough", 1, kY1 + 10, "move 105 200\n", 8, kY1 + 30},
      {"down by 13", 1, kY1 + 10, "move 105 73\n", 4, kY1 + 13},
      {"down and back up", 1, kY1 + 10, "move 105 90\nmove 105 61\n", 1, kY1 + 1},
      {"sideways only: x does not matter", 1, kY1 + 10, "move 300 60\n", 1, kY1},
      {"sideways and down by 20", 1, kY1 + 10, "move 0 80\n", 6, kY1 + 20},
      {"grabbed at its last line", 1, kY1 + 21, "move 105 84\n", 4, kY1 + 13},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    support::TestPc pc(
        3, "move 105 " + std::to_string(r.pressY) + "\npress left\n" + r.moves + "release left\n");
    const DragResult d = Drag(pc, r.first, 5, 8, 12);
    EXPECT_TRUE(d.dragged);
    EXPECT_EQ(d.first, r.newFirst);
    EXPECT_EQ(d.visibilityAfter, d.visibilityBefore);
    EXPECT_EQ(CheckTrough(pc, r.thumbTop, 22, false), "");
  }
}

TEST(ScrollBar, PressesThatDoNotDrag) {
  const struct {
    const char* what;
    int16_t visible, positions, total;
    int pressX, pressY;
  } rows[] = {
      {"on the trough below the thumb", 5, 8, 12, 105, kY1 + 40},
      {"just below the thumb", 5, 8, 12, 105, kY1 + 22},
      {"left of the thumb", 5, 8, 12, kX1 - 1, kY1 + 5},
      {"right of the thumb", 5, 8, 12, kX2 + 1, kY1 + 5},
      {"everything visible", 5, 1, 5, 105, kY1 + 5},
      {"thumb too short to draw", 5, 101, 105, 105, kY1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    support::TestPc pc(3, "move " + std::to_string(r.pressX) + " " + std::to_string(r.pressY) +
                              "\npress left\nmove 105 200\nrelease left\n");
    const DragResult d = Drag(pc, 1, r.visible, r.positions, r.total);
    EXPECT_FALSE(d.dragged);
    EXPECT_EQ(d.first, 1);
  }
}

TEST(ScrollBar, ThumbFillingTheTroughKeepsTheFirstPosition) {
  // 52 * 104 / 105 = 51.5 rounds to 52: no free pixel, two positions.
  for (const int16_t first : {int16_t{1}, int16_t{2}}) {
    support::TestPc pc(3, "move 105 60\npress left\nmove 105 200\nmove 105 0\nrelease left\n");
    const DragResult d = Drag(pc, first, 104, 2, 105);
    EXPECT_TRUE(d.dragged);
    EXPECT_EQ(d.first, first);
    EXPECT_EQ(CheckTrough(pc, kY1, 52, false), "");
  }
}

}  // namespace
