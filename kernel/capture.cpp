/*
 * Takes a capture from the loaded screen to a saved file through the kernel's graphics and mouse
 * calls. StartUp comes first, since it enters graphics mode and sets the mouse flag that
 * TrackMouse tests. TrackMouse expects the rectangle to be on the screen already, because it
 * erases the old outline by drawing it again.
 */
#include "kernel/capture.h"

#include <string>

#include "kernel/utility_edition.h"

namespace capture {

namespace ku = kernel_util;

int StartUp(CaptureRect& rect) {
  ku::EnterGraphics();
  rect.mouse = ku::MouseReset();
  const int16_t mode = ku::GetDisplayMode();
  const int planes = mode == 3 || mode == 4 ? kColourPlanes : 1;
  ku::ClearScreen();
  const std::string screenFile = dos::ParamStr(1);
  if (!ku::LoadScreen(screenFile)) {
    ku::LeaveGraphics();
    dos::WriteLn(screenFile + " not found");
    dos::Halt(1);
  }
  return planes;
}

void DrawCaptureRect(const CaptureRect& rect) {
  ku::FrameRect(rect.cornerX, rect.cornerY, int16_t(rect.cornerX + rect.widthExtent),
                int16_t(rect.cornerY + rect.heightExtent), 2);
}

void TrackMouse(CaptureRect& rect) {
  if (!rect.mouse) return;
  const CaptureRect previous = rect;
  ku::GetMouse(rect.cornerX, rect.cornerY, rect.buttons);
  // The new buttons are already in rect here, so a click without movement still reaches the
  // caller.
  if (rect.cornerX == previous.cornerX && rect.cornerY == previous.cornerY) return;
  DrawCaptureRect(previous);
  DrawCaptureRect(rect);
}

void WaitForRelease(CaptureRect& rect) {
  do {
    TrackMouse(rect);
  } while (rect.buttons != 0);
}

void GetCaptureImage(const CaptureRect& rect, dos::FarPtr image) {
  ku::GetImage(rect.cornerX, rect.cornerY, int16_t(rect.cornerX + rect.widthExtent),
               int16_t(rect.cornerY + rect.heightExtent), image);
}

SaveResult SaveBlock(std::string_view name, dos::FarPtr block, uint16_t size) {
  SaveResult result;
  dos::File file;
  dos::Assign(file, name);
  result.error = dos::Rewrite(file);
  if (result.error != dos::kOk) return result;
  result.created = true;
  uint16_t written = 0;
  result.error = dos::BlockWrite(file, block, size, written);
  // The file is closed even after a failed write, whose error then takes precedence over the
  // close's.
  const int closeError = dos::Close(file);
  if (result.error == dos::kOk) result.error = closeError;
  return result;
}

}  // namespace capture
