/*
 * Tests saving and restoring screen areas on a simulated machine: the bytes an area needs, the
 * images a push takes, the order in which pops put them back, and what happens when memory runs
 * out. RunInGraphics starts the save stack and then graphics before it runs a test's code. The
 * clip window chooses the area that PushScreenArea saves. Results are read from pixels, free
 * memory and the log of graphics calls.
 */
#include "toolkit/save_stack.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "kernel/main_edition.h"
#include "machine/kernel_functions.h"
#include "tests/support/test_pc.h"

namespace {

using namespace kernel_functions::main_numbering;

using namespace kernel_main;

// Each size is rows times planes times whole bytes per row, plus 4. In the first case 30 to 602 is
// 573 pixels or 72 bytes, and 72 times 273 rows plus 4 is 19660. All 350 rows of 640 pixels on
// four planes would need 112000 bytes, more than 16 bits can hold.
TEST(ScreenAreaSize, CountsBytesPerRowAndPlane) {
  const struct {
    int16_t mode, x1, y1, x2, y2;
    uint16_t bytes;
  } rows[] = {
      {1, 30, 26, 602, 298, 19660},  // the layer grid of an 8-pixel font, one plane
      {3, 30, 26, 602, 175, 43204},  // its upper part on four planes
      {3, 30, 176, 602, 298, 35428},
      {3, 0, 0, 639, 175, 56324},
      {3, 0, 176, 639, 349, 55684},
      {1, 0, 0, 719, 347, 31324},    // the whole screen of display type 1
      {2, 0, 0, 7, 0, 5},            // one byte of one row
      {4, 0, 0, 8, 0, 12},           // nine pixels need two bytes per plane
      {1, 602, 298, 30, 26, 19660},  // corners in either order
  };
  for (const auto& r : rows)
    EXPECT_EQ(ScreenAreaSizeInMode(r.mode, r.x1, r.y1, r.x2, r.y2), r.bytes)
        << "mode " << r.mode << " (" << r.x1 << "," << r.y1 << ")-(" << r.x2 << "," << r.y2 << ")";
}

// A machine in graphics with the save stack started; `body` runs while graphics are on.
int RunInGraphics(support::TestPc& pc, const std::function<void()>& body) {
  return pc.machine->Run([&] {
    StartBinding();
    StartSaveStack();
    EnterGraphics();
    body();
  });
}

struct Rows {
  int16_t top, bottom;
  bool operator==(const Rows&) const = default;
};

// The row ranges of every GetImage call since `from`.
std::vector<Rows> ImageRows(const support::TestPc& pc, std::size_t from) {
  std::vector<Rows> rows;
  const auto& calls = pc.machine->gfx->calls;
  for (std::size_t i = from; i < calls.size(); ++i)
    if (calls[i].function == kGetImage)
      rows.push_back({int16_t(calls[i].regs.cx), int16_t(calls[i].regs.si)});
  return rows;
}

// An area is split only if it starts above row 175 and ends below it: 174 to 176 becomes two
// images, the second a single row, while areas that begin or end on row 175 stay whole.
TEST(PushScreenArea, SplitsFourPlaneAreasAcrossRows175And176) {
  const struct {
    int displayType;
    int16_t top, bottom;
    std::vector<Rows> saved;
  } rows[] = {
      {3, 100, 200, {{100, 175}, {176, 200}}},
      {3, 175, 300, {{175, 300}}},
      {3, 0, 175, {{0, 175}}},
      {3, 174, 176, {{174, 175}, {176, 176}}},
      {4, 0, 199, {{0, 175}, {176, 199}}},
      {1, 0, 347, {{0, 347}}},
      {1, 100, 200, {{100, 200}}},
      {2, 0, 199, {{0, 199}}},
  };
  for (const auto& row : rows) {
    support::TestPc pc(row.displayType);
    RunInGraphics(pc, [&] {
      SetClip(8, row.top, 63, row.bottom);
      const std::size_t from = pc.machine->gfx->calls.size();
      PushScreenArea();
      EXPECT_EQ(ImageRows(pc, from), row.saved)
          << "display type " << row.displayType << ", rows " << row.top << "-" << row.bottom;
      // Only growth is asked for, since a first push also allocates a head that the pop doesn't
      // free.
      const uint32_t before = dos::MemAvail();
      PopScreenArea();
      EXPECT_TRUE(SaveStack.empty);
      EXPECT_GT(dos::MemAvail(), before) << "the images are freed";
    });
  }
}

TEST(PopScreenArea, PutsThreeAreasBackInReverseOrder) {
  support::TestPc pc(3);
  RunInGraphics(pc, [&] {
    SetClip(0, 0, MaxX(), MaxY());
    FillRect(0, 0, MaxX(), MaxY(), 1);
    PushScreenArea();  // the first push allocates the head, which stays
    PopScreenArea();
    // Measured after one push and pop, so the lasting head is already paid for and the last check
    // can ask for equality.
    const uint32_t freeAtStart = dos::MemAvail();
    // Three overlapping areas, each painted over after it is saved: only the reverse order
    // brings the first picture back.
    const struct {
      int16_t x1, y1, x2, y2, colour;
    } areas[] = {{0, 100, 319, 250, 2}, {160, 150, 479, 300, 4}, {240, 120, 399, 200, 14}};
    for (const auto& a : areas) {
      SetClip(a.x1, a.y1, a.x2, a.y2);
      PushScreenArea();
      FillRect(a.x1, a.y1, a.x2, a.y2, a.colour);
    }
    const std::size_t from = pc.machine->gfx->calls.size();
    // With the clip set to the whole screen, the first pop can't find the place of its area in the
    // current clip window; it has to come from the saved entry.
    SetClip(0, 0, MaxX(), MaxY());
    EXPECT_EQ(pc.Pixel(250, 130), 14);
    PopScreenArea();
    EXPECT_EQ(pc.Pixel(250, 130), 2) << "the third area shows the first colour beneath it";
    EXPECT_EQ(pc.Pixel(300, 160), 4);
    PopScreenArea();
    EXPECT_EQ(pc.Pixel(300, 160), 2);
    PopScreenArea();
    EXPECT_EQ(pc.Count(0, 0, MaxX(), MaxY(), 1), (MaxX() + 1) * (MaxY() + 1));
    EXPECT_TRUE(SaveStack.empty);

    std::vector<std::pair<int16_t, int16_t>> putAt;
    const auto& calls = pc.machine->gfx->calls;
    for (std::size_t i = from; i < calls.size(); ++i)
      if (calls[i].function == kPutImage)
        putAt.emplace_back(int16_t(calls[i].regs.bx), int16_t(calls[i].regs.cx));
    // Newest area first, and within each area the upper image before the lower: the third, rows
    // 120 to 200, goes back at 120 and then at 176.
    const std::vector<std::pair<int16_t, int16_t>> expected = {{240, 120}, {240, 176}, {160, 150},
                                                               {160, 176}, {0, 100},   {0, 176}};
    EXPECT_EQ(putAt, expected);
    EXPECT_EQ(dos::MemAvail(), freeAtStart) << "every entry and image is freed";
  });
}

TEST(PopScreenArea, KeepsTheWriteModeAndDrawsNothingWhenEmpty) {
  for (const int16_t mode : {int16_t{1}, int16_t{2}, int16_t{3}}) {
    support::TestPc pc(3);
    RunInGraphics(pc, [&] {
      SetWriteMode(mode);
      PopScreenArea();  // empty, never set up
      EXPECT_EQ(GetWriteMode(), mode);
      SetClip(16, 16, 31, 31);
      PushScreenArea();
      FillRect(16, 16, 31, 31, 5);
      SetWriteMode(mode);
      PopScreenArea();
      EXPECT_EQ(GetWriteMode(), mode);
      // All 16 x 16 pixels must be 0 again; combining the saved zeros with colour 5 by OR or XOR
      // would leave 5.
      EXPECT_EQ(pc.Count(16, 16, 31, 31, 0), 256) << "put back in replace mode";
      const std::size_t from = pc.machine->gfx->calls.size();
      PopScreenArea();  // empty again
      EXPECT_EQ(GetWriteMode(), mode);
      for (std::size_t i = from; i < pc.machine->gfx->calls.size(); ++i)
        EXPECT_NE(pc.machine->gfx->calls[i].function, kPutImage) << "nothing is drawn";
    });
  }
}

TEST(PushScreenArea, EndsWithOutOfMemoryInTextMode) {
  pc::Settings settings;
  settings.heapKb = 40;  // less than the upper half of a whole four-plane screen
  support::TestPc pc(3, "", pc::gfx::Numbering::Main, settings);
  bool returned = false;
  const int status = RunInGraphics(pc, [&] {
    SetClip(0, 0, MaxX(), MaxY());
    PushScreenArea();
    returned = true;
  });
  // PushScreenArea doesn't come back on failure: the program ends from inside it, so a caller has
  // no error to test for.
  EXPECT_FALSE(returned);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(pc.out, "Out of memory\n");
  EXPECT_EQ(pc.machine->gfx->state().mode, 0) << "graphics were left first";
}

TEST(PushScreenArea, FailsOnTheSecondHalfWhenOnlyTheFirstFits) {
  pc::Settings settings;
  settings.heapKb = 60;  // the upper half (56324 bytes) fits, the lower one no longer does
  support::TestPc pc(3, "", pc::gfx::Numbering::Main, settings);
  const int status = RunInGraphics(pc, [&] {
    SetClip(0, 0, MaxX(), MaxY());
    PushScreenArea();
  });
  // 60 KB is 61440 bytes; after the upper half at most 5116 remain for a lower half of 55684.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(pc.out, "Out of memory\n");
  std::size_t images = 0;
  for (const auto& call : pc.machine->gfx->calls) images += call.function == kGetImage;
  // One image means the upper half was already read when memory for the lower one ran out; the two
  // halves aren't reserved together beforehand.
  EXPECT_EQ(images, 1u);
}

}  // namespace
