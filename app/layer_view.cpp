/*
 * Maps between screen pixels and the cells of one layer. Drawing goes from a cell to its pixels
 * through CellRectangle; editing goes from a mouse point back to a cell by division. Both
 * directions share the origin from GridLeft and GridTop and the pitch in CellWidth and CellHeight,
 * so ComputeCellSize must run before either.
 */
#include "app/layer_view.h"

#include <string>

#include "app/app_state.h"
#include "app/cell_space.h"
#include "kernel/main_edition.h"
#include "toolkit/colours_fonts.h"

namespace {

using namespace kernel_main;

// Bits of the button state GetMouse reports.
constexpr int16_t kLeftButtonBit = 1;
constexpr int16_t kRightButtonBit = 2;
constexpr int16_t kLiveColour = 0;
constexpr int16_t kTextStyle = 2;
constexpr int16_t kLabelColumn = 65;  // in character widths

int16_t GridLeft() {
  return int16_t(4 * CharWidth());
}
int16_t GridTop() {
  return int16_t(2 * CharHeight());
}

// Leaves the pointer alone; callers hide it first and show it afterwards.
void FillCell(int16_t column, int16_t row, int16_t colour) {
  const CellRect r = CellRectangle(column, row);
  FillRect(r.left, r.top, r.right, r.bottom, colour);
}

}  // namespace

void ComputeCellSize() {
  // The products stay within 16 bits for every character cell.
  CellWidth = int16_t(int16_t(CharWidth() * 72) / 15);
  // An 8 x 14 character cell gives 576 / 15 = 38 by 280 / 15 = 18 pixels, remainders dropped.
  CellHeight = int16_t(int16_t(CharHeight() * 20) / 15);
}

CellRect CellRectangle(int16_t column, int16_t row) {
  const int16_t left = int16_t(GridLeft() + (column - 1) * CellWidth);
  const int16_t top = int16_t(GridTop() + (row - 1) * CellHeight);
  // With left 32 and CellWidth 38 the cell ends at 68, pixel 69 is the gap and the next cell
  // starts at 70.
  return {left, top, int16_t(left + CellWidth - 2), int16_t(top + CellHeight - 2)};
}

CellRect GridArea() {
  return {int16_t(GridLeft() - 2), int16_t(GridTop() - 2), int16_t(GridLeft() + kCells * CellWidth),
          int16_t(GridTop() + kCells * CellHeight)};
}

void DrawLayerLabel(int16_t layer) {
  HideMouse();
  const std::string text = "Layer = " + std::to_string(layer);
  const int16_t w = CharWidth();
  const int16_t h = CharHeight();
  FillRect(int16_t(kLabelColumn * w), 0, MaxX(), h, MenuBarColour);
  DrawVLine(int16_t(kLabelColumn * w), 0, h, MenuLineColour);
  DrawText(int16_t((kLabelColumn + 1) * w), 0, kTextStyle, TextColour, text);
  ShowMouse();
}

void DrawLayerGrid(int16_t layer) {
  HideMouse();
  const CellRect area = GridArea();
  FillRect(area.left, area.top, area.right, area.bottom, BackdropColour);
  for (int16_t column = 1; column <= kCells; ++column) {
    for (int16_t row = 1; row <= kCells; ++row) {
      // The fill above has already painted the dead cells.
      if (GetCell(column, row, layer) == 1) FillCell(column, row, kLiveColour);
    }
  }
  ShowMouse();
}

void EditLayerCell(int16_t x, int16_t y, int16_t buttons) {
  const int16_t dx = int16_t(x - GridLeft());
  const int16_t dy = int16_t(y - GridTop());
  // Division truncates toward zero, so points just left of or above the grid would land in
  // column or row 1; they are outside the grid like points right of or below it.
  if (dx < 0 || dy < 0) return;
  // With CellWidth 38, dx 37 still gives column 1 and dx 38 gives column 2.
  const int16_t column = int16_t(dx / CellWidth + 1);
  const int16_t row = int16_t(dy / CellHeight + 1);
  if (column > kCells || row > kCells) return;

  const uint8_t cell = GetCell(column, row, CurrentLayer);
  // Compared whole rather than masked, so both buttons together (3) match neither branch. Testing
  // the cell as well keeps a held button from redrawing it on every poll.
  if (buttons == kRightButtonBit && cell == 0) {
    SetCell(column, row, CurrentLayer, 1);
    HideMouse();
    FillCell(column, row, kLiveColour);
    ShowMouse();
  } else if (buttons == kLeftButtonBit && cell == 1) {
    SetCell(column, row, CurrentLayer, 0);
    HideMouse();
    FillCell(column, row, BackdropColour);
    ShowMouse();
  }
}
