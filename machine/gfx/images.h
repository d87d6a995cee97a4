// KernelImages: screen rectangles copied into PC memory and drawn back.
//
// Layout: word width - 1, word rows, then the rows top first; each row holds (width - 1) / 8 + 1
// bytes per plane, planes 0 to 3 in turn on the colour displays (one plane on the others),
// leftmost pixel in the most significant bit. Every access is checked against the PC's memory:
// an image that does not lie wholly inside it is neither read nor written.
#pragma once

#include <cstdint>

#include "machine/dos.h"
#include "machine/gfx/raster.h"
#include "machine/memory.h"

namespace pc::gfx {

constexpr uint32_t kImageHeaderBytes = 4;

inline uint32_t ImageRowBytes(uint32_t width) {
  return (width - 1) / 8 + 1;
}
// Bytes of a KernelImage of `width` x `rows` pixels with `planes` planes, header included.
inline uint64_t ImageBytes(uint32_t width, uint32_t rows, int planes) {
  return uint64_t(rows) * ImageRowBytes(width) * uint64_t(planes) + kImageHeaderBytes;
}

// Copies the rectangle (corners in any order) of `page` into memory at `dst`. Pixels off the
// page read as 0. Returns false, writing nothing, when the image would leave the memory.
bool GetImage(const uint8_t* page, int pageWidth, int pageHeight, const Rect& area, int planes,
              Memory& memory, dos::FarPtr dst);

// Draws the image at `src` with its top-left corner at (x, y), clipped, in write mode `mode`.
bool PutImage(const Canvas& canvas, int x, int y, int planes, int mode, Memory& memory,
              dos::FarPtr src);

// Draws a one-plane image: set bits in `foreground`, clear bits in `background`.
bool DrawBitmap(const Canvas& canvas, int x, int y, uint8_t foreground, uint8_t background,
                int mode, Memory& memory, dos::FarPtr src);

}  // namespace pc::gfx
