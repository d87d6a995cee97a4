// The printer: a page becomes a PNG file in the print folder, under a name no earlier page has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/gfx/display.h"

namespace pc::gfx {

// Whole-number factors that stretch the display's pixels so the picture comes as close to the
// 4:3 shape of the screen as factors up to 4 allow (640 x 200: rows doubled).
struct PrintScale {
  int x = 1;
  int y = 1;
};
PrintScale PrintScaleFor(const DisplayInfo& d);

// Writes `page` as PAGEnnnn.PNG with the first number not yet taken in `folder`, never
// replacing a file. Returns the path written, or an empty string with `error` set.
std::string PrintPage(const std::string& folder, const DisplayInfo& d,
                      const std::vector<uint8_t>& page, std::string& error);

}  // namespace pc::gfx
