// What fontbuild makes of a CellFont: font files, and the source of the graphics service's
// built-in fonts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontbuild/cell_font.h"

namespace fontbuild {

// A complete font file in which every glyph has the full cell size; codes the sources lacked
// hold a blank glyph of that size.
std::vector<uint8_t> BuildFontFile(const CellFont& font);

// The glyphs of a font file whose glyphs all have one size (as BuildFontFile makes them).
bool CellFontFromFontFile(const std::vector<uint8_t>& file, CellFont* font, std::string* error);

struct BuiltinFonts {
  const CellFont* font8x8 = nullptr;
  const CellFont* font8x14 = nullptr;
  const CellFont* font9x14 = nullptr;
};

// C++ source defining pc::gfx::kBuiltinRows8x8, kBuiltinRows8x14 and kBuiltinRows9x14: each glyph's
// rows as 16-bit masks with the leftmost pixel in bit 15. The fonts must have those cells.
std::string BuiltinFontsSource(const BuiltinFonts& fonts, const std::string& origin);

bool ReadWholeFile(const std::string& path, std::size_t max_size, std::vector<uint8_t>* data,
                   std::string* error);
// Writes beside `path` and renames, so that a failed run never leaves a partial output behind.
bool ReplaceFile(const std::string& path, const void* data, std::size_t size, std::string* error);

}  // namespace fontbuild
