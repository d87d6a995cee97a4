// The stack of screen areas saved under everything that covers the main screen for a while
// (menu highlights, pull-downs, dialogs, the about box). Last in, first out: pop-ups opened over
// other pop-ups are undone in reverse order. Saved pixels are kernel images in heap blocks.
#pragma once

#include <cstdint>

#include "machine/dos.h"

// One saved area. Entries live in the DOS heap and are linked by far address. On the four-plane
// displays an area reaching across rows 175 and 176 is kept as two images, because one image
// of a tall area would not fit in 16 bits.
struct SaveEntry {
  int16_t firstLeft = 0;  // where the first image goes back
  int16_t firstTop = 0;
  int16_t secondLeft = 0;   // where the second image goes back (split entries only)
  int16_t secondTop = 0;    // always 176 when used
  dos::FarPtr firstImage;   // the whole area, or its upper part
  dos::FarPtr secondImage;  // the lower part of a split area
  uint16_t firstSize = 0;   // bytes of each image block
  uint16_t secondSize = 0;
  bool split = false;
  dos::FarPtr next;  // the entry below; nil at the bottom
};

// The first row of the lower image of a split area.
constexpr int16_t kSplitRow = 176;

struct SaveStackState {
  dos::FarPtr head;  // an entry used only for its next field; allocated on the first push
  bool empty = true;
  bool setUp = false;
};

extern SaveStackState SaveStack;

// Start-up: empty and nothing allocated yet.
void StartSaveStack();

// Saves the area of the current clip window as the new top entry. When an image does not fit
// into the largest free heap block the program leaves graphics, writes "Out of memory" and ends
// with exit code 1.
void PushScreenArea();

// Puts the top entry's pixels back where they were taken, in replace mode and with the clip
// window in force now, and frees it. The kernel's write mode is the same afterwards. Nothing
// happens on an empty stack.
void PopScreenArea();

// Bytes of one kernel image of the rectangle in the current display mode (16-bit arithmetic).
uint16_t ScreenAreaSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The same for a given display mode: one plane in modes 1 and 2, four in modes 3 and 4.
uint16_t ScreenAreaSizeInMode(int16_t mode, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
