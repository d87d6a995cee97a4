// The printer: a page becomes a PNG file in the print folder, under a name no earlier page has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/gfx/display.h"

namespace pc::gfx {

// The printed page: exactly 4:3, the screen's shape. Each display column becomes `columnRepeat`
// page columns; the display rows are spread evenly over the page rows, each repeated the same
// number of times give or take one, and at least three times so that the difference stays small.
// 720 x 348 prints as 1440 x 1080, 640 x 200 as 1280 x 960, 640 x 350 as 1920 x 1440.
struct PageSize {
  int width = 0;
  int height = 0;
  int columnRepeat = 1;
};
PageSize PageSizeFor(const DisplayInfo& d);

// The display row shown on page row `y`.
int DisplayRowOf(const DisplayInfo& d, const PageSize& page, int y);

// Writes `page` as PAGEnnnn.PNG with the first number not yet taken in `folder`, never
// replacing a file; the file takes its name only when it is complete. Returns the path
// written, or an empty string with `error` set.
std::string PrintPage(const std::string& folder, const DisplayInfo& d,
                      const std::vector<uint8_t>& page, std::string& error);

}  // namespace pc::gfx
