/*
 * Turns parsed console fonts into one font of 256 glyphs and derives wider or bolder faces from
 * it. MapToCodePage437 takes the cell size from the first source and fills the font code by code;
 * WidenTo9 and MakeBold then rework such a font in place. Pixels take one byte each and are
 * reached through PixelIndex, so a change of layout has to be made there and in the size that
 * MakeCellFont allots. The functions that can fail return false with a reason in `error` and leave
 * the font as it was.
 */
#include "tools/fontbuild/cell_font.h"

#include <cassert>

#include "formats/font_file.h"
#include "tools/fontbuild/code_page_437.h"

namespace fontbuild {
namespace {

constexpr int kFirstLineDrawingCode = 0xC0;
constexpr int kLastLineDrawingCode = 0xDF;

// Glyphs lie one after another, row by row: in 8 x 14 cells, code 2 at x 3, y 1 is (2 * 14 + 1) *
// 8 + 3 = 235. The ranges are checked by the assert alone, so callers must keep to them.
std::size_t PixelIndex(const CellFont& font, int code, int x, int y) {
  assert(code >= 0 && code < 256 && x >= 0 && x < font.width && y >= 0 && y < font.height);
  return (std::size_t(code) * font.height + y) * font.width + x;
}

bool IsBlankCode(int code) {
  return code == 0x00 || code == 0x20 || code == 0xFF;
}

bool IsBlankGlyph(const PsfFont& source, int glyph) {
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x)
      if (PsfPixel(source, glyph, x, y)) return false;
  return true;
}

// The source glyph for `code`, or -1. Some faces list a code point on a blank glyph; for a
// code that should show something, such a glyph counts as missing so that a later source
// can fill it in.
int SourceGlyph(const PsfFont& source, int code) {
  const auto usable = [&](int glyph) { return IsBlankCode(code) || !IsBlankGlyph(source, glyph); };
  // Without a table the code is the glyph number, so a font of 512 glyphs gives only its first
  // 256.
  if (!source.has_unicode_table) return code < source.glyph_count && usable(code) ? code : -1;
  const CodePage437Char& c = kCodePage437[code];
  for (char32_t code_point : {c.primary, c.alternate}) {
    if (code_point == 0) continue;
    const auto it = source.glyph_of_code_point.find(code_point);
    if (it != source.glyph_of_code_point.end() && usable(it->second)) return it->second;
  }
  return -1;
}

}  // namespace

CellFont MakeCellFont(int width, int height) {
  CellFont font;
  font.width = width;
  font.height = height;
  font.pixels.assign(std::size_t(256) * width * height, 0);
  return font;
}

bool CellPixel(const CellFont& font, int code, int x, int y) {
  return font.pixels[PixelIndex(font, code, x, y)] != 0;
}

void SetCellPixel(CellFont* font, int code, int x, int y, bool set) {
  font->pixels[PixelIndex(*font, code, x, y)] = set ? 1 : 0;
}

bool MapToCodePage437(const std::vector<PsfFont>& sources, CellFont* font, std::string* error) {
  if (sources.empty()) {
    *error = "no source font";
    return false;
  }
  const int width = sources.front().width;
  const int height = sources.front().height;
  for (const PsfFont& source : sources) {
    if (source.width != width || source.height != height) {
      *error = "source fonts of different cells: " + std::to_string(width) + " x " +
               std::to_string(height) + " and " + std::to_string(source.width) + " x " +
               std::to_string(source.height);
      return false;
    }
  }
  if (width > kMaxGlyphWidth || height > kMaxGlyphHeight) {
    *error = "glyphs of " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels do not fit a font file (at most 24 x 36)";
    return false;
  }
  *font = MakeCellFont(width, height);
  for (int code = 0; code < 256; ++code) {
    for (const PsfFont& source : sources) {
      const int glyph = SourceGlyph(source, code);
      if (glyph < 0) continue;
      font->present[code] = true;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          SetCellPixel(font, code, x, y, PsfPixel(source, glyph, x, y));
      // The first source with a usable glyph wins; later ones are not asked for this code.
      break;
    }
  }
  return true;
}

bool WidenTo9(CellFont* font, std::string* error) {
  if (font->width != 8) {
    *error = "only glyphs 8 pixels wide can be widened to 9, not " + std::to_string(font->width);
    return false;
  }
  // A second font is needed because the width is part of every pixel's index.
  CellFont wide = MakeCellFont(9, font->height);
  wide.present = font->present;
  for (int code = 0; code < 256; ++code) {
    const bool repeat = code >= kFirstLineDrawingCode && code <= kLastLineDrawingCode;
    for (int y = 0; y < font->height; ++y) {
      for (int x = 0; x < 8; ++x) SetCellPixel(&wide, code, x, y, CellPixel(*font, code, x, y));
      // A set pixel in column 7 of code C4h is copied to column 8; for code 41h column 8 stays
      // blank.
      SetCellPixel(&wide, code, 8, y, repeat && CellPixel(*font, code, 7, y));
    }
  }
  *font = std::move(wide);
  return true;
}

// A row 01001000 becomes 01101100. A pixel in the last column has no neighbour in the cell, so
// nothing spills into the next row.
void MakeBold(CellFont* font) {
  for (int code = 0; code < 256; ++code) {
    for (int y = 0; y < font->height; ++y) {
      // Right to left, so that each pixel looks at its left neighbour before that one changes.
      for (int x = font->width - 1; x > 0; --x) {
        if (CellPixel(*font, code, x - 1, y)) SetCellPixel(font, code, x, y, true);
      }
    }
  }
}

}  // namespace fontbuild
