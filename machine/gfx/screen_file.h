// Screen files: PNG pictures (indexed or true colour, any bit depth) drawn onto a page, each
// pixel as the nearest colour the display has.
#pragma once

#include <string>

#include "machine/gfx/display.h"
#include "machine/gfx/raster.h"

namespace pc::gfx {

// Largest picture accepted, in pixels per side: far beyond any screen, small enough that a
// damaged header cannot make the service allocate without bound.
constexpr int kMaxScreenFileSide = 4096;

// The display colour nearest to an RGB colour; on two-colour displays, white for bright.
uint8_t NearestColour(const DisplayInfo& d, uint8_t r, uint8_t g, uint8_t b);

// Draws the picture at `hostPath` with its top-left corner at (0, 0) of the canvas, clipped,
// replacing what was there. On a missing or damaged file returns false and draws nothing;
// `error` then says why.
bool LoadScreenFile(const std::string& hostPath, const DisplayInfo& d, const Canvas& canvas,
                    std::string& error);

}  // namespace pc::gfx
