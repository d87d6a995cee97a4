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

MouseState ReadMouse() {
  dos::Registers r;
  r.ax = 3;
  dos::Intr(0x33, r);
  return {r.bx, r.cx, r.dx};
}

// A loop that reads the mouse and waits `loopMs` (0: a pass without delays).
std::vector<MouseState> PollMouse(int loops, uint16_t loopMs = 1) {
  std::vector<MouseState> seen;
  for (int i = 0; i < loops; ++i) {
    const MouseState now = ReadMouse();
    if (seen.empty() || !(seen.back() == now)) seen.push_back(now);
    if (loopMs > 0) dos::Delay(loopMs);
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
    EXPECT_EQ(PollMouse(100), expected);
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
  EXPECT_EQ(PollMouse(30), (std::vector<MouseState>{{1, 10, 10}, {0, 300, 200}}));
  EXPECT_FALSE(c.InputQueued());
}

// A pass as the menu bar makes it: one read finds the press, then one read for each title, and
// a press found is tracked until its release. Every click queued at once, however many, is
// seen by every read of its pass, held for 20 ms of machine time, and so is each release.
TEST(ConsoleButtons, EveryClickIsHeldThroughAWholePassAndFor20Ms) {
  for (const int clicks : {1, 2, 10}) {
    SCOPED_TRACE(std::to_string(clicks) + " clicks");
    pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
    pc::Console& c = m.console();
    c.QueueMove(100, 175);
    for (int i = 0; i < clicks; ++i) {
      c.QueueButtons(1);
      c.QueueButtons(0);
    }
    int seen = 0;
    uint64_t releasedUs = 0;
    for (int loop = 0; loop < 1000 && seen < clicks; ++loop) {
      if (ReadMouse().buttons == 0) {
        dos::Delay(1);
        continue;
      }
      const uint64_t pressedUs = c.ClockUs();
      if (seen > 0) {
        EXPECT_GE(pressedUs - releasedUs, pc::Console::kButtonHoldUs);
      }
      for (int title = 0; title < 12; ++title) {
        EXPECT_EQ(ReadMouse(), (MouseState{1, 100, 175})) << "title " << title;
      }
      for (int i = 0; i < 1000 && ReadMouse().buttons != 0; ++i) dos::Delay(1);
      releasedUs = c.ClockUs();
      EXPECT_GE(releasedUs - pressedUs, pc::Console::kButtonHoldUs);
      ++seen;
    }
    EXPECT_EQ(seen, clicks);
    EXPECT_EQ(LeftPresses(), (MouseState{uint16_t(clicks), 100, 175}));
    EXPECT_FALSE(c.InputQueued());
  }
}

// The time counts from when the change reached the program, and a change the program has not
// read stays however long it waits.
TEST(ConsoleButtons, AnUnreadPressStaysHoweverLongTheProgramTakes) {
  pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
  pc::Console& c = m.console();
  c.QueueMove(40, 50);
  c.QueueButtons(2);
  c.QueueButtons(0);
  dos::Delay(1000);                 // busy elsewhere: nothing is applied without a look
  EXPECT_FALSE(dos::KeyPressed());  // a look at the keyboard applies the press
  EXPECT_EQ(c.Buttons(), 2);
  dos::Delay(1000);
  EXPECT_FALSE(dos::KeyPressed());
  EXPECT_EQ(c.Buttons(), 2) << "released before the program read the press";
  EXPECT_EQ(ReadMouse(), (MouseState{2, 40, 50}));
  // Read, and long past its time: the release comes at the next look.
  EXPECT_EQ(ReadMouse(), (MouseState{0, 40, 50}));
  // A press read at once still stays its 20 ms, as did the release before it.
  dos::Delay(20);
  c.QueueButtons(1);
  c.QueueButtons(0);
  c.QueueMove(300, 20);
  EXPECT_EQ(PollMouse(20, 1), (std::vector<MouseState>{{1, 40, 50}}));
  EXPECT_EQ(PollMouse(25, 1), (std::vector<MouseState>{{0, 40, 50}, {0, 300, 20}}));
}

// A live front end's clock is real time: a program held up by a busy host between two reads of
// one pass has not seen the press for longer, so the stall counts 2 ms of the hold. A delay
// counts in full.
TEST(ConsoleButtons, AStallBetweenTwoReadsDoesNotUseUpTheHold) {
  pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
  pc::Console& c = m.console();
  c.QueueMove(20, 30);
  c.QueueButtons(1);
  c.QueueButtons(0);
  EXPECT_EQ(ReadMouse(), (MouseState{1, 20, 30}));
  for (int stall = 0; stall < 9; ++stall) {
    c.SetClockUs(c.ClockUs() + 50'000);
    EXPECT_EQ(ReadMouse(), (MouseState{1, 20, 30})) << "after stall " << stall;
  }
  c.SetClockUs(c.ClockUs() + 50'000);  // ten stalls count 20 ms
  EXPECT_EQ(ReadMouse(), (MouseState{0, 20, 30}));
  // The release's time, waited out in a delay, counts in full.
  c.QueueButtons(2);
  EXPECT_EQ(ReadMouse(), (MouseState{0, 20, 30}));
  c.Delaying(true);
  c.SetClockUs(c.ClockUs() + 20'000);
  c.Delaying(false);
  EXPECT_EQ(ReadMouse(), (MouseState{2, 20, 30}));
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
