/*
 * Checks the drawing of one layer of cells, its label on the bar, and the editing of cells by
 * pointer and buttons. LayerPc brings up a headless machine for a display type and runs a test's
 * body inside it, where the drawing calls work. The tests then compare the cell space, the pixels
 * on the screen and the log of kernel calls. Cells, CurrentLayer and the cell size are globals, so
 * LayerPc sets them anew for each run.
 */
#include "app/layer_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app_state.h"
#include "app/cell_space.h"
#include "kernel/main_edition.h"
#include "machine/kernel_functions.h"
#include "tests/support/test_pc.h"
#include "toolkit/colours_fonts.h"

namespace {

using namespace kernel_main;

// A machine in graphics with the colours, the fonts and the grid's cell size of its display.
struct LayerPc {
  explicit LayerPc(int displayType)
      : pc(displayType, "", pc::gfx::Numbering::Main, {}, {"voxora", PC_FONT_DIR}) {}

  // The body runs inside the machine's own Run, after the set-up. Clearing the cells and going
  // back to layer 1 keeps what an earlier machine in this process left from leaking in.
  int Run(const std::function<void()>& body) {
    return pc.machine->Run([&] {
      StartBinding();
      SetUpColours();
      SetUpFonts();
      EnterGraphics();
      ClearCells();
      ComputeCellSize();
      CurrentLayer = 1;
      body();
    });
  }

  // Kernel calls since `from` with function `f`.
  int CallsOf(uint16_t f, std::size_t from) const {
    // `from` is an index into the call log: taking the log's size before an action makes this
    // count that action's calls and later ones alone.
    int n = 0;
    const auto& calls = pc.machine->gfx->calls;
    for (std::size_t i = from; i < calls.size(); ++i) n += calls[i].function == f;
    return n;
  }

