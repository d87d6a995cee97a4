// Voxora run as a user runs it: headless scripts, snapshots, the text screen and exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machine/exit_status.h"
#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;

// What each display type looks like: the character cell, the screen, the grid's cells and the
// colours of the bar, its text and lines, and the backdrop.
struct Screen {
  // Counts from 1, one more than the row's index in kScreens, which ScreenOf relies on.
  int type;
  int w, h;           // character cell
  int width, height;  // screen
  // The gap is the last column and row of the cell, so a live cell paints only cellW - 1 by cellH
  // - 1 pixels.
  int cellW, cellH;   // grid cell, gap included
  int bar, text, line, backdrop;

  // Columns and rows count from 1. On display 3 cell (2, 2) starts at x = 4 * 8 + 38 = 70 and y =
  // 2 * 14 + 18 = 46, so At gives the point 89 55.
  int GridX(int column) const { return 4 * w + (column - 1) * cellW; }
  int GridY(int row) const { return 2 * h + (row - 1) * cellH; }
  // A point well inside cell (column, row).
  std::string At(int column, int row) const {
    return std::to_string(GridX(column) + cellW / 2) + " " + std::to_string(GridY(row) + cellH / 2);
  }
  std::string ClickCell(int column, int row, const char* button = "right") const {
    return std::string("click ") + button + " " + At(column, row) + "\n";
  }
  std::string ClickTitle(int column) const {
    return "click left " + std::to_string(column * w + 4) + " " + std::to_string(h / 2) + "\n";
  }
};

const Screen kScreens[] = {
    {1, 9, 14, 720, 348, 43, 18, 1, 0, 0, 1},
    {2, 8, 8, 640, 200, 38, 10, 1, 0, 0, 1},
    {3, 8, 14, 640, 350, 38, 18, 11, 0, 0, 15},
    {4, 8, 8, 640, 200, 38, 10, 11, 0, 0, 15},
};
const Screen& ScreenOf(int type) {
  return kScreens[type - 1];
}

struct Title {
  const char* text;
  int column;
};
const Title kTitles[] = {{"Quit", 2}, {"Clear", 8}, {"Next", 15},    {"Repeat", 21}, {"+", 29},
                         {"-", 32},   {"Goto", 35}, {"Display", 41}, {"Print", 50}};
constexpr int kQuit = 2, kClear = 8, kNext = 15, kRepeat = 21, kPlus = 29, kMinus = 32;

// A script that should end normally has to finish with a click on Quit; otherwise the run ends
// with kExitScriptUsedUp. Passing args replaces the font directory, while the display type is
// added to the caller's env.
support::RunResult RunVoxora(const Screen& s, const std::string& script,
                             std::vector<std::pair<std::string, std::string>> env = {},
                             std::vector<std::string> args = {support::FontDir()}) {
  env.emplace_back("PC_DISPLAY", std::to_string(s.type));
  support::RunSpec spec;
  spec.program = "voxora";
  spec.args = std::move(args);
  spec.env = std::move(env);
  spec.script = "key Enter\n" + script;  // Enter closes the opening about box
  return support::Run(spec);
}

support::Picture Shot(const support::RunResult& r, const std::string& name) {
  return support::ReadPicture(r.cwd + "/" + name);
}

// Both corners are inclusive, and a range whose end lies before its start counts 0.
int Count(const support::Picture& p, int x1, int y1, int x2, int y2, uint8_t colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += p.At(x, y) == colour;
  return n;
}

using CellSet = std::set<std::pair<int, int>>;

// The live cells a snapshot shows. Every cell must be wholly live or wholly dead and every
// other pixel of the grid area the backdrop colour; anything else fails the test.
CellSet GridOf(const support::Picture& p, const Screen& s) {
  CellSet live;
  const int cellPixels = (s.cellW - 1) * (s.cellH - 1);
  int liveSeen = 0;
  for (int c = 1; c <= 15; ++c) {
    for (int r = 1; r <= 15; ++r) {
      const int x = s.GridX(c), y = s.GridY(r);
      const int black = Count(p, x, y, x + s.cellW - 2, y + s.cellH - 2, 0);
      // EXPECT and not ASSERT: gtest's fatal assertions return without a value, and this function
      // has to return the set.
      EXPECT_TRUE(black == 0 || black == cellPixels) << "cell " << c << "," << r;
      if (black == cellPixels) live.insert({c, r});
      liveSeen += black;
    }
  }
  // The area takes in a two-pixel margin round the cells: on display 3 it runs from x 30 to 602
  // and y 26 to 298, 573 * 273 = 156429 pixels. A black pixel in a gap or in the margin is in
  // neither count, so the sum falls short.
  const int x1 = 4 * s.w - 2, y1 = 2 * s.h - 2;
  const int x2 = 4 * s.w + 15 * s.cellW, y2 = 2 * s.h + 15 * s.cellH;
  const int area = (x2 - x1 + 1) * (y2 - y1 + 1);
  EXPECT_EQ(Count(p, x1, y1, x2, y2, uint8_t(s.backdrop)) + liveSeen, area)
      << "stray pixels in the grid area";
  return live;
}

