#include "tilegrab/tilegrab.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/integer_text.h"
#include "kernel/utility_edition.h"
#include "machine/dos.h"
#include "tilegrab/picture_file.h"

namespace {

namespace ku = kernel_util;

constexpr int16_t kStartX = 360;
constexpr int16_t kStartY = 170;
constexpr int16_t kMaxHSize = kPicWidth;   // 100
constexpr int16_t kMaxVSize = kPicHeight;  // 70
constexpr int16_t kTextRow = 25;
constexpr int kColourPlanes = 4;
constexpr uint16_t kBeepHz = 800;
constexpr uint16_t kBeepMs = 10;

// The largest capture, and the frame, as the colour displays copy them out: four planes.
constexpr std::size_t kCaptureBufferSize =
    kPicHeaderSize + kPicRowBytes * kColourPlanes * kPicHeight;

// The state of one run, a local of TilegrabMain.
struct TilegrabRun {
  dos::FarPtr pictures;  // the picture file's block, kPicFileBytes bytes
  dos::FarPtr capture;   // the latest cut-out, then the framed picture before it is stored
  dos::FarPtr picDef;    // the definition file's record, kPicDefBytes bytes
  int planes = 1;        // planes of the kernel's images on this display
  bool mouse = false;    // a mouse driver answered
  int16_t widthExtent = 0;
  int16_t heightExtent = 0;
  int16_t picNo = 1;
  int16_t cornerX = kStartX;
  int16_t cornerY = kStartY;
  int16_t buttons = 0;
  char lastKey = 0;
};

[[noreturn]] void FatalError() {
  dos::WriteLn("Fatal error");
  dos::Halt(1);
}

// A size argument from 0 to `max`; anything else ends the program before graphics are touched.
int16_t ReadSize(int index, int16_t max) {
  const std::optional<int16_t> size = ReadInteger(dos::ParamStr(index));
  if (!size || *size < 0 || *size > max) FatalError();
  return *size;
}

// The capture rectangle in exclusive-or: drawing it twice at the same place removes it.
void DrawCaptureRect(const TilegrabRun& run) {
  ku::FrameRect(run.cornerX, run.cornerY, int16_t(run.cornerX + run.widthExtent),
                int16_t(run.cornerY + run.heightExtent), 2);
}

void ShowPicNo(const TilegrabRun& run) {
  ku::SetTextPos(1, kTextRow);
  dos::Write(std::to_string(run.picNo));
}

void HandleKey(TilegrabRun& run) {
  DrawCaptureRect(run);
  run.lastKey = dos::ReadKey();
  // An extended key arrives as 0 and its scan code; the scan code is no command (PgUp's would
  // read as I), so the pair counts as one key that does nothing.
  if (run.lastKey == 0) dos::ReadKey();
  if (run.lastKey == 'I') ku::InvertScreen();
  DrawCaptureRect(run);
}

// Follows the mouse with the rectangle. Without a mouse driver the registers would come back
// unchanged from the last kernel call, so the rectangle stays where it is and nothing is pressed.
void TrackMouse(TilegrabRun& run) {
  if (!run.mouse) return;
  const int16_t previousX = run.cornerX;
  const int16_t previousY = run.cornerY;
  ku::GetMouse(run.cornerX, run.cornerY, run.buttons);
  if (run.cornerX == previousX && run.cornerY == previousY) return;
  const int16_t newX = run.cornerX;
  const int16_t newY = run.cornerY;
  run.cornerX = previousX;
  run.cornerY = previousY;
  DrawCaptureRect(run);
  run.cornerX = newX;
  run.cornerY = newY;
  DrawCaptureRect(run);
}

// The capture is taken where the buttons come up and framed on the hidden page 1, so the shown
// picture stays intact. On the colour displays the frame's image has four planes; its place in
// the block gets the one-plane image, never more than its 914 bytes.
void CapturePicture(TilegrabRun& run) {
  do {
    TrackMouse(run);
  } while (run.buttons != 0);
  DrawCaptureRect(run);  // removed, so its outline never becomes part of a picture
  ku::GetImage(run.cornerX, run.cornerY, int16_t(run.cornerX + run.widthExtent),
               int16_t(run.cornerY + run.heightExtent), run.capture);
  ku::SetPages(0, 1);
  ku::ClearScreen();
  ku::PutImage(0, 0, 3, run.capture);
  ku::GetImage(0, 0, kPicWidth - 1, kPicHeight - 1, run.capture);
  StorePicture(dos::Mem(run.pictures, kPicFileBytes) + PictureOffset(run.picNo),
               dos::Mem(run.capture, kCaptureBufferSize), kCaptureBufferSize, run.planes);
  ku::SetPages(0, 0);
  DrawCaptureRect(run);
  ++run.picNo;
  ShowPicNo(run);
  dos::Sound(kBeepHz);
  dos::Delay(kBeepMs);
  dos::NoSound();
}

// The new file is written beside the target under this name and put in its place only when it
// is complete, so a failed save never leaves a short file or costs an earlier one.
std::string TemporaryName(std::string_view target) {
  const std::size_t separator = target.find_last_of("\\/:");
  const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  const std::size_t dot = target.find('.', nameStart);
  const std::string stem(target.substr(0, dot));
  std::string name = stem + ".$$$";
  bool same = name.size() == target.size();
  for (std::size_t i = 0; same && i < name.size(); ++i) {
    same = std::toupper(static_cast<unsigned char>(name[i])) ==
           std::toupper(static_cast<unsigned char>(target[i]));
  }
  return same ? stem + ".$$@" : name;
}

// Creates, writes and closes the file with one write of the block; false on any failure, and
// then nothing of the attempt is left behind.
bool SaveBlock(const std::string& target, dos::FarPtr block, std::size_t size) {
  const std::string temporary = TemporaryName(target);
  dos::File file;
  dos::Assign(file, temporary);
  if (dos::Rewrite(file) != dos::kOk) return false;
  uint16_t written = 0;
  int error = dos::BlockWrite(file, block, uint16_t(size), written);
  const int closeError = dos::Close(file);
  if (error == dos::kOk) error = closeError;
  if (error == dos::kOk) error = dos::Rename(temporary, target);
  if (error == dos::kOk) return true;
  dos::Erase(temporary);
  return false;
}

void SavePictures(const TilegrabRun& run) {
  ku::LeaveGraphics();
  const std::string base = dos::ParamStr(2);
  if (!SaveBlock(base + ".PIC", run.pictures, kPicFileBytes)) FatalError();
  EncodePicDef(PicDef{}, dos::Mem(run.picDef, kPicDefBytes));
  if (!SaveBlock(base + ".DEF", run.picDef, kPicDefBytes)) FatalError();
}

void StartUp(TilegrabRun& run) {
  ku::EnterGraphics();
  run.mouse = ku::MouseReset();
  const int16_t mode = ku::GetDisplayMode();
  run.planes = mode == 3 || mode == 4 ? kColourPlanes : 1;
  ku::ClearScreen();
  const std::string screenFile = dos::ParamStr(1);
  if (!ku::LoadScreen(screenFile)) {
    // Nothing could be captured from a blank screen; better to say so before any work is done.
    ku::LeaveGraphics();
    dos::WriteLn(screenFile + " not found");
    dos::Halt(1);
  }
  run.picNo = 1;
  ShowPicNo(run);
  DrawCaptureRect(run);
  run.lastKey = 0;
  run.pictures = dos::StaticAlloc(kPicFileBytes);
  run.capture = dos::StaticAlloc(kCaptureBufferSize);
  run.picDef = dos::StaticAlloc(kPicDefBytes);
  std::memset(dos::Mem(run.pictures, kPicFileBytes), 0, kPicFileBytes);
}

}  // namespace

void TilegrabMain() {
  ku::StartBinding();
  if (dos::ParamCount() != 4) {
    dos::WriteLn("Usage Tilegrab [Screen File] [Pic File] [HSize] [VSize]");
    dos::WriteLn("Active keys are I and mouse. Pic File must have no extension.");
    dos::Halt(2);
  }
  TilegrabRun run;
  run.widthExtent = int16_t(ReadSize(3, kMaxHSize) - 1);
  run.heightExtent = int16_t(ReadSize(4, kMaxVSize) - 1);
  StartUp(run);
  // No pause in the loop: the keyboard and the mouse are polled as fast as they answer.
  while (run.picNo <= kPicCount) {
    if (dos::KeyPressed()) HandleKey(run);
    TrackMouse(run);
    if (run.buttons == 1) CapturePicture(run);
  }
  SavePictures(run);
}