  support::TestPc pc;
};

using namespace kernel_functions::main_numbering;

TEST(LayerGrid, GeometryFollowsTheCharacterCell) {
  const struct {
    int displayType;
    int16_t cellWidth, cellHeight;
    CellRect area;
  } rows[] = {
      {1, 43, 18, {34, 26, 681, 298}},
      {2, 38, 10, {30, 14, 602, 166}},
      {3, 38, 18, {30, 26, 602, 298}},
      {4, 38, 10, {30, 14, 602, 166}},
  };
  // For display type 3 the first cell starts at x = 32 and the last at 32 + 14 * 38 = 564. It is
  // 37 pixels wide and ends at 600, so the area's right edge is 602.
  for (const auto& row : rows) {
    LayerPc lp(row.displayType);
    lp.Run([&] {
      EXPECT_EQ(CellWidth, row.cellWidth) << "display type " << row.displayType;
      EXPECT_EQ(CellHeight, row.cellHeight);
      const CellRect a = GridArea();
      EXPECT_EQ(a.left, row.area.left);
      EXPECT_EQ(a.top, row.area.top);
      EXPECT_EQ(a.right, row.area.right);
      EXPECT_EQ(a.bottom, row.area.bottom);
      const CellRect last = CellRectangle(15, 15);
      EXPECT_EQ(a.right - last.right, 2) << "the gap and the margin";
      EXPECT_EQ(a.bottom - last.bottom, 2);
    });
  }
}

TEST(LayerGrid, LiveCellsAreFilledAndNothingElse) {
  for (int displayType : {1, 3}) {
    LayerPc lp(displayType);
    auto& pc = lp.pc;
    lp.Run([&] {
      // Colour 0 is also the colour of live cells, so the count below comes out right only if the
      // grid repaints its whole area.
      FillRect(0, 0, MaxX(), MaxY(), 0);  // whatever lay there before
      const int16_t live[][2] = {{1, 1}, {15, 15}, {7, 8}, {8, 8}};
      for (const auto& c : live) SetCell(c[0], c[1], 2, 1);
      SetCell(3, 3, 1, 1);  // another layer
      DrawLayerGrid(2);
      const CellRect a = GridArea();
      // One column and one row of each cell are the gap. On display type 3 that leaves 37 * 17 =
      // 629 pixels a cell, 2516 for the four.
      const int cellPixels = (CellWidth - 1) * (CellHeight - 1);
      EXPECT_EQ(pc.Count(a.left, a.top, a.right, a.bottom, 0), 4 * cellPixels);
      for (const auto& c : live) {
        const CellRect r = CellRectangle(c[0], c[1]);
        EXPECT_EQ(pc.Count(r.left, r.top, r.right, r.bottom, 0), cellPixels);
        EXPECT_EQ(pc.Pixel(r.right + 1, r.top), BackdropColour) << "gap right of the cell";
        EXPECT_EQ(pc.Pixel(r.left, r.bottom + 1), BackdropColour) << "gap below the cell";
      }
      EXPECT_EQ(pc.Pixel(a.left, a.top), BackdropColour);
      EXPECT_EQ(pc.Pixel(a.right, a.bottom), BackdropColour);
      EXPECT_EQ(pc.Pixel(a.right + 1, a.bottom + 1), 0) << "nothing drawn outside the area";
    });
  }
}

// Draws the longer label and then the shorter one over it, and compares the pixels with the
// shorter label drawn on a plain ground.
TEST(LayerLabel, ClearsItsAreaAndKeepsTheSeparator) {
  LayerPc lp(3);
  auto& pc = lp.pc;
  lp.Run([&] {
    const int16_t w = CharWidth();
    const int16_t h = CharHeight();
    DrawLayerLabel(15);
    DrawLayerLabel(2);
    std::string afterBoth;
    for (int y = 0; y <= h; ++y)
      for (int x = 65 * w; x <= MaxX(); ++x) afterBoth += char(pc.Pixel(x, y));
    // Colour 4 makes a pixel that the label fails to paint show up in the comparison, and lets the
    // last two checks see that the surroundings were left alone.
    FillRect(0, 0, MaxX(), MaxY(), 4);
    DrawLayerLabel(2);
    std::string fresh;
    for (int y = 0; y <= h; ++y)
      for (int x = 65 * w; x <= MaxX(); ++x) fresh += char(pc.Pixel(x, y));
    EXPECT_EQ(afterBoth, fresh) << "the longer text leaves nothing behind";
    // Count includes both ends, so a line one pixel wide from 0 to h has h + 1 pixels.
    EXPECT_EQ(pc.Count(65 * w, 0, 65 * w, h, MenuLineColour), h + 1);
    EXPECT_GT(pc.Count(66 * w, 0, 76 * w, h, TextColour), 0) << "the text is there";
    EXPECT_EQ(pc.Count(65 * w + 1, 0, 66 * w - 1, h, TextColour), 0)
        << "nothing between the separator and the text";
    EXPECT_EQ(pc.Pixel(65 * w - 1, 0), 4) << "nothing left of the label area";
    EXPECT_EQ(pc.Pixel(65 * w, h + 1), 4) << "nothing below it";
  });
}

// Button bits are 1 for left, 2 for right and 4 for middle; the sums 3 and 6 must do nothing. A
// gap belongs to the cell on its left or above it, so offset 37 of a 38-pixel cell still edits
// that cell and 38 is past it. The negative offsets matter because integer division rounds toward
// zero: -1 / 38 and -37 / 38 are both 0 and could pass for the first column.
TEST(EditLayerCell, ButtonsSetAndClearOnlyTheCellUnderThePointer) {
  const struct {
    const char* what;
    int16_t column, row;  // the cell the pointer points at, or 0 for the offsets alone
    int16_t dx, dy;       // offsets from that cell's top-left corner (or from the grid's)
    int16_t buttons;
    uint8_t before;
    int16_t editedColumn, editedRow;  // 0: nothing changes
  } rows[] = {
      {"right on a dead cell", 4, 5, 3, 3, 2, 0, 4, 5},
      {"right on a live cell", 4, 5, 3, 3, 2, 1, 0, 0},
      {"left on a live cell", 4, 5, 0, 0, 1, 1, 4, 5},
      {"left on a dead cell", 4, 5, 0, 0, 1, 0, 0, 0},
      {"both buttons", 4, 5, 3, 3, 3, 0, 0, 0},
      {"middle button", 4, 5, 3, 3, 4, 0, 0, 0},
      {"middle with right", 4, 5, 3, 3, 6, 0, 0, 0},
      {"gap right of the cell", 4, 5, 37, 3, 2, 0, 4, 5},  // CellWidth - 1 on 8-pixel fonts
      {"gap below the cell", 4, 5, 3, 17, 2, 0, 4, 5},     // CellHeight - 1
      {"last pixel column", 15, 3, 37, 0, 2, 0, 15, 3},
      {"first pixel past the grid", 15, 3, 38, 0, 2, 0, 0, 0},
      {"last pixel row", 3, 15, 0, 17, 2, 0, 3, 15},
      {"first row past the grid", 3, 15, 0, 18, 2, 0, 0, 0},
      {"left of the first column", 1, 3, -1, 0, 2, 0, 0, 0},
      {"a cell width left of it", 1, 3, -37, 0, 2, 0, 0, 0},
      {"above the first row", 3, 1, 0, -1, 2, 0, 0, 0},
      {"on the menu bar", 3, 1, 0, -28, 2, 0, 0, 0},
  };
  for (const auto& row : rows) {
    LayerPc lp(3);
    auto& pc = lp.pc;
    lp.Run([&] {
      CurrentLayer = 6;
      DrawLayerGrid(6);
      // The grid is drawn again after the cell is set, so that screen and cell space agree before
      // the edit.
      if (row.before == 1) {
        SetCell(row.column, row.row, 6, 1);
        DrawLayerGrid(6);
      }
      const CellRect target = CellRectangle(row.column, row.row);
      // Marks the end of the set-up's calls, so the fills counted below are the edit's own.
      const std::size_t from = pc.machine->gfx->calls.size();
      EditLayerCell(int16_t(target.left + row.dx), int16_t(target.top + row.dy), row.buttons);

      int changed = 0;
      // Goes through all 3375 cells against their state before the edit, so a change to a wrong
      // cell or another layer is counted too.
      for (int16_t c = 1; c <= 15; ++c)
        for (int16_t r = 1; r <= 15; ++r)
          for (int16_t l = 1; l <= 15; ++l) {
            const uint8_t expected = (c == row.column && r == row.row && l == 6) ? row.before : 0;
            changed += GetCell(c, r, l) != expected;
          }
      if (row.editedColumn == 0) {
        EXPECT_EQ(changed, 0) << row.what;
        EXPECT_EQ(lp.CallsOf(kFillRect, from), 0) << row.what << ": nothing is drawn";
      } else {
        EXPECT_EQ(changed, 1) << row.what;
        const uint8_t now = GetCell(row.editedColumn, row.editedRow, 6);
        // The flip turns 0 into 1 and 1 into 0: an edit that took effect always leaves the
        // opposite state.
        EXPECT_EQ(now, row.before ^ 1) << row.what;
        EXPECT_EQ(lp.CallsOf(kFillRect, from), 1) << row.what << ": only the cell is redrawn";
        const CellRect r = CellRectangle(row.editedColumn, row.editedRow);
        const int pixels = (CellWidth - 1) * (CellHeight - 1);
        // A live cell must be wholly colour 0 and a dead one wholly the backdrop colour.
        EXPECT_EQ(pc.Count(r.left, r.top, r.right, r.bottom, now == 1 ? 0 : BackdropColour), pixels)
            << row.what;
      }
    });
  }
}

// Each column gets two points, as a slow drag would give. The second falls on a cell that is
// already alive and must leave it so, which a toggling edit would fail.
TEST(EditLayerCell, DraggingWithTheRightButtonSetsEveryCellCrossed) {
  LayerPc lp(1);
  lp.Run([&] {
    for (int16_t column = 1; column <= 15; ++column) {
      const CellRect r = CellRectangle(column, 9);
      EditLayerCell(r.left, int16_t(r.top + 5), 2);
      EditLayerCell(int16_t(r.left + 10), int16_t(r.top + 5), 2);
    }
    for (int16_t column = 1; column <= 15; ++column) EXPECT_EQ(GetCell(column, 9, 1), 1);
    EXPECT_EQ(GetCell(1, 9, 2), 0) << "only the current layer";
  });
}

}  // namespace
