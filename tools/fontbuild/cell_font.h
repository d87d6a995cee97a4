// A font of 256 glyphs of one character cell, in code page 437 order, and the faces derived
// from it: widened to nine columns, and bold.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/fontbuild/psf_font.h"

namespace fontbuild {

struct CellFont {
  int width = 0;
  int height = 0;
  // Whether a source had a glyph for the code; a code without one stays blank.
  std::array<bool, 256> present{};
  // 256 glyphs of height x width pixels, 1 where set.
  std::vector<uint8_t> pixels;
};

CellFont MakeCellFont(int width, int height);
bool CellPixel(const CellFont& font, int code, int x, int y);
void SetCellPixel(CellFont* font, int code, int x, int y, bool set);

// Picks for every code of code page 437 the glyph of the first source that has one: through the
// source's Unicode table (the primary code point, then its look-alike), or glyph number = code for
// a source without a table. All sources must have the same cell, at most 24 x 36 pixels.
bool MapToCodePage437(const std::vector<PsfFont>& sources, CellFont* font, std::string* error);

// Eight columns to nine, as the PC's text mode shows them: the line-drawing codes C0h-DFh repeat
// their eighth column so that lines join, every other code gets a blank ninth column.
bool WidenTo9(CellFont* font, std::string* error);

// Each set pixel also sets its right neighbour, within the cell.
void MakeBold(CellFont* font);

}  // namespace fontbuild
