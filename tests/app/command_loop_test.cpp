#include "app/command_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/cell_space.h"
#include "machine/kernel_functions.h"
#include "tests/support/test_pc.h"

namespace {

using namespace kernel_functions::main_numbering;

// Display type 3: 8 x 14 character cells, 38 x 18 grid cells from (32, 28).
constexpr int kW = 8;
constexpr int kH = 14;

std::string ClickTitle(int column, const char* button = "left") {
  return "click " + std::string(button) + " " + std::to_string(column * kW + 4) + " 7\n";
}
const int kQuit = 2, kClear = 8, kNext = 15, kRepeat = 21, kPlus = 29, kMinus = 32;

int CellX(int column) {
  return 4 * kW + (column - 1) * 38 + 18;
}
int CellY(int row) {
  return 2 * kH + (row - 1) * 18 + 8;
}
std::string ClickCell(int column, int row, const char* button = "right") {
  return "click " + std::string(button) + " " + std::to_string(CellX(column)) + " " +
         std::to_string(CellY(row)) + "\n";
}

std::string MoveToCell(int column, int row) {
  return "move " + std::to_string(CellX(column)) + " " + std::to_string(CellY(row)) + "\n";
}

// The whole program on a headless machine, driven by `script` once Enter has closed the
// opening about box.
struct VoxoraRun {
  explicit VoxoraRun(const std::string& script, const pc::Settings& settings = {})
      : pc(std::make_unique<support::TestPc>(3, "key Enter\n" + script, pc::gfx::Numbering::Main,
                                             settings,
                                             std::vector<std::string>{"voxora", PC_FONT_DIR})) {
    status = pc->machine->Run(VoxoraMain);
  }

  // FillRect calls over exactly this rectangle: how often the grid or the label was drawn.
  int FillsOf(int16_t x1, int16_t y1, int16_t x2, int16_t y2) const {
    int n = 0;
    for (const auto& call : pc->machine->gfx->calls)
      n += call.function == kFillRect && int16_t(call.regs.bx) == x1 &&
           int16_t(call.regs.cx) == y1 && int16_t(call.regs.dx) == x2 &&
           int16_t(call.regs.si) == y2;
    return n;
  }
  int GridDraws() const { return FillsOf(30, 26, 602, 298); }
  int LabelDraws() const { return FillsOf(65 * kW, 0, 639, kH); }

  int LiveCells() const {
    int n = 0;
    for (uint8_t c : Cells) n += c;
    return n;
  }

  std::unique_ptr<support::TestPc> pc;
  int status = -1;
};

TEST(CommandLoop, QuitEndsOnTheTextScreenWithCodeZero) {
  VoxoraRun run(ClickTitle(kQuit));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.pc->out, "");
  EXPECT_EQ(run.pc->machine->gfx->state().mode, 0);
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(run.GridDraws(), 1);
  EXPECT_EQ(run.LabelDraws(), 1);
}

TEST(CommandLoop, StartUpFailuresEndWithOneLineAndCodeOne) {
  pc::Settings noMouse;
  noMouse.mousePresent = false;
  VoxoraRun mouseless("", noMouse);
  EXPECT_EQ(mouseless.status, 1);
  EXPECT_EQ(mouseless.pc->out, "Locator not installed\n");
  EXPECT_EQ(mouseless.pc->machine->gfx->state().mode, 0) << "graphics were left";
  EXPECT_EQ(mouseless.GridDraws(), 0) << "nothing was drawn";

  pc::Settings noKernel;
  noKernel.kernelInstalled = false;
  support::TestPc pc(3, "", pc::gfx::Numbering::Main, noKernel, {"voxora", PC_FONT_DIR});
  EXPECT_EQ(pc.machine->Run(VoxoraMain), 1);
  EXPECT_EQ(pc.out, "Kernel not installed\n");
}

TEST(CommandLoop, LayerCommandsStopAtTheFirstAndLastLayer) {
  std::string fourteenUp;
  for (int i = 0; i < 14; ++i) fourteenUp += ClickTitle(kPlus);
  const struct {
    const char* what;
    std::string script;
    int16_t layer;
    int labelDraws, gridDraws;
  } rows[] = {
      {"- at layer 1", ClickTitle(kMinus), 1, 1, 1},
      {"+ then -", ClickTitle(kPlus) + ClickTitle(kMinus), 1, 3, 3},
      {"+ at layer 15", fourteenUp + ClickTitle(kPlus), 15, 15, 15},
      {"Alt+P is +", "key Alt+P\nkey Enter\n", 2, 2, 2},
      {"Alt+M is -", "key Alt+P\nkey Enter\nkey Alt+M\nkey Enter\n", 1, 3, 3},
  };
  for (const auto& row : rows) {
    VoxoraRun run(row.script + ClickTitle(kQuit));
    EXPECT_EQ(run.status, 0) << row.what;
    EXPECT_EQ(CurrentLayer, row.layer) << row.what;
    EXPECT_EQ(run.LabelDraws(), row.labelDraws) << row.what;
    EXPECT_EQ(run.GridDraws(), row.gridDraws) << row.what;
  }
}

