// The graphics kernel's function codes, the number in AX of a call to interrupt 66h, in its two
// numberings: the main one (Voxora) and the utilities' one (Glyphgrab and Tilegrab). The binding
// calls by these names and the service dispatches on them; the binding's tests write the numbers
// out once more on purpose, as the check that they are the kernel's.
#pragma once

#include <cstdint>

namespace kernel_functions {

namespace main_numbering {
enum Function : uint16_t {
  kEnterGraphics = 0,
  kLeaveGraphics = 1,
  kGetDisplayMode = 2,
  kSetPages = 5,
  kCopyPage = 7,
  kDrawLine = 15,
  kDrawHLine = 16,
  kDrawVLine = 17,
  kPatternHLine = 19,
  kFrameRect = 21,
  kFillRect = 22,
  kPatternRect = 24,
  kGetImage = 29,
  kPutImage = 30,
  kDrawBitmap = 32,
  kScrollRectDown = 33,
  kScrollRectUp = 34,
  kFillTriangle = 45,
  kPatternTriangle = 47,
  kFrameRoundRect = 56,
  kSetWriteMode = 60,
  kGetWriteMode = 61,
  kSetFillPattern = 64,
  kSetClip = 68,
  kGetClipLeft = 69,
  kGetClipTop = 70,
  kGetClipRight = 71,
  kGetClipBottom = 72,
  kClearWindow = 73,
  kDrawWindowTitle = 74,
  kWriteChar = 77,
  kCharWidth = 87,
  kCharHeight = 88,
  kSelectFont = 89,
  kDrawText = 90,
  kLoadFont = 91,
  kTextWidth = 92,
  kMaxX = 110,
  kMaxY = 111,
  kPrintPage = 112,
  kGetDisplayType = 114,
};
}  // namespace main_numbering

namespace utility_numbering {
enum Function : uint16_t {
  kEnterGraphics = 0,
  kLeaveGraphics = 1,
  kGetDisplayMode = 2,
  kInvertScreen = 3,
  kClearScreen = 4,
  kFrameRect = 12,
  kGetImage = 21,
  kPutImage = 22,
  kSetPages = 30,
  kWriteChar = 35,
  kSetTextPos = 36,
  kLoadScreen = 55,
};
}  // namespace utility_numbering

}  // namespace kernel_functions
