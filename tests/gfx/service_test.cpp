// The service as a whole: both numberings, pages, the clip window, unknown codes, and the
// version count of the shown page.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/gfx/gfx_fixture.h"

namespace gfx_test {
namespace {

// Corners are sorted first and then held to the screen: on type 1, columns 800 and -100 become 0
// to 719, and rows 500 and 7 become 7 to 347.
TEST(Service, ClipWindowIsNormalisedAndKeptOnTheScreen) {
  const struct {
    int type, x1, y1, x2, y2, left, top, right, bottom;
  } rows[] = {{3, 10, 20, 30, 40, 10, 20, 30, 40},    {3, 30, 40, 10, 20, 10, 20, 30, 40},
              {3, 30, 20, 10, 40, 10, 20, 30, 40},    {3, -5, -9, 700, 400, 0, 0, 639, 349},
              {1, 800, 500, -100, 7, 0, 7, 719, 347}, {2, 5, 5, 5, 5, 5, 5, 5, 5}};
  for (const auto& r : rows) {
    Pc p(r.type);
    p.Clip(r.x1, r.y1, r.x2, r.y2);
    // The cast reads the result as a signed 16-bit number, so an edge left at -5 would be reported
    // as -5 and not as 65531.
    EXPECT_EQ(int16_t(p.Call(69)), r.left);
    EXPECT_EQ(int16_t(p.Call(70)), r.top);
    EXPECT_EQ(int16_t(p.Call(71)), r.right);
    EXPECT_EQ(int16_t(p.Call(72)), r.bottom);
  }
}

TEST(Service, ScreenSizeAndDisplayType) {
  const struct {
    int type, maxX, maxY;
  } rows[] = {{1, 719, 347}, {2, 639, 199}, {3, 639, 349}, {4, 639, 199}};
  for (const auto& r : rows) {
    Pc p(r.type);
    EXPECT_EQ(p.Call(110), r.maxX);
    EXPECT_EQ(p.Call(111), r.maxY);
    EXPECT_EQ(p.Call(114), r.type);
    EXPECT_EQ(p.Call(2), r.type);
    // Code 1 leaves graphics. After it code 2 answers 0, while code 114 goes on naming the display
    // that is fitted.
    p.Call(1);
    EXPECT_EQ(p.Call(2), 0);
    EXPECT_EQ(p.Call(114), r.type);
  }
}

TEST(Service, DrawingGoesToTheDrawnPageWhileTheShownOneStays) {
  Pc p(3);
  // The shown page comes first, the drawn page second.
  p.Call(kSetPages, 0, 1);
  p.Fill(0, 0, 9, 9, 4);
  EXPECT_EQ(p.Page(0)[0], 0);
  EXPECT_EQ(p.Page(1)[0], 4);
  EXPECT_EQ(p.m->gfx->ShownPixels(), p.Page(0));
  p.Call(kSetPages, 1, 1);
  EXPECT_EQ(p.m->gfx->ShownPixels(), p.Page(1));
  p.Call(kSetPages, 7, -1);  // no such pages: nothing changes
  EXPECT_EQ(p.m->gfx->state().shownPage, 1);
  EXPECT_EQ(p.m->gfx->state().drawnPage, 1);
}

// Every call that moves the drawing page or the clip window takes the next shape with it.
TEST(Service, DrawingFollowsTheLastPagesAndClipWindow) {
  // calls runs on a new machine, and the fill after it must land on the named page and exactly in
  // the named window. The second row shows that entering graphics again opens the window to the
  // full screen.
  const struct Row {
    const char* what;
    std::function<void(Pc&)> calls;
    int page, left, top, right, bottom;  // where a full-screen fill lands
  } rows[] = {
      {"a clip window", [](Pc& p) { p.Clip(5, 6, 7, 9); }, 0, 5, 6, 7, 9},
      {"graphics entered again", [](Pc& p) { p.Clip(5, 6, 7, 9), p.Call(kEnterGraphics); }, 0, 0, 0,
       639, 349},
      {"the hidden page", [](Pc& p) { p.Call(kSetPages, 0, 1); }, 1, 0, 0, 639, 349},
      {"and back", [](Pc& p) { p.Call(kSetPages, 0, 1), p.Call(kSetPages, 1, 0); }, 0, 0, 0, 639,
       349},
      {"a copy onto the drawn page",
       [](Pc& p) { p.Call(kSetPages, 0, 1), p.Clip(1, 2, 3, 4), p.Call(kCopyPage, 0, 1); }, 1, 1, 2,
       3, 4},
  };
  for (const Row& row : rows) {
    Pc p(3);
    row.calls(p);
    // The fill reaches past the screen on all sides, so only the window and the page in force
    // decide where colour 9 appears.
    p.Fill(-10, -10, 700, 400, 9);
    for (int page = 0; page < 2; ++page) {
      const std::vector<uint8_t>& pixels = p.Page(page);
      for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
          const bool inside = page == row.page && x >= row.left && x <= row.right && y >= row.top &&
                              y <= row.bottom;
          if ((pixels[std::size_t(y * 640 + x)] == 9) != inside) {
            ADD_FAILURE() << row.what << ": page " << page << " at " << x << "," << y;
            // Ends the outer loop as well, so a misplaced fill gives one failure per page instead
            // of one per pixel.
            y = 350;
            break;
          }
        }
      }
    }
  }
}

