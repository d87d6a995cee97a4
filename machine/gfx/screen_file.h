// Screen files: PNG pictures (indexed or true colour, any bit depth) drawn onto a page, each
// pixel as the nearest colour the display has.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "machine/gfx/display.h"
#include "machine/gfx/raster.h"

namespace pc::gfx {

// Largest picture accepted, in pixels per side: far beyond any screen, small enough that a
// damaged header cannot make the service allocate without bound.
constexpr int kMaxScreenFileSide = 4096;

// Largest chunk, other than picture data, that is handed to libpng as it stands (libpng
// gathers such a chunk whole before it looks at it). The chunks libpng reads are far smaller -
// a header is 13 bytes, a palette at most 768, transparency at most 256 - so a larger one is
// invalid or one libpng never reads (text, private chunks): it is passed over, and libpng gets
// a small stand-in of its type that it takes the same way. A text chunk of any size so costs
// no memory and, skipped unread, no time.
constexpr uint32_t kLargestPassedChunk = 1024;

// The part of a screen file's picture that is kept: its pixels inside a wanted rectangle.
struct ScreenPicture {
  int width = 0, height = 0;  // of the whole picture
  Rect kept;                  // in the picture's pixels; empty when none of it is wanted
  std::vector<uint8_t> rgba;  // the kept pixels as 8-bit RGBA, row by row
};

// Reads the PNG picture in `file` from where it stands, keeping only the pixels inside
// `wanted`. Every row is decoded, so a file that breaks off anywhere in its rows is refused
// (false; `error` says why), but nothing past the last row is read.
bool ReadScreenPicture(std::FILE* file, const Rect& wanted, ScreenPicture& picture,
                       std::string& error);

// The display colour nearest to an RGB colour; on two-colour displays, white for bright.
uint8_t NearestColour(const DisplayInfo& d, uint8_t r, uint8_t g, uint8_t b);

// Draws the picture at `hostPath` with its top-left corner at (0, 0) of the canvas, clipped,
// replacing what was there. On a missing or damaged file returns false and draws nothing;
// `error` then says why.
bool LoadScreenFile(const std::string& hostPath, const DisplayInfo& d, const Canvas& canvas,
                    std::string& error);

}  // namespace pc::gfx
