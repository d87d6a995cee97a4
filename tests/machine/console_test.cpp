// The console, the front ends' port: queued input reaches a program that polls the mouse as
// the programs do, with one button rule for every front end.
#include "machine/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/window_input.h"
#include "machine/machine.h"

namespace {

// What a program that reads the mouse once per loop (function 3) saw change.
struct MouseState {
  uint16_t buttons = 0;
  int x = 0, y = 0;
  bool operator==(const MouseState&) const = default;
  friend std::ostream& operator<<(std::ostream& o, const MouseState& s) {
    return o << "buttons " << s.buttons << " at (" << s.x << ", " << s.y << ")";
  }
};

std::vector<MouseState> PollMouse(int loops) {
  std::vector<MouseState> seen;
  for (int i = 0; i < loops; ++i) {
    dos::Registers r;
    r.ax = 3;
    dos::Intr(0x33, r);
    const MouseState now{r.bx, r.cx, r.dx};
    if (seen.empty() || !(seen.back() == now)) seen.push_back(now);
  }
  return seen;
}

// Presses of the left button since the last ask, and where the last one was (function 5).
MouseState LeftPresses() {
  dos::Registers r;
  r.ax = 5;
  r.bx = 0;
  dos::Intr(0x33, r);
  return {r.bx, r.cx, r.dx};
}

SDL_Event ButtonEvent(uint32_t type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// A 640 x 480 window shows display 3 whole: window position (100, 240) is screen pixel
// (100, 175).
constexpr pc::WindowView kView{{640, 480}, {640, 480}};

TEST(ConsoleButtons, APressAndAReleaseQueuedAtOneInstantAreBothSeen) {
  const struct {
    const char* name;
    int clicks;
    std::function<void(pc::Console&, pc::WindowInput&)> queue;
  } rows[] = {
      {"the console, one click", 1,
       [](pc::Console& c, pc::WindowInput&) {
         c.QueueMove(100, 175);
         c.QueueButtons(1);
         c.QueueButtons(0);
       }},
      {"the console, a double click", 2,
       [](pc::Console& c, pc::WindowInput&) {
         c.QueueMove(100, 175);
         for (const int b : {1, 0, 1, 0}) c.QueueButtons(uint16_t(b));
       }},
      // The window front end's events, as SDL hands them over in one batch.
      {"window events, one click", 1,
       [](pc::Console& c, pc::WindowInput& in) {
         for (uint32_t t : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
           pc::TakeEvent(in, c, ButtonEvent(t, 100, 240), &kView);
       }},
      {"window events, a double click", 2,
       [](pc::Console& c, pc::WindowInput& in) {
         for (uint32_t t :
              {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
           pc::TakeEvent(in, c, ButtonEvent(t, 100, 240), &kView);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
    pc::WindowInput in;
    row.queue(m.console(), in);
    std::vector<MouseState> expected;
    for (int i = 0; i < row.clicks; ++i) {
      expected.push_back({1, 100, 175});
      expected.push_back({0, 100, 175});
    }
    EXPECT_EQ(PollMouse(10), expected);
    m.console().QueueMove(0, 0);  // nothing left behind the clicks: the move comes at once
    EXPECT_EQ(PollMouse(1).back(), (MouseState{0, 0, 0}));
    EXPECT_EQ(LeftPresses(), (MouseState{uint16_t(row.clicks), 100, 175}));
  }
}

TEST(ConsoleButtons, EachChangeIsSeenWhereItHappenedAndKeysNeverWait) {
  pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
  pc::Console& c = m.console();
  c.QueueMove(10, 10);
  c.QueueButtons(1);
  c.QueueMove(300, 200);  // a drag: the program sees the press before the pointer moves on
  c.QueueButtons(0);
  c.QueueKey({'a', 0x1E});
  // A program that reads only the keyboard gets the key although the release is still held.
  ASSERT_TRUE(dos::KeyPressed());
  EXPECT_EQ(dos::ReadKey(), 'a');
  EXPECT_EQ(c.Buttons(), 1);
  EXPECT_TRUE(c.InputQueued());
  EXPECT_EQ(PollMouse(5), (std::vector<MouseState>{{1, 10, 10}, {0, 300, 200}}));
  EXPECT_FALSE(c.InputQueued());
}

TEST(ConsoleButtons, WithoutAMouseDriverNothingOfTheMouseIsQueued) {
  pc::Settings s;
  s.mousePresent = false;
  pc::Machine m(s, {"test", pc::gfx::Numbering::Main}, {"test"});
  pc::Console& c = m.console();
  for (int i = 0; i < 1000; ++i) {
    c.QueueMove(i, i);
    c.QueueButtons(uint16_t(i & 1));
  }
  EXPECT_FALSE(c.InputQueued());
  c.QueueKey({13, 0x1C});
  EXPECT_TRUE(dos::KeyPressed());
  EXPECT_EQ(dos::ReadKey(), 13);
}

}  // namespace
