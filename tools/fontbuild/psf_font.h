// Console fonts in the PSF formats (version 1 and 2), plain or gzip'd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontbuild {

struct PsfFont {
  int width = 0;  // pixels
  int height = 0;
  int glyph_count = 0;
  int row_bytes = 0;
  // glyph_count glyphs, each `height` rows of `row_bytes` bytes, leftmost pixel in bit 7.
  std::vector<uint8_t> bitmaps;
  bool has_unicode_table = false;
  // The first glyph that lists a code point by itself (combining sequences are left out).
  std::map<char32_t, int> glyph_of_code_point;
};

// Largest source accepted, after decompression. Real console fonts take a few tens of KiB.
constexpr std::size_t kMaxPsfFileSize = 4u << 20;

// Decodes a PSF image. On failure returns false with a short reason in `error`.
bool ParsePsfFont(const uint8_t* data, std::size_t size, PsfFont* font, std::string* error);

// Reads and decodes a PSF file, gzip'd or plain. On failure `error` names the file.
bool ReadPsfFont(const std::string& path, PsfFont* font, std::string* error);

bool PsfPixel(const PsfFont& font, int glyph, int x, int y);

}  // namespace fontbuild