TEST(CommandLoop, AltPHighlightsPlusNotPrint) {
  VoxoraRun run("key Alt+P\nkey Enter\n" + ClickTitle(kQuit));
  // The first area saved on the bar (the about box saves its own below it) is the highlight
  // of the title Alt+P opened.
  for (const auto& call : run.pc->machine->gfx->calls) {
    if (call.function != kGetImage || call.regs.cx != 0) continue;
    EXPECT_EQ(int16_t(call.regs.bx), kPlus * kW);
    break;
  }
}

TEST(CommandLoop, CellsEditedOnOneLayerStayWhenTheLayerChanges) {
  VoxoraRun run(ClickCell(3, 4) + ClickTitle(kPlus) + ClickCell(5, 6) + ClickTitle(kMinus) +
                ClickTitle(kQuit));
  EXPECT_EQ(GetCell(3, 4, 1), 1);
  EXPECT_EQ(GetCell(5, 6, 2), 1);
  EXPECT_EQ(run.LiveCells(), 2);
}

TEST(CommandLoop, ClearAndNext) {
  // Five cells on layer 1: the next generation holds (7,8) and (8,8) on layer 2 alone.
  const std::string five =
      ClickCell(7, 7) + ClickCell(7, 8) + ClickCell(7, 9) + ClickCell(8, 7) + ClickCell(8, 8);
  {
    VoxoraRun run(five + ClickTitle(kNext) + ClickTitle(kQuit));
    EXPECT_EQ(run.LiveCells(), 2);
    EXPECT_EQ(GetCell(7, 8, 2), 1);
    EXPECT_EQ(GetCell(8, 8, 2), 1);
    EXPECT_EQ(run.GridDraws(), 2);
  }
  {
    VoxoraRun run(five + ClickTitle(kClear) + ClickTitle(kQuit));
    EXPECT_EQ(run.LiveCells(), 0);
    EXPECT_EQ(run.GridDraws(), 2);
  }
}

TEST(CommandLoop, RepeatRunsUntilAKeyOrAPress) {
  const struct {
    const char* what;
    std::string stop;
  } rows[] = {
      {"a key", "key x\n"},
      {"a left click", "click left 300 340\n"},
      {"a right click", "click right 300 340\n"},
  };
  for (const auto& row : rows) {
    // A press before Repeat, and the press that chooses it, do not stop it.
    VoxoraRun run(ClickCell(1, 1, "left") + ClickTitle(kRepeat) + "wait 100\n" + row.stop +
                  ClickTitle(kQuit));
    EXPECT_EQ(run.status, 0) << row.what << ": Repeat stopped and Quit was chosen";
    EXPECT_GT(run.GridDraws(), 10) << row.what << ": generations ran until the stop";
  }
}

TEST(CommandLoop, AButtonHeldAfterRepeatEditsNothingUntilReleased) {
  const std::string cell = std::to_string(CellX(5)) + " " + std::to_string(CellY(5));
  VoxoraRun run(ClickTitle(kRepeat) + "move " + cell + "\nwait 50\npress right\nwait 200\n" +
                "release right\n" + ClickTitle(kQuit));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(GetCell(5, 5, 1), 0);
  EXPECT_EQ(run.LiveCells(), 0);
}

TEST(CommandLoop, PressesOnTheBarOutsideEveryTitleDoNothing) {
  // Between Quit and Clear, after Print, on the layer label: with the right button, which
  // would set a cell if the press reached the grid.
  VoxoraRun run(
      "click right 57 7\nclick right 470 7\nclick right 560 7\nclick right 300 15\n"
      "key x\nkey Alt+Z\n" +
      ClickTitle(kQuit));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.LiveCells(), 0);
  EXPECT_EQ(run.GridDraws(), 1);
  EXPECT_EQ(run.LabelDraws(), 1);
  EXPECT_EQ(CurrentLayer, 1);
}

