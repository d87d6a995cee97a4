#include "machine/gfx/service.h"

#include <algorithm>

#include "machine/gfx/builtin_font.h"
#include "machine/machine.h"

namespace pc::gfx {

GraphicsService::GraphicsService(Machine& machine, int displayType, Numbering numbering)
    : machine_(machine), numbering_(numbering) {
  state_.display = DisplayFor(displayType);
  const std::size_t size = std::size_t(state_.display.width) * state_.display.height;
  for (auto& page : state_.pages) page.assign(size, 0);
  state_.clip = {0, 0, state_.display.width - 1, state_.display.height - 1};
}

void GraphicsService::Handle(dos::Registers& r) {
  calls.push_back({r.ax, r});
  if (numbering_ == Numbering::Main) {
    HandleMain(r);
  } else {
    HandleUtility(r);
  }
  ++shownVersion_;
}

void GraphicsService::HandleMain(dos::Registers& r) {
  const DisplayInfo& d = state_.display;
  switch (r.ax) {
    case 0: EnterGraphics(); break;
    case 1: LeaveGraphics(); break;
    case 2: r.ax = uint16_t(state_.mode); break;
    case 77: WriteChar(uint8_t(r.bx)); break;
    case 87: r.ax = uint16_t(d.cellWidth); break;
    case 88: r.ax = uint16_t(d.cellHeight); break;
    case 110: r.ax = uint16_t(d.width - 1); break;
    case 111: r.ax = uint16_t(d.height - 1); break;
    case 114: r.ax = uint16_t(d.type); break;
    default: break;  // a code the service does not know changes nothing
  }
}

void GraphicsService::HandleUtility(dos::Registers& r) {
  switch (r.ax) {
    case 0: EnterGraphics(); break;
    case 1: LeaveGraphics(); break;
    case 2: r.ax = uint16_t(state_.mode); break;
    case 35: WriteChar(uint8_t(r.bx)); break;
    case 36: SetTextPos(int16_t(r.bx), int16_t(r.cx)); break;
    default: break;
  }
}

void GraphicsService::EnterGraphics() {
  for (auto& page : state_.pages) std::fill(page.begin(), page.end(), 0);
  state_.mode = state_.display.type;
  state_.shownPage = state_.drawnPage = 0;
  state_.clip = {0, 0, state_.display.width - 1, state_.display.height - 1};
  state_.writeMode = 3;
  state_.pattern.fill(0xFF);
  state_.textColumn = state_.textRow = 0;
  if (machine_.frontend() != nullptr) machine_.frontend()->GraphicsMode(machine_, true);
}

void GraphicsService::LeaveGraphics() {
  state_.mode = 0;
  if (machine_.frontend() != nullptr) machine_.frontend()->GraphicsMode(machine_, false);
}

void GraphicsService::SetTextPos(int column, int row) {
  state_.textColumn = std::max(column, 1) - 1;
  state_.textRow = std::max(row, 1) - 1;
}

// Teletype output on the drawing page in the built-in font, white on black.
void GraphicsService::WriteChar(uint8_t c) {
  const DisplayInfo& d = state_.display;
  const int columns = d.width / d.cellWidth;
  const int rows = d.height / d.cellHeight;
  auto& page = state_.pages[state_.drawnPage];
  if (c == 13) {
    state_.textColumn = 0;
    return;
  }
  if (c == 10) {
    ++state_.textRow;
  } else {
    const BuiltinFont font = BuiltinFontFor(d.cellWidth, d.cellHeight);
    const uint8_t white = uint8_t(d.colours - 1);
    const int x0 = state_.textColumn * d.cellWidth;
    const int y0 = state_.textRow * d.cellHeight;
    for (int y = 0; y < d.cellHeight && y0 + y < d.height; ++y) {
      const uint16_t bits = font.rows[c * font.height + y];
      for (int x = 0; x < d.cellWidth && x0 + x < d.width; ++x) {
        page[std::size_t(y0 + y) * d.width + x0 + x] = (bits & (0x8000u >> x)) ? white : 0;
      }
    }
    if (++state_.textColumn >= columns) {
      state_.textColumn = 0;
      ++state_.textRow;
    }
  }
  if (state_.textRow >= rows) {
    // Scroll the text up by one line.
    const std::size_t line = std::size_t(d.width) * d.cellHeight;
    std::copy(page.begin() + line, page.begin() + line * rows, page.begin());
    std::fill(page.begin() + line * (rows - 1), page.begin() + line * rows, 0);
    state_.textRow = rows - 1;
  }
}

}  // namespace pc::gfx