TEST(Voxora, OpeningScreenOnEveryDisplay) {
  for (const Screen& s : kScreens) {
    const auto r = RunVoxora(s, "snapshot open.png\n" + s.ClickTitle(kQuit));
    ASSERT_EQ(r.status, 0) << "display " << s.type << ": " << r.err;
    EXPECT_EQ(r.out, "");
    const auto p = Shot(r, "open.png");
    ASSERT_EQ(p.width, s.width);
    ASSERT_EQ(p.height, s.height);

    // The bar: its colour and text only, a line along its bottom.
    const int barPixels = s.width * (s.h + 1);
    // The two counts must add up to all of rows 0 to h, 640 * 15 = 9600 pixels on display 3, so a
    // third colour fails. The separator before the label has the text colour and is counted with
    // it.
    EXPECT_EQ(Count(p, 0, 0, s.width - 1, s.h, uint8_t(s.bar)) +
                  Count(p, 0, 0, s.width - 1, s.h, uint8_t(s.text)),
              barPixels)
        << "display " << s.type;
    EXPECT_EQ(Count(p, 0, s.h + 1, s.width - 1, s.h + 1, uint8_t(s.line)), s.width);

    // Each title in its place, nothing between them.
    int gapFrom = 0;
    // Goes from left to right with gapFrom just after the previous title's text, so kTitles has to
    // stay sorted by column. On display 3 Quit covers x 18 to 49, and the gap before Clear is 50
    // to 65.
    for (const Title& t : kTitles) {
      const int x = t.column * s.w + 2;
      const int right = x + int(std::string(t.text).size()) * s.w - 1;
      EXPECT_GT(Count(p, x, 1, right, s.h, uint8_t(s.text)), 0) << t.text;
      EXPECT_EQ(Count(p, gapFrom, 0, x - 1, s.h, uint8_t(s.text)), 0) << "before " << t.text;
      gapFrom = right + 1;
    }
    const int label = 65 * s.w;
    EXPECT_EQ(Count(p, gapFrom, 0, label - 1, s.h, uint8_t(s.text)), 0) << "before the label";
    // The label: separator, then "Layer = 1" from the next character cell on.
    EXPECT_EQ(Count(p, label, 0, label, s.h, uint8_t(s.line)), s.h + 1);
    EXPECT_EQ(Count(p, label + 1, 0, label + s.w - 1, s.h, uint8_t(s.text)), 0);
    EXPECT_GT(Count(p, label + s.w, 0, label + 10 * s.w - 1, s.h, uint8_t(s.text)), 0);
    EXPECT_EQ(Count(p, label + 10 * s.w, 0, s.width - 1, s.h, uint8_t(s.text)), 0);

    // An empty grid on the checkered backdrop.
    EXPECT_TRUE(GridOf(p, s).empty());
    // GridOf covers the area from row 2 * h - 2 down; this checks the strip between the bar's line
    // and that area, rows 16 to 25 on display 3.
    for (int y = s.h + 2; y < 2 * s.h - 2; ++y)
      for (int x = 0; x < s.width; ++x)
        ASSERT_EQ(p.At(x, y), (x + y) % 2 == 1 ? s.backdrop : 0)
            << "backdrop at " << x << "," << y << " on display " << s.type;
  }
}

TEST(Voxora, ASnapshotOnlyScriptGivesTheWholeScreen) {
  for (const Screen& s : kScreens) {
    // There is no Quit here: the program is still waiting for input when the script runs out, and
    // the snapshot must be complete all the same.
    const auto r = RunVoxora(s, "snapshot shot.png\n");
    EXPECT_EQ(r.status, pc::kExitScriptUsedUp)
        << "the machine ends a program that waits after the script";
    const auto p = Shot(r, "shot.png");
    EXPECT_EQ(p.width, s.width);
    EXPECT_EQ(p.height, s.height);
  }
}