// The source page comes first, the destination second. A page number that does not exist must
// leave the earlier copy untouched.
TEST(Service, CopyPageMakesTheDestinationACopy) {
  Pc p(4);
  p.Noise();
  p.Call(kCopyPage, 0, 1);
  EXPECT_EQ(p.Page(1), p.Page(0));
  p.Call(kCopyPage, 0, 5);  // no such page
  EXPECT_EQ(p.Page(1), p.Page(0));
}

TEST(Service, UtilityClearScreenClearsTheDrawingPageAndInvertTheShownOne) {
  Pc p(3, Numbering::Utility);
  p.Noise();
  const std::vector<uint8_t> shown = p.Page(0);
  // With page 0 shown and page 1 drawn, each of the two calls below can be seen to change its own
  // page and leave the other alone.
  p.Call(util::kSetPages, 0, 1);
  p.Noise(9);
  p.Call(util::kClearScreen);
  EXPECT_EQ(p.Page(1), std::vector<uint8_t>(640 * 350, 0));
  EXPECT_EQ(p.Page(0), shown);
  p.Call(util::kInvertScreen);
  for (std::size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(p.Page(0)[i], shown[i] ^ 15);
  EXPECT_EQ(p.Page(1), std::vector<uint8_t>(640 * 350, 0));
}

TEST(Service, InvertTwiceOnTwoColoursRestores) {
  Pc p(1, Numbering::Utility);
  p.Noise();
  const std::vector<uint8_t> before = p.Page(0);
  p.Call(util::kInvertScreen);
  // Inverting flips only the bits the display has, here one, so pixels stay within 0 and 1.
  EXPECT_EQ(p.Page(0)[0], before[0] ^ 1);
  p.Call(util::kInvertScreen);
  EXPECT_EQ(p.Page(0), before);
}

TEST(Service, UtilityFrameInExclusiveOrComesAndGoes) {
  for (int type : {1, 3}) {
    Pc p(type, Numbering::Utility);
    p.Noise();
    const std::vector<uint8_t> before = p.Drawn();
    // The corners come in reverse order. On type 3 the right side, at column 700, falls off the
    // 640 columns, while the bottom edge on row 340 is still visible up to the screen's edge; type
    // 1 is wide enough for the whole frame.
    p.Call(util::kFrameRect, 700, 340, 600, 300, 2);  // reaching past the screen's edge
    EXPECT_NE(p.Drawn(), before);
    EXPECT_EQ(p.At(630, 340), before[std::size_t(340 * p.width() + 630)] ^ (p.colours() - 1))
        << "on the bottom edge, inverted";
    p.Call(util::kFrameRect, 700, 340, 600, 300, 2);
    EXPECT_EQ(p.Drawn(), before);
  }
}

// An unknown code must leave registers, both pages and the shown version as they were. The codes
// are tried per numbering, since the two use different numbers.
TEST(Service, UnknownFunctionCodesChangeNothing) {
  const struct {
    Numbering numbering;
    uint16_t code;
  } rows[] = {{Numbering::Main, 3},     {Numbering::Main, 4},      {Numbering::Main, 12},
              {Numbering::Main, 55},    {Numbering::Main, 200},    {Numbering::Main, 0xFFFF},
              {Numbering::Utility, 5},  {Numbering::Utility, 15},  {Numbering::Utility, 60},
              {Numbering::Utility, 91}, {Numbering::Utility, 112}, {Numbering::Utility, 29}};
  for (const auto& r : rows) {
    Pc p(3, r.numbering);
    p.Noise();
    const std::vector<uint8_t> page0 = p.Page(0), page1 = p.Page(1);
    const uint64_t version = p.m->gfx->shownVersion();
    // The registers after the code hold different values, so one that is overwritten or swapped
    // shows in the comparison. Raising the interrupt directly keeps the whole set at hand for it.
    dos::Registers regs{r.code, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const dos::Registers sent = regs;
    p.m->Interrupt(0x66, regs);
    EXPECT_EQ(std::memcmp(&regs, &sent, sizeof regs), 0) << r.code;
    EXPECT_EQ(p.Page(0), page0) << r.code;
    EXPECT_EQ(p.Page(1), page1) << r.code;
    EXPECT_EQ(p.m->gfx->shownVersion(), version) << r.code;
  }
}

// The machine looks up the handler behind the vector on every call, so a vector pointed
// elsewhere between two calls takes effect at once, in either direction.
TEST(Service, ReachedThroughTheVectorWhereverItPointsAtTheTime) {
  Pc p(3);
  // A vector is two words at four times its number, offset first: for 0x66 the offset is at 0x198
  // and the segment at 0x19A.
  const uint16_t offset = p.m->memory.Word(0x66 * 4), segment = p.m->memory.Word(0x66 * 4 + 2);
  // ax carries the code in and the answer out. The service turns 114 into 3; if nobody answers, ax
  // comes back as the 114 that went in.
  const auto displayType = [&](uint8_t vector) {
    dos::Registers regs{114, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    p.m->Interrupt(vector, regs);
    return regs.ax;
  };
  const auto point = [&](uint8_t vector, uint16_t seg, uint16_t off) {
    p.m->memory.SetWord(vector * 4u, off);
    p.m->memory.SetWord(vector * 4u + 2, seg);
  };
  EXPECT_EQ(displayType(0x66), 3);
  point(0x66, 0x2000, 0);  // somewhere no service lives: an IRET
  EXPECT_EQ(displayType(0x66), 114);
  EXPECT_EQ(displayType(0x66), 114);
  point(0x66, segment, offset);
  EXPECT_EQ(displayType(0x66), 3);
  point(0x60, segment, offset);  // another vector at the service's stub reaches it too
  EXPECT_EQ(displayType(0x60), 3);
  // Vector 0x61 was never pointed at the service, so its call goes unanswered. The call to 0x60
  // after it must still find the service.
  EXPECT_EQ(displayType(0x61), 114);
  EXPECT_EQ(displayType(0x60), 3);
}

// Recording starts with the first call after the switch is set, so the earlier fill is not in the
// list. The fifth argument of the fill, its colour, travels in di.
TEST(Service, CallsAreRecordedWithTheirRegistersOnlyWhenAsked) {
  Pc p(3);
  p.Fill(1, 2, 3, 4, 5);
  EXPECT_TRUE(p.m->gfx->calls.empty()) << "the record is off unless a test asks for it";
  p.m->gfx->recordCalls = true;
  p.Fill(1, 2, 3, 4, 5);
  ASSERT_EQ(p.m->gfx->calls.size(), 1u);
  const pc::gfx::Call& last = p.m->gfx->calls.back();
  EXPECT_EQ(last.function, kFillRect);
  EXPECT_EQ(last.regs.di, 5);
}

TEST(Service, ShownVersionMovesWhenTheShownPageMayHaveChanged) {
  Pc p(3);
  // Only a difference between the two counts matters; how far the count moves is left open.
  auto moved = [&](const std::function<void()>& call) {
    const uint64_t before = p.m->gfx->shownVersion();
    call();
    return p.m->gfx->shownVersion() != before;
  };
  EXPECT_TRUE(moved([&] { p.Fill(0, 0, 5, 5, 3); }));
  EXPECT_FALSE(moved([&] { p.Call(69); }));
  EXPECT_FALSE(moved([&] { p.Width("abc"); }));
  EXPECT_TRUE(moved([&] { p.Call(kSetPages, 0, 1); }));
  EXPECT_FALSE(moved([&] { p.Fill(0, 0, 5, 5, 3); })) << "drawing on the hidden page";
  // The copy goes to page 0, which is the shown one, so it counts although drawing is set to page
  // 1.
  EXPECT_TRUE(moved([&] { p.Call(kCopyPage, 1, 0); }));
}

// A front end compares or copies only the rows the calls name, so they must hold every row
// whose pixels changed; for the shapes they are the shape's rows within the clip window.
TEST(Service, ChangedRowsHoldEveryRowThatChanged) {
  using pc::gfx::RowRange;
  // The rows are kept as a single range, so fills on rows 5 to 6 and 100 to 101 give 5 to 101 with
  // the untouched rows between. The range may be wider than the change, as for text, which names
  // the whole screen, but never narrower.
  const struct Row {
    const char* what;
    std::function<void(Pc&)> call;
    RowRange rows;  // top > bottom: none
  } rows[] = {
      {"a rectangle", [](Pc& p) { p.Fill(10, 40, 30, 20, 3); }, {20, 40}},
      {"a line", [](Pc& p) { p.Call(kDrawLine, 5, 90, 300, 70, 2); }, {70, 90}},
      {"a span", [](Pc& p) { p.Call(kDrawHLine, 5, 300, 77, 2); }, {77, 77}},
      {"a triangle", [](Pc& p) { p.Call(kFillTriangle, 5, 50, 90, 30, 40, 12, 6); }, {12, 50}},
      {"a frame", [](Pc& p) { p.Call(kFrameRect, 5, 60, 90, 80, 6); }, {60, 80}},
      {"a rounded frame", [](Pc& p) { p.Call(kFrameRoundRect, 5, 60, 90, 80, 4, 6); }, {60, 80}},
      {"clipped", [](Pc& p) { p.Clip(0, 30, 639, 35), p.Fill(0, 0, 50, 100, 3); }, {30, 35}},
      {"two calls", [](Pc& p) { p.Fill(0, 5, 9, 6, 1), p.Fill(0, 100, 9, 101, 1); }, {5, 101}},
      {"text", [](Pc& p) { p.Text(0, 200, 15, "Wq"); }, {0, 349}},
      {"a scroll", [](Pc& p) { p.Call(kScrollRectDown, 0, 100, 639, 120, 3, 0, 2); }, {100, 120}},
      {"the whole screen", [](Pc& p) { p.Call(kSetPages, 0, 0); }, {0, 349}},
      {"the hidden page", [](Pc& p) { p.Call(kSetPages, 0, 1), p.Fill(0, 0, 9, 9, 1); }, {0, 349}},
      {"nothing drawn", [](Pc& p) { p.Width("abc"), p.Call(kGetWriteMode); }, {0, -1}},
      {"the hidden page only",
       [](Pc& p) {
         p.Call(kSetPages, 0, 1);
         // Setting the pages marks the whole screen as changed. Taking that range here leaves only
         // what the fill on the hidden page adds, which must be nothing.
         p.m->gfx->TakeChangedRows();
         p.Fill(0, 0, 9, 9, 1);
       },
       {0, -1}},
  };
  for (const Row& row : rows) {
    Pc p(3);
    p.Noise();
    // Drops the rows marked while the machine was set up and filled with noise, so that only those
    // of the call under test remain.
    p.m->gfx->TakeChangedRows();
    const std::vector<uint8_t> before = p.m->gfx->ShownPixels();
    row.call(p);
    const RowRange taken = p.m->gfx->TakeChangedRows();
    EXPECT_EQ(taken.top, row.rows.top) << row.what;
    EXPECT_EQ(taken.bottom, row.rows.bottom) << row.what;
    for (std::size_t i : Changed(before, p.m->gfx->ShownPixels())) {
      // Dividing a pixel's index by the width gives its row: 25610 / 640 = 40.
      const int y = int(i / std::size_t(p.width()));
      EXPECT_TRUE(y >= taken.top && y <= taken.bottom) << row.what << ": row " << y;
    }
    EXPECT_TRUE(p.m->gfx->TakeChangedRows().empty()) << row.what << ": taking forgets them";
  }
}

TEST(Service, FillPatternFromMemoryBeyondTheEndIsIgnored) {
  Pc p(3);
  p.Pattern({0x80, 0, 0, 0, 0, 0, 0, 0});
  // Segment 0xFFFF with offset 0xFFFF is linear address 0x10FFEF, past the first megabyte. The
  // pattern set before must stay in force: its only set bit lights columns 0 and 8 of row 0.
  p.Call(kSetFillPattern, 0, 0, 0, 0, 0xFFFF, 0xFFFF);
  p.Call(kPatternRect, 0, 0, 15, 7, 2);
  EXPECT_EQ(p.At(0, 0), 2);
  EXPECT_EQ(p.At(8, 0), 2);
  EXPECT_EQ(p.At(1, 0), 0);
  EXPECT_EQ(p.At(0, 1), 0);
}

TEST(Service, EnterGraphicsKeepsTheSelectedFont) {
  // The font set-up selects its font before graphics are switched on.
  Pc p(3);
  // Leaves graphics, selects a font by offset and segment, then enters again with code 0. Entering
  // resets the clip window but must not reset the font.
  p.Call(1);
  p.Call(kSelectFont, 0, 0, 0, 0, 0x1234, 0x5678);
  p.Call(0);
  EXPECT_TRUE(p.m->gfx->state().fontSelected);
  EXPECT_EQ(p.m->gfx->state().font.segment, 0x5678);
}

}  // namespace
}  // namespace gfx_test
