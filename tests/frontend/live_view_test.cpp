// The live view that the window and the page share: pacing over a simulated clock, idle looks,
// and what changed on the screen of a headless machine that a program draws on.
#include "frontend/live_view.h"

#include <gtest/gtest.h>

#include <functional>

#include "kernel/main_edition.h"
#include "tests/support/test_pc.h"

namespace {

using namespace kernel_main;

TEST(LiveView, MachineTimeIsRealTimeSinceTheStart) {
  const pc::LiveView view(5'000, 70'000);
  EXPECT_EQ(view.MachineUs(5'000), 70'000u);
  EXPECT_EQ(view.MachineUs(6'250), 71'250u);
  EXPECT_EQ(view.MachineUs(4'000), 70'000u) << "a clock read before the start is the start";
}

TEST(LiveView, PicturesArePacedAtOneARefresh) {
  pc::LiveView view(0, 0);
  view.SetRefreshUs(10'000);
  // Each row: when a picture was shown, and when the next one is due.
  const struct {
    uint64_t shownUs, dueUs;
  } rows[] = {
      {0, 10'000},       // the first a refresh after
      {10'000, 20'000},  // on time: exactly one refresh later
      {21'000, 30'000},  // a little late: the beat is kept
      {50'000, 57'500},  // fallen behind: three quarters of a refresh from now
      {57'500, 67'500},
  };
  for (const auto& row : rows) {
    view.Presented(row.shownUs);
    EXPECT_EQ(view.NextPresentUs(), row.dueUs) << "shown at " << row.shownUs;
  }
}

TEST(LiveView, TheTwentiethIdleLookInARowMaySleep) {
  pc::LiveView view(0, 0);
  for (int i = 1; i < pc::LiveView::kIdleLooks; ++i) EXPECT_FALSE(view.IdleLook(false)) << i;
  EXPECT_TRUE(view.IdleLook(false));
  EXPECT_TRUE(view.IdleLook(false)) << "it goes on sleeping while nothing happens";
  EXPECT_FALSE(view.IdleLook(true)) << "a look that drew or took input is no idle one";
  for (int i = 1; i < pc::LiveView::kIdleLooks; ++i) EXPECT_FALSE(view.IdleLook(false)) << i;
  view.Active();
  EXPECT_FALSE(view.IdleLook(false)) << "input that came during a sleep starts the count again";
}

// A program's drawing on a headless machine, with the view looking at its console after each
// step, as a live front end does at a look.
void InGraphics(int displayType, const std::function<void(pc::Console&)>& body) {
  support::TestPc pc(displayType);
  pc.machine->Run([&] {
    StartBinding();
    EnterGraphics();
    body(pc.machine->console());
  });
}

TEST(LiveView, FindsTheRowsThatChangedAndNoneForTheSamePictureDrawnAgain) {
  InGraphics(3, [](pc::Console& c) {
    pc::LiveView view(0, c.ClockUs());
    ASSERT_TRUE(view.TakeChanges(c)) << "the first picture is all new";
    EXPECT_EQ(view.StaleRows(c).top, 0);
    EXPECT_EQ(view.StaleRows(c).bottom, 349);
    view.Shown(c);
    EXPECT_FALSE(view.TakeChanges(c));
    EXPECT_FALSE(view.Drew(c));

    FillRect(10, 100, 20, 104, 5);
    EXPECT_TRUE(view.Drew(c));
    ASSERT_TRUE(view.TakeChanges(c));
    EXPECT_EQ(view.StaleRows(c).top, 100);
    EXPECT_EQ(view.StaleRows(c).bottom, 104);
    view.Shown(c);

    FillRect(10, 100, 20, 104, 5);
    EXPECT_TRUE(view.Drew(c)) << "the program drew";
    EXPECT_FALSE(view.TakeChanges(c)) << "but the picture is the same";
    EXPECT_TRUE(view.StaleRows(c).empty());

    // Changes taken in at two looks before a present are shown together.
    FillRect(0, 10, 5, 11, 2);
    EXPECT_TRUE(view.TakeChanges(c));
    FillRect(0, 200, 5, 201, 3);
    EXPECT_TRUE(view.TakeChanges(c));
    EXPECT_EQ(view.StaleRows(c).top, 10);
    EXPECT_EQ(view.StaleRows(c).bottom, 201);
    // Rows that could not be shown make the next picture a whole one.
    view.Shown(c, false);
    EXPECT_TRUE(view.TakeChanges(c));
    EXPECT_EQ(view.StaleRows(c).top, 0);
    EXPECT_EQ(view.StaleRows(c).bottom, 349);
    view.Shown(c);
    EXPECT_FALSE(view.TakeChanges(c));
    view.ShowAll();
    EXPECT_TRUE(view.TakeChanges(c));
  });
}

TEST(LiveView, TheTintColoursWhiteOnTheTwoColourDisplaysOnly) {
  const struct {
    int displayType;
    uint32_t white, tinted;
  } rows[] = {{1, 0xFFFFFF, 0xFFB000}, {2, 0xFFFFFF, 0xFFB000}, {3, 0x0000AA, 0x0000AA}};
  for (const auto& row : rows) {
    InGraphics(row.displayType, [&](pc::Console& c) {
      pc::LiveView view(0, c.ClockUs());
      view.TakeChanges(c);
      view.Shown(c);
      EXPECT_EQ(view.Colours(c)[1], row.white) << row.displayType;
      view.NextTint();
      EXPECT_EQ(view.Colours(c)[1], row.tinted) << row.displayType;
      EXPECT_EQ(view.Colours(c)[0], 0x000000u);
      EXPECT_TRUE(view.TakeChanges(c)) << "a new tint shows the picture again";
      EXPECT_EQ(view.StaleRows(c).top, 0);
      view.Shown(c);
      EXPECT_FALSE(view.TakeChanges(c));
      view.NextTint();
      view.NextTint();
      EXPECT_EQ(view.Colours(c)[1], row.white) << "the third step comes back to white";
    });
  }
}

TEST(LiveView, ThePointerIsShownAgainWhenItMovesOrHides) {
  pc::LiveView view(0, 0);
  EXPECT_FALSE(view.PointerMoved(false, 3, 4)) << "a hidden pointer's place does not matter";
  EXPECT_TRUE(view.PointerMoved(true, 3, 4));
  view.PointerShown(true, 3, 4);
  EXPECT_FALSE(view.PointerMoved(true, 3, 4));
  EXPECT_TRUE(view.PointerMoved(true, 4, 4));
  EXPECT_TRUE(view.PointerMoved(false, 3, 4));
}

}  // namespace