TEST(Voxora, TheHighlightCoversExactlyTheTitle) {
  for (const Screen& s : {ScreenOf(1), ScreenOf(3)}) {
    // "-" at layer 1 draws nothing, so the screen after the release is the opening one.
    const std::string minus = std::to_string(kMinus * s.w + 3) + " " + std::to_string(s.h / 2);
    const auto r = RunVoxora(s, "snapshot open.png\nmove " + minus +
                                    "\npress left\nsnapshot held.png\nrelease left\n"
                                    "snapshot after.png\n" +
                                    s.ClickTitle(kQuit));
    ASSERT_EQ(r.status, 0);
    const auto open = Shot(r, "open.png"), held = Shot(r, "held.png"), after = Shot(r, "after.png");
    // On display 3 this is x 256 to 268 in rows 0 to 14. The highlight must change every pixel in
    // there, so testing for a difference is enough, whatever colours it uses.
    const int x1 = kMinus * s.w, x2 = x1 + s.w + 4;  // the title and two pixels either side
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const bool inside = x >= x1 && x <= x2 && y <= s.h;
        ASSERT_EQ(held.At(x, y) != open.At(x, y), inside) << x << "," << y;
        ASSERT_EQ(after.At(x, y), open.At(x, y)) << "put back at " << x << "," << y;
      }
  }
}

TEST(Voxora, EditingCellsWithTheMouse) {
  for (const Screen& s : {ScreenOf(1), ScreenOf(3)}) {
    // A cell owns the gap on its right, so column 15 ends at 32 + 570 - 1 = 601 on display 3. The
    // clicks at 602 and 31 fall just outside the grid and must set nothing.
    const int lastX = 4 * s.w + 15 * s.cellW - 1;  // still column 15
    const int gapX = s.GridX(5) + s.cellW - 1;     // the gap right of column 5
    const std::string row3 = std::to_string(s.GridY(3) + 2);
    // One run carries the grid from snapshot to snapshot. The second right click on (2, 2) shows
    // that a right click sets a cell and does not toggle it; the left click then clears it, which
    // leaves the grid empty for the later steps.
    const std::string script =
        s.ClickCell(2, 2) + "snapshot set.png\n" + s.ClickCell(2, 2) + "snapshot again.png\n" +
        s.ClickCell(2, 2, "left") + "snapshot cleared.png\n" +
        // both buttons together, then the middle one: nothing
        "move " + s.At(4, 4) + "\npress left\npress right\nrelease right\nrelease left\n" +
        s.ClickCell(4, 4, "middle") + "snapshot nothing.png\n" + "click right " +
        std::to_string(gapX) + " " + row3 + "\n" + "click right " + std::to_string(lastX) + " " +
        row3 + "\n" + "click right " + std::to_string(lastX + 1) + " " + row3 + "\n" +
        "click right " + std::to_string(4 * s.w - 1) + " " + row3 + "\n" + "snapshot edges.png\n" +
        s.ClickTitle(kQuit);
    const auto r = RunVoxora(s, script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(GridOf(Shot(r, "set.png"), s), (CellSet{{2, 2}})) << "display " << s.type;
    EXPECT_EQ(GridOf(Shot(r, "again.png"), s), (CellSet{{2, 2}}));
    EXPECT_EQ(GridOf(Shot(r, "cleared.png"), s), CellSet{});
    EXPECT_EQ(GridOf(Shot(r, "nothing.png"), s), CellSet{});
    EXPECT_EQ(GridOf(Shot(r, "edges.png"), s), (CellSet{{5, 3}, {15, 3}}));
  }
}

TEST(Voxora, NextShowsTheSecondLayerOfFiveCells) {
  for (const Screen& s : {ScreenOf(1), ScreenOf(3)}) {
    // All five cells lie in the 3 by 3 block round (7, 8) and in the one round (8, 8), and in no
    // other; the block round (7, 7), for example, holds four. Those two positions are the cells
    // expected on layer 2 after one step.
    const std::string five = s.ClickCell(7, 7) + s.ClickCell(7, 8) + s.ClickCell(7, 9) +
                             s.ClickCell(8, 7) + s.ClickCell(8, 8);
    const auto r =
        RunVoxora(s, five + "snapshot five.png\n" + s.ClickTitle(kNext) + "snapshot layer1.png\n" +
                         s.ClickTitle(kPlus) + "snapshot layer2.png\n" + s.ClickTitle(kClear) +
                         "snapshot clear.png\n" + s.ClickTitle(kQuit));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(GridOf(Shot(r, "five.png"), s), (CellSet{{7, 7}, {7, 8}, {7, 9}, {8, 7}, {8, 8}}));
    EXPECT_EQ(GridOf(Shot(r, "layer1.png"), s), CellSet{});
    EXPECT_EQ(GridOf(Shot(r, "layer2.png"), s), (CellSet{{7, 8}, {8, 8}}));
    EXPECT_EQ(GridOf(Shot(r, "clear.png"), s), CellSet{});
  }
}

TEST(Voxora, LayerCommandsAtTheEndsDrawNothing) {
  const Screen& s = ScreenOf(3);
  std::string up;
  // Fourteen steps from layer 1 lead to layer 15, where one more click must change no pixel, the
  // label included.
  for (int i = 0; i < 14; ++i) up += s.ClickTitle(kPlus);
  const auto r =
      RunVoxora(s, "snapshot first.png\n" + s.ClickTitle(kMinus) + "snapshot first2.png\n" + up +
                       "snapshot last.png\n" + s.ClickTitle(kPlus) + "snapshot last2.png\n" +
                       s.ClickTitle(kQuit));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Shot(r, "first.png").pixels, Shot(r, "first2.png").pixels);
  EXPECT_EQ(Shot(r, "last.png").pixels, Shot(r, "last2.png").pixels);
  // Without this check a "+" that did nothing at all would pass the comparison above.
  EXPECT_NE(Shot(r, "first.png").pixels, Shot(r, "last.png").pixels) << "the label changed";
}

