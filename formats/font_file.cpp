/*
 * Builds, checks, fills and reads a font block in place through the caller's pointer, keeping no
 * state between calls. Records are located by computing their offset from the character code, so
 * the stored offset table is written and compared here but never followed. The two writers check
 * an image's size before storing anything, and GlyphPixel later takes its bounds from the header
 * they stored.
 */
#include "formats/font_file.h"

#include <cassert>
#include <cstring>

#include "formats/words.h"

bool GlyphOffsetsValid(const uint8_t* font) {
  for (int c = 0; c < kGlyphCount; ++c) {
    if (GetWord(font + 2 * c) != GlyphAreaOffset(c)) return false;
  }
  return true;
}

uint8_t* GlyphRecordAddress(uint8_t* font, int code) {
  assert(code >= 0 && code < kGlyphCount && "character code out of range");
  return font + GlyphRecordOffset(code);
}

const uint8_t* GlyphRecordAddress(const uint8_t* font, int code) {
  assert(code >= 0 && code < kGlyphCount && "character code out of range");
  return font + GlyphRecordOffset(code);
}

void BuildBlankFont(uint8_t* font) {
  std::memset(font, 0, kFontFileSize);
  for (int c = 0; c < kGlyphCount; ++c) {
    PutWord(font + 2 * c, uint16_t(GlyphAreaOffset(c)));
    uint8_t* record = GlyphRecordAddress(font, c);
    // Must come after the memset: with this header over zeroed rows, the glyph reads as 24 x 36
    // unset pixels.
    PutWord(record, kBlankGlyphWidthLess1);
    PutWord(record + 2, kBlankGlyphHeight);
  }
}

bool WriteGlyphRecord(uint8_t* record, const uint8_t* image, std::size_t imageSize) {
  if (imageSize < kGlyphHeaderSize) return false;
  // The sum is an int, so a stored 65535 gives 65536 and is refused below instead of wrapping to
  // 0.
  const int width = GetWord(image) + 1;
  const int height = GetWord(image + 2);
  if (!GlyphSizeFits(width, height)) return false;
  // A 10 x 12 glyph takes 4 + 2 * 12 = 28 bytes; surplus input bytes are ignored.
  const std::size_t size = kGlyphHeaderSize + GlyphRowBytes(width) * std::size_t(height);
  if (size > imageSize) return false;
  std::memcpy(record, image, size);
  return true;
}

bool WriteGlyphRecordFromPlanes(uint8_t* record, const uint8_t* image, std::size_t imageSize,
                                int planes) {
  if (planes < 1 || imageSize < kGlyphHeaderSize) return false;
  const int width = GetWord(image) + 1;
  const int height = GetWord(image + 2);
  if (!GlyphSizeFits(width, height)) return false;
  const std::size_t rowBytes = GlyphRowBytes(width);
  if (kGlyphHeaderSize + rowBytes * std::size_t(planes) * std::size_t(height) > imageSize) {
    return false;
  }
  std::memcpy(record, image, kGlyphHeaderSize);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = image + kGlyphHeaderSize + rowBytes * std::size_t(planes) * y;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      uint8_t bits = 0;
      // A colour is nonzero when any plane has its bit, so colour 4, set in plane 2 alone, still
      // marks the pixel.
      for (int p = 0; p < planes; ++p) bits |= row[rowBytes * p + i];
      record[kGlyphHeaderSize + rowBytes * y + i] = bits;
    }
  }
  return true;
}

uint16_t GlyphWidthLess1(const uint8_t* record) {
  return GetWord(record);
}

uint16_t GlyphHeight(const uint8_t* record) {
  return GetWord(record + 2);
}

bool GlyphPixel(const uint8_t* record, int x, int y) {
  const int width = GlyphWidthLess1(record) + 1;
  const int height = GlyphHeight(record);
  assert(width <= kMaxGlyphWidth && height <= kMaxGlyphHeight && "glyph larger than its record");
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  // For x = 10 this picks the row's byte 1, and the mask becomes 0x80 >> 2 = 0x20.
  const uint8_t row_byte = record[kGlyphHeaderSize + GlyphRowBytes(width) * y + x / 8];
  return (row_byte & (0x80 >> (x % 8))) != 0;
}
