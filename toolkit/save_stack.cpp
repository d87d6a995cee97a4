/*
 * Keeps rectangles of screen pixels in the DOS heap and puts them back last in, first out. The
 * entries form a linked list hanging from a head record in PC memory, so changing a link copies a
 * whole entry out and back. PushScreenArea takes its rectangle from the clip window, which the
 * caller must set first, and PopScreenArea undoes one push.
 */
#include "toolkit/save_stack.h"

#include <cstdlib>
#include <cstring>

#include "formats/image_layout.h"
#include "kernel/main_edition.h"

SaveStackState SaveStack;

namespace {

using namespace kernel_main;

// Entries are plain bytes in PC memory; these copy one in and out.
SaveEntry ReadEntry(dos::FarPtr at) {
  SaveEntry e;
  std::memcpy(&e, dos::Mem(at, sizeof e), sizeof e);
  return e;
}

void WriteEntry(dos::FarPtr at, const SaveEntry& e) {
  std::memcpy(dos::Mem(at, sizeof e), &e, sizeof e);
}

dos::FarPtr NextOf(dos::FarPtr at) {
  return ReadEntry(at).next;
}

void SetNext(dos::FarPtr at, dos::FarPtr next) {
  SaveEntry e = ReadEntry(at);
  e.next = next;
  WriteEntry(at, e);
}

[[noreturn]] void OutOfMemory() {
  LeaveGraphics();
  dos::WriteLn("Out of memory");
  dos::Halt(1);
}

// Saves the rectangle into a new heap block of exactly its image size.
dos::FarPtr SaveImage(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t size) {
  if (size > dos::MaxAvail()) OutOfMemory();
  SaveStack.empty = false;
  const dos::FarPtr image = dos::GetMem(size);
  GetImage(left, top, right, bottom, image);
  return image;
}

}  // namespace

void StartSaveStack() {
  SaveStack = SaveStackState{};
}

uint16_t ScreenAreaSizeInMode(int16_t mode, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // The corners may come in either order and both count: x from 0 to 639 is 640 columns.
  const uint32_t width = uint32_t(std::abs(x2 - x1) + 1);
  const uint32_t rows = uint32_t(std::abs(y2 - y1) + 1);
  const int planes = (mode == 3 || mode == 4) ? 4 : 1;
  // In 16 bits, as the header says: the size of a larger image wraps around.
  return uint16_t(ImageBytes(width, rows, planes));
}

uint16_t ScreenAreaSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return ScreenAreaSizeInMode(GetDisplayMode(), x1, y1, x2, y2);
}

void PushScreenArea() {
  if (!SaveStack.setUp) {
    SaveStack.head = dos::GetMem(sizeof(SaveEntry));
    WriteEntry(SaveStack.head, SaveEntry{});
    SaveStack.empty = true;
    SaveStack.setUp = true;
  }
  const dos::FarPtr at = dos::GetMem(sizeof(SaveEntry));
  SaveEntry e;
  const int16_t left = GetClipLeft();
  const int16_t top = GetClipTop();
  const int16_t right = GetClipRight();
  const int16_t bottom = GetClipBottom();
  const int16_t mode = GetDisplayMode();

  // Rows 100 to 300 become images of rows 100 to 175 and 176 to 300. An area that starts or ends
  // on row 175 stays in one piece.
  if ((mode == 3 || mode == 4) && top < kSplitRow - 1 && bottom > kSplitRow - 1) {
    e.firstSize = ScreenAreaSize(left, top, right, kSplitRow - 1);
    e.secondSize = ScreenAreaSize(left, kSplitRow, right, bottom);
    e.firstImage = SaveImage(left, top, right, kSplitRow - 1, e.firstSize);
    e.firstLeft = left;
    e.firstTop = top;
    e.secondImage = SaveImage(left, kSplitRow, right, bottom, e.secondSize);
    e.secondLeft = left;
    e.secondTop = kSplitRow;
    e.split = true;
  } else {
    e.firstSize = ScreenAreaSize(left, top, right, bottom);
    e.firstImage = SaveImage(left, top, right, bottom, e.firstSize);
    e.firstLeft = left;
    e.firstTop = top;
    e.split = false;
  }
  // The old top must be read from the head before SetNext overwrites it. On the first push it is
  // the nil of the fresh head record.
  e.next = NextOf(SaveStack.head);
  WriteEntry(at, e);
  SetNext(SaveStack.head, at);
}

void PopScreenArea() {
  const int16_t writeMode = GetWriteMode();
  SetWriteMode(3);
  if (!SaveStack.empty) {
    const dos::FarPtr at = NextOf(SaveStack.head);
    // Works on a copy, since the entry's own block is freed below. The stored sizes hand FreeMem
    // the same byte counts that GetMem was given.
    const SaveEntry e = ReadEntry(at);
    SetNext(SaveStack.head, e.next);
    PutImage(e.firstLeft, e.firstTop, e.firstImage);
    dos::FreeMem(e.firstImage, e.firstSize);
    if (e.split) {
      PutImage(e.secondLeft, e.secondTop, e.secondImage);
      dos::FreeMem(e.secondImage, e.secondSize);
    }
    dos::FreeMem(at, sizeof(SaveEntry));
    // A nil link means the last entry is gone. The head record stays allocated for later pushes.
    SaveStack.empty = dos::IsNil(e.next);
  }
  SetWriteMode(writeMode);
}
