// The font file: 256 glyph bitmaps in one block of fixed size and fixed offset table.
//
//   offset 0    GlyphOffsets: 256 little-endian 16-bit entries, entry c = 112 * c
//   offset 512  256 GlyphRecords of 112 bytes; record c starts at 512 + 112 * c
//
// A GlyphRecord starts with a one-plane image (formats/image_layout.h) of at most 24 x 36
// pixels. The rest of the record is left as it was.
//
// The functions work on a raw block of kFontFileSize bytes, wherever it lives (in the emulated
// PC's memory for the capture utility, in host memory for the build tools and the graphics
// service, which turns a font file into its loaded form of at most kLoadedFontBytes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/image_layout.h"

constexpr int kGlyphCount = 256;
constexpr std::size_t kGlyphOffsetsSize = 512;
constexpr std::size_t kGlyphRecordSize = 112;
constexpr std::size_t kGlyphAreaSize = kGlyphCount * kGlyphRecordSize;     // 28672
constexpr std::size_t kFontFileSize = kGlyphOffsetsSize + kGlyphAreaSize;  // 29184
constexpr std::size_t kGlyphHeaderSize = kImageHeaderBytes;
constexpr std::size_t kGlyphRowsSize = kGlyphRecordSize - kGlyphHeaderSize;  // 108

constexpr int kMaxGlyphWidth = 24;
constexpr int kMaxGlyphHeight = 36;
// Header of a glyph that was never captured: a blank image of the largest size.
constexpr uint16_t kBlankGlyphWidthLess1 = kMaxGlyphWidth - 1;
constexpr uint16_t kBlankGlyphHeight = kMaxGlyphHeight;

// The buffer a program gives the graphics service to load a font file into: the service's
// compact loaded form never takes more.
constexpr std::size_t kLoadedFontBytes = 5000;

static_assert(kFontFileSize == 29184);
static_assert(kGlyphCount * 2 == kGlyphOffsetsSize);
static_assert(((kMaxGlyphWidth - 1) / 8 + 1) * kMaxGlyphHeight == kGlyphRowsSize,
              "the largest glyph fills its record exactly");

// Bytes per row of a glyph `width` (1..24) pixels wide.
constexpr std::size_t GlyphRowBytes(int width) {
  return ImageRowBytes(uint32_t(width));
}

// Whether a glyph of `width` x `height` pixels fits a record.
constexpr bool GlyphSizeFits(int width, int height) {
  return width >= 1 && width <= kMaxGlyphWidth && height >= 1 && height <= kMaxGlyphHeight;
}

// Offset of the record of character `code` from the start of the glyph area (the value of its
// GlyphOffsets entry), and from the start of the file.
constexpr std::size_t GlyphAreaOffset(int code) {
  return kGlyphRecordSize * std::size_t(code);
}
constexpr std::size_t GlyphRecordOffset(int code) {
  return kGlyphOffsetsSize + GlyphAreaOffset(code);
}

// Whether entry c of the offset table at the start of `font` is GlyphAreaOffset(c) for every c.
bool GlyphOffsetsValid(const uint8_t* font);

// Address of the record of character `code` (0..255) inside the block `font`.
uint8_t* GlyphRecordAddress(uint8_t* font, int code);
const uint8_t* GlyphRecordAddress(const uint8_t* font, int code);

// Fills `font` (kFontFileSize bytes) with the blank font: zeros, the offset table, and in every
// record the header of a glyph that was never captured.
void BuildBlankFont(uint8_t* font);

// Copies the one-plane image `image` (header words width - 1 and height, then its rows) into
// `record`. Only the header and the rows are written; the bytes after them keep what they held.
// Refuses, writing nothing, an image of 0 or more than 24 x 36 pixels, or one whose rows do not
// fit in `imageSize` bytes.
bool WriteGlyphRecord(uint8_t* record, const uint8_t* image, std::size_t imageSize);

// As WriteGlyphRecord, for an image of `planes` planes whose rows each hold plane 0 to plane
// planes - 1 (the colour displays' images). The record gets the one-plane image in which a pixel
// is set where its colour is not 0, so a capture never outgrows its record.
bool WriteGlyphRecordFromPlanes(uint8_t* record, const uint8_t* image, std::size_t imageSize,
                                int planes);

// Reading back, for tools that turn font files into other forms.
uint16_t GlyphWidthLess1(const uint8_t* record);
uint16_t GlyphHeight(const uint8_t* record);
// Whether pixel (x, y) of the record's glyph is set; false outside the glyph. The record's
// header must describe a glyph that fits the record.
bool GlyphPixel(const uint8_t* record, int x, int y);