TEST(Voxora, AltPOpensPlusNeverPrint) {
  for (const Screen& s : {ScreenOf(1), ScreenOf(3)}) {
    // A cell set on the layer Alt+P went to is gone after "-".
    const auto r =
        RunVoxora(s, "snapshot open.png\nkey Alt+P\nsnapshot open-p.png\nkey Enter\n" +
                         s.ClickCell(3, 3) + "snapshot layer2.png\n" + s.ClickTitle(kMinus) +
                         "snapshot layer1.png\n" + s.ClickTitle(kQuit));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto open = Shot(r, "open.png"), held = Shot(r, "open-p.png");
    const int plus = kPlus * s.w, print = 50 * s.w;
    int plusChanged = 0, printChanged = 0;
    for (int y = 0; y <= s.h; ++y)
      for (int x = 0; x < s.width; ++x) {
        const bool changed = held.At(x, y) != open.At(x, y);
        plusChanged += changed && x >= plus && x <= plus + s.w + 4;
        // Counts from two pixels left of Print to the right edge, which takes in the label as
        // well: the layer must not change while the title is only open and Enter has not been
        // pressed.
        printChanged += changed && x >= print - 2;
      }
    EXPECT_EQ(plusChanged, (s.w + 5) * (s.h + 1)) << "display " << s.type;
    EXPECT_EQ(printChanged, 0);
    EXPECT_EQ(GridOf(Shot(r, "layer2.png"), s), (CellSet{{3, 3}}));
    EXPECT_EQ(GridOf(Shot(r, "layer1.png"), s), CellSet{});
  }
}

TEST(Voxora, RepeatRunsUntilAKeyOrAClick) {
  for (const Screen& s : {ScreenOf(1), ScreenOf(3)}) {
    // The five cells die in two generations: an empty grid after Repeat shows that more than
    // one ran, although the clicks that set the cells and chose Repeat came before.
    const std::string five = s.ClickCell(7, 7) + s.ClickCell(7, 8) + s.ClickCell(7, 9) +
                             s.ClickCell(8, 7) + s.ClickCell(8, 8) + s.ClickTitle(kPlus);
    // Left of the grid and below it, at y 347 on display 3, where the grid area ends at 298. The
    // right click can therefore stop the loop without touching a cell.
    const std::string corner = " 5 " + std::to_string(s.height - 3) + "\n";
    for (const std::string& stop :
         std::vector<std::string>{"key x\n", "click left" + corner, "click right" + corner}) {
      // The view is moved to layer 2 before Repeat because layer 1 is empty after one generation
      // already, while layer 2 then still holds two cells.
      const auto r = RunVoxora(s, five + s.ClickTitle(kRepeat) + "wait 200\n" + stop +
                                      "snapshot stopped.png\n" + s.ClickCell(1, 1) +
                                      "snapshot edited.png\n" + s.ClickTitle(kQuit));
      ASSERT_EQ(r.status, 0) << "display " << s.type << ", stopped by " << stop << r.err;
      EXPECT_EQ(GridOf(Shot(r, "stopped.png"), s), CellSet{});
      // The click after the stop must edit as usual, and its cell must be the only live one.
      EXPECT_EQ(GridOf(Shot(r, "edited.png"), s), (CellSet{{1, 1}})) << "the loop goes on";
    }
  }
}

