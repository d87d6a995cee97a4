/*
 * Works out when the next picture is due and which of its rows must be drawn again. TakeChanges
 * compares the page with shownPixels_ and widens the stale rows, and StaleRows hands them out.
 * Shown then copies those rows into shownPixels_ and clears them, so it belongs after the drawing.
 */
#include "frontend/live_view.h"

#include <algorithm>
#include <cstring>

namespace pc {

void LiveView::Presented(uint64_t atUs) {
  // With a refresh of 16666 and a picture due at 100000, one shown at 101000 makes the next due at
  // 116666, one shown at 110000 at 122499.
  nextPresentUs_ = std::max(nextPresentUs_ + refreshUs_, atUs + refreshUs_ * 3 / 4);
}

bool LiveView::IdleLook(bool active) {
  if (active) {
    idleLooks_ = 0;
    return false;
  }
  return ++idleLooks_ >= kIdleLooks;
}

bool LiveView::TakeChanges(Console& c) {
  if (c.ShownVersion() != seenVersion_) {
    seenVersion_ = c.ShownVersion();
    // Only the rows drawing went through can differ from what is shown.
    const gfx::RowRange rows = c.TakeChangedRows();
    const std::vector<uint8_t>& page = c.ShownPage();
    if (page.size() != shownPixels_.size()) {
      // Rows of different sizes cannot be compared byte by byte; the first picture comes here too,
      // as shownPixels_ starts empty.
      staleAll_ = true;
    } else if (!rows.empty()) {
      // Narrowed to the first and the last row that differ: a redraw of the same picture
      // leaves nothing to show, an edited cell only its own rows.
      const std::size_t width = std::size_t(c.Display().width);
      auto differs = [&](int y) {
        const std::size_t at = std::size_t(y) * width;
        return std::memcmp(page.data() + at, shownPixels_.data() + at, width) != 0;
      };
      int top = rows.top, bottom = rows.bottom;
      while (top <= bottom && !differs(top)) ++top;
      while (bottom > top && !differs(bottom)) --bottom;
      if (top <= bottom) {
        staleRows_.top = staleRows_.empty() ? top : std::min(staleRows_.top, top);
        staleRows_.bottom = std::max(staleRows_.bottom, bottom);
      }
    }
  }
  return staleAll_ || tint_ != shownTint_ || !staleRows_.empty();
}

gfx::RowRange LiveView::StaleRows(const Console& c) const {
  if (staleAll_ || tint_ != shownTint_ || c.ShownPage().size() != shownPixels_.size()) {
    return {0, c.Display().height - 1};
  }
  return staleRows_;
}

void LiveView::Shown(const Console& c, bool shown) {
  // Taken before the resize below, which would hide a new picture size from StaleRows.
  const gfx::RowRange rows = StaleRows(c);
  const std::vector<uint8_t>& page = c.ShownPage();
  if (shown) {
    shownPixels_.resize(page.size());
    if (!rows.empty()) {
      const std::size_t width = std::size_t(c.Display().width);
      const std::size_t at = std::size_t(rows.top) * width;
      std::memcpy(shownPixels_.data() + at, page.data() + at,
                  std::size_t(rows.bottom - rows.top + 1) * width);
    }
    shownTint_ = tint_;
  }
  // A failed showing leaves shownPixels_ as it was, so staleAll_ stands in for the rows cleared
  // next.
  staleAll_ = !shown && !rows.empty();
  staleRows_ = {};
  seenVersion_ = c.ShownVersion();
}

std::array<uint32_t, 256> LiveView::Colours(const Console& c) const {
  std::array<uint32_t, 256> colours{};
  const std::vector<uint32_t> palette = c.Palette();
  std::copy_n(palette.begin(), std::min(palette.size(), colours.size()), colours.begin());
  if (c.Display().colours == 2) colours[1] = kTints[tint_];
  return colours;
}

}  // namespace pc