TEST(CommandLoop, ButtonsOnACell) {
  const struct {
    const char* what;
    std::string script;
    uint8_t alive;
  } rows[] = {
      {"right", ClickCell(4, 4), 1},
      {"right twice", ClickCell(4, 4) + ClickCell(4, 4), 1},
      {"right then left", ClickCell(4, 4) + ClickCell(4, 4, "left"), 0},
      {"middle", ClickCell(4, 4, "middle"), 0},
      // Both buttons down together change nothing, whichever went down first.
      {"both on a dead cell",
       MoveToCell(4, 4) + "press left\npress right\nrelease right\nrelease left\n", 0},
      {"both on a live cell",
       ClickCell(4, 4) + "press right\npress left\nrelease left\nrelease right\n", 1},
  };
  for (const auto& row : rows) {
    VoxoraRun run(row.script + ClickTitle(kQuit));
    EXPECT_EQ(GetCell(4, 4, 1), row.alive) << row.what;
    EXPECT_EQ(run.LiveCells(), row.alive) << row.what;
  }
}

}  // namespace

// A press that begins on the grid stays an edit until every button is up, wherever the
// pointer goes meanwhile; a press that begins on the bar still opens what it lands on.
TEST(CommandLoop, ADragFromTheGridOntoTheBarRunsNoTitle) {
  const std::string threeCells = ClickCell(2, 2) + ClickCell(3, 3) + ClickCell(10, 12);
  const auto drag = [](const std::string& from, const char* button, int titleColumn) {
    return from + "press " + button + "\nmove " + std::to_string(titleColumn * kW + 4) +
           " 7\nwait 50\nrelease " + button + "\n";
  };
  const struct {
    const char* what;
    std::string script;
    int live;  // cells alive at the end
  } rows[] = {
      {"right drag onto Clear", drag(MoveToCell(4, 4), "right", kClear), 4},
      {"right drag onto Quit", drag(MoveToCell(4, 4), "right", kQuit), 4},
      {"left drag onto Clear", drag(MoveToCell(9, 9), "left", kClear), 3},
      {"left drag onto Quit", drag(MoveToCell(9, 9), "left", kQuit), 3},
      // The drag still edits the cells it crosses on the way.
      {"right drag across a row of cells",
       MoveToCell(5, 6) + "press right\n" + MoveToCell(6, 6) + MoveToCell(7, 6) + "release right\n",
       6},
      {"a drag from the bar's empty space onto Clear", drag("move 57 7\n", "left", kClear), 0},
      // A press that begins on the bar and strays onto the grid is the bar's, as before: it
      // edits the cell it passes and opens the title it comes back to.
      {"a right drag from the bar through a cell onto Clear",
       "move 57 7\npress right\n" + MoveToCell(6, 6) + drag("", "right", kClear), 0},
      {"a click on Clear", ClickTitle(kClear), 0},
  };
  for (const auto& row : rows) {
    // Still running after the drag: one more cell, then Quit by a click of its own.
    VoxoraRun run(threeCells + row.script + ClickCell(14, 14) + ClickTitle(kQuit));
    EXPECT_EQ(run.status, 0) << row.what;
    EXPECT_EQ(run.LiveCells(), row.live + 1) << row.what;
    EXPECT_EQ(GetCell(14, 14, 1), 1) << row.what << ": the program went on after the drag";
  }
}

// Keys typed while a button is held on the grid are thrown away, as every pass of the menu
// bar's poll throws them away while a press lies outside the bar: Alt+Q typed during a drag
// opens nothing, and the Enter after the release chooses nothing.
TEST(CommandLoop, KeysTypedDuringADragFromTheGridAreDiscarded) {
  const struct {
    const char* what;
    std::string script;
    int live;  // cells alive at the end
  } rows[] = {
      {"Alt+Q during a right drag",
       MoveToCell(4, 4) + "press right\nkey Alt+Q\n" + MoveToCell(5, 4) +
           "release right\nkey Enter\n",
       2},
      {"Alt+Q during a left drag",
       ClickCell(4, 4) + MoveToCell(4, 4) + "press left\nkey Alt+Q\nrelease left\nkey Enter\n", 0},
      {"Alt+C and Enter with the pointer on the bar",
       ClickCell(4, 4) + MoveToCell(5, 5) +
           "press right\nmove 68 7\nkey Alt+C\n"
           "key Enter\nrelease right\nkey Enter\n",
       2},
  };
  for (const auto& row : rows) {
    VoxoraRun run(row.script + ClickCell(14, 14) + ClickTitle(kQuit));
    EXPECT_EQ(run.status, 0) << row.what;
    EXPECT_EQ(GetCell(14, 14, 1), 1) << row.what << ": the program went on after the drag";
    EXPECT_EQ(run.LiveCells(), row.live + 1) << row.what;
  }
}
