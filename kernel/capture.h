// What the two capture utilities (Glyphgrab, Tilegrab) share: the start on the loaded screen
// file, the capture rectangle that follows the mouse, and saving a block of memory as a file.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/dos.h"

namespace capture {

constexpr int16_t kStartX = 360;
constexpr int16_t kStartY = 170;
constexpr int kColourPlanes = 4;

// `CaptureRect`: from (cornerX, cornerY) to (cornerX + widthExtent, cornerY + heightExtent),
// both corners included; the corner is the mouse position.
struct CaptureRect {
  int16_t cornerX = kStartX;
  int16_t cornerY = kStartY;
  int16_t widthExtent = 0;
  int16_t heightExtent = 0;
  int16_t buttons = 0;  // of the latest mouse reading: bit 0 left, bit 1 right
  bool mouse = false;   // a mouse driver answered
};

// Graphics on, the mouse reset, the screen cleared and the screen file of the first argument
// loaded. A screen file that cannot be loaded ends the program with "<name> not found" (1):
// nothing could be captured from a blank screen. Returns the planes of the kernel's images on
// this display (1, or 4 on the colour displays).
int StartUp(CaptureRect& rect);

// In exclusive-or: drawing it twice at the same place removes it.
void DrawCaptureRect(const CaptureRect& rect);

// Follows the mouse with the rectangle. Without a mouse driver the registers would come back
// unchanged from the last kernel call, so the rectangle stays where it is and nothing is pressed.
void TrackMouse(CaptureRect& rect);

// Follows the mouse until every button is up: the capture is taken at the place of release.
void WaitForRelease(CaptureRect& rect);

// Copies the rectangle's pixels into `image` (a KernelImage).
void GetCaptureImage(const CaptureRect& rect, dos::FarPtr image);

struct SaveResult {
  bool created = false;  // the file could be created: the failure, if any, came after
  int error = dos::kOk;  // a DosError
};

// `size` bytes of `block` as the file `name` (an existing one is replaced), in one write. The
// file takes its name only when complete, so a failure never leaves a short file or costs the
// earlier one.
SaveResult SaveBlock(std::string_view name, dos::FarPtr block, uint16_t size);

}  // namespace capture
