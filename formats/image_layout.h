// The image layout: how a screen rectangle lies in memory, for the graphics service's GetImage
// and PutImage, the toolkit's saved screen areas, glyphs and pictures.
//
//   word   width - 1 (little-endian)
//   word   rows
//   rows   top first; each row holds ImageRowBytes(width) bytes per plane, planes 0 to 3 in turn
//          on the colour displays (one plane on the others), leftmost pixel in the most
//          significant bit
#pragma once

#include <cstdint>

constexpr uint32_t kImageHeaderBytes = 4;

// Bytes of one row of one plane of an image `width` pixels wide.
constexpr uint32_t ImageRowBytes(uint32_t width) {
  return (width - 1) / 8 + 1;
}

// Bytes of an image of `width` x `rows` pixels with `planes` planes, header included.
constexpr uint64_t ImageBytes(uint32_t width, uint32_t rows, int planes) {
  return uint64_t(rows) * ImageRowBytes(width) * uint64_t(planes) + kImageHeaderBytes;
}