TEST(Voxora, AButtonHeldAfterRepeatEditsNothingUntilReleased) {
  const Screen& s = ScreenOf(3);
  // The pointer is over cell (5, 5) before the button goes down, so a press that stopped the loop
  // and also edited would leave a live cell there.
  const auto r = RunVoxora(s, s.ClickTitle(kRepeat) + "move " + s.At(5, 5) +
                                  "\nwait 100\npress right\nwait 200\nsnapshot held.png\n"
                                  "release right\nsnapshot released.png\n" +
                                  s.ClickTitle(kQuit));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(GridOf(Shot(r, "held.png"), s), CellSet{});
  EXPECT_EQ(GridOf(Shot(r, "released.png"), s), CellSet{});
}

TEST(Voxora, APressOnTheBarOutsideEveryTitleDoesNothing) {
  for (const Screen& s : {ScreenOf(1), ScreenOf(3)}) {
    const std::string y = " " + std::to_string(s.h / 2) + "\n";
    // Four presses that miss: 7 * w lies between Quit and Clear, 60 * w between Print and the
    // label, 70 * w is on the label, and y = h + 1 is the line under the bar, where x = 200 is
    // just below Repeat.
    const auto r = RunVoxora(s, "snapshot open.png\nclick right " + std::to_string(7 * s.w) + y +
                                    "click left " + std::to_string(60 * s.w) + y + "click right " +
                                    std::to_string(70 * s.w) + y + "click right 200 " +
                                    std::to_string(s.h + 1) + "\n" + "snapshot after.png\n" +
                                    s.ClickTitle(kQuit));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Shot(r, "open.png").pixels, Shot(r, "after.png").pixels) << "display " << s.type;
  }
}

TEST(Voxora, GotoDisplayAndPrintLeaveTheMainScreenAsItWas) {
  // Goto cancelled with Escape, Display continued with Enter, Print: the main screen comes back.
  const Screen& s = ScreenOf(3);
  // 35, 41 and 50 are the columns of Goto, Display and Print in kTitles. The cell at (6, 6) is
  // there so that bringing back an empty grid would not pass.
  const auto r = RunVoxora(s, s.ClickCell(6, 6) + "snapshot before.png\n" + s.ClickTitle(35) +
                                  "key Esc\n" + s.ClickTitle(41) + "key Enter\n" +
                                  s.ClickTitle(50) + "snapshot after.png\n" + s.ClickTitle(kQuit));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Shot(r, "before.png").pixels, Shot(r, "after.png").pixels);
}

TEST(Voxora, FailuresAtStartEndWithOneLineAndCodeOne) {
  const Screen& s = ScreenOf(3);
  const auto noKernel = RunVoxora(s, "", {{"PC_KERNEL", "off"}});
  EXPECT_EQ(noKernel.status, 1);
  EXPECT_EQ(noKernel.out, "Kernel not installed\n");

  const auto noMouse = RunVoxora(s, "", {{"PC_MOUSE", "off"}});
  EXPECT_EQ(noMouse.status, 1);
  // The line reaches the terminal, so graphics were left before it was written.
  EXPECT_EQ(noMouse.out, "Locator not installed\n");

  // The directory has no trailing separator here, and the message shows a backslash put in. Below
  // it ends in "/", and the file name follows directly.
  const auto noFonts = RunVoxora(s, "", {}, {"nofonts"});
  EXPECT_EQ(noFonts.status, 1);
  EXPECT_EQ(noFonts.out, "nofonts\\STD8X14.FON not found\n");

  for (const Screen& t : {ScreenOf(1), ScreenOf(4)}) {
    // Only the bold font of the display is missing: it is named after the normal one loaded.
    const std::string dir = support::FreshDir("voxora_fonts");
    // fs::copy_file throws when the target exists. The second pass asks for the same directory
    // name and so relies on FreshDir handing back an empty one.
    for (const auto& e : fs::directory_iterator(support::FontDir()))
      fs::copy_file(e.path(), dir + "/" + e.path().filename().string());
    const std::string bold = t.type == 1 ? "STDB9X14.FON" : "STDB8X8.FON";
    fs::remove(dir + "/" + bold);
    const auto noBold = RunVoxora(t, "", {}, {dir + "/"});
    EXPECT_EQ(noBold.status, 1);
    EXPECT_EQ(noBold.out, dir + "/" + bold + " not found\n");
  }
}

}  // namespace
