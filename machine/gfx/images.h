// KernelImages: screen rectangles copied into PC memory and drawn back, in the image layout of
// formats/image_layout.h. Every access is checked against the PC's memory: an image that does
// not lie wholly inside it is neither read nor written.
#pragma once

#include <cstdint>

#include "formats/image_layout.h"
#include "machine/dos_types.h"
#include "machine/gfx/raster.h"
#include "machine/memory.h"

namespace pc::gfx {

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
