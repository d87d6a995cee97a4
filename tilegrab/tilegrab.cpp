#include "tilegrab/tilegrab.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "formats/integer_text.h"
#include "formats/picture_file.h"
#include "kernel/capture.h"
#include "kernel/utility_edition.h"
#include "machine/dos.h"

namespace {

namespace ku = kernel_util;

constexpr int16_t kMaxHSize = kPicWidth;   // 100
constexpr int16_t kMaxVSize = kPicHeight;  // 70
constexpr int16_t kTextRow = 25;
using capture::kColourPlanes;
constexpr uint16_t kBeepHz = 800;
constexpr uint16_t kBeepMs = 10;

// The largest capture, and the frame, as the colour displays copy them out: four planes.
constexpr std::size_t kCaptureBufferSize = ImageBytes(kPicWidth, kPicHeight, kColourPlanes);

// The state of one run, a local of TilegrabMain.
struct TilegrabRun {
  dos::FarPtr pictures;  // the picture file's block, kPicFileBytes bytes
  dos::FarPtr capture;   // the latest cut-out, then the framed picture before it is stored
  dos::FarPtr picDef;    // the definition file's record, kPicDefBytes bytes
  int planes = 1;        // planes of the kernel's images on this display
  capture::CaptureRect rect;
  int16_t picNo = 1;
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

void ShowPicNo(const TilegrabRun& run) {
  ku::SetTextPos(1, kTextRow);
  dos::Write(std::to_string(run.picNo));
}

void HandleKey(TilegrabRun& run) {
  capture::DrawCaptureRect(run.rect);
  run.lastKey = dos::ReadKey();
  // An extended key arrives as 0 and its scan code; the scan code is no command (PgUp's would
  // read as I), so the pair counts as one key that does nothing.
  if (run.lastKey == 0) dos::ReadKey();
  if (run.lastKey == 'I') ku::InvertScreen();
  capture::DrawCaptureRect(run.rect);
}

// The capture is taken where the buttons come up and framed on the hidden page 1, so the shown
// picture stays intact. On the colour displays the frame's image has four planes; its place in
// the block gets the one-plane image, never more than its 914 bytes.
void CapturePicture(TilegrabRun& run) {
  capture::WaitForRelease(run.rect);
  capture::DrawCaptureRect(run.rect);  // removed, so its outline never becomes part of a picture
  capture::GetCaptureImage(run.rect, run.capture);
  ku::SetPages(0, 1);
  ku::ClearScreen();
  ku::PutImage(0, 0, 3, run.capture);
  ku::GetImage(0, 0, kPicWidth - 1, kPicHeight - 1, run.capture);
  StorePicture(dos::Mem(run.pictures, kPicFileBytes) + PictureOffset(run.picNo),
               dos::Mem(run.capture, kCaptureBufferSize), kCaptureBufferSize, run.planes);
  ku::SetPages(0, 0);
  capture::DrawCaptureRect(run.rect);
  ++run.picNo;
  ShowPicNo(run);
  dos::Sound(kBeepHz);
  dos::Delay(kBeepMs);
  dos::NoSound();
}

void SavePictures(const TilegrabRun& run) {
  ku::LeaveGraphics();
  const std::string base = dos::ParamStr(2);
  // The picture file first: when it fails, no definition file is written.
  if (capture::SaveBlock(base + ".PIC", run.pictures, kPicFileBytes).error != dos::kOk) {
    FatalError();
  }
  EncodePicDef(PicDef{}, dos::Mem(run.picDef, kPicDefBytes));
  if (capture::SaveBlock(base + ".DEF", run.picDef, kPicDefBytes).error != dos::kOk) {
    FatalError();
  }
}

void StartUp(TilegrabRun& run) {
  run.planes = capture::StartUp(run.rect);
  run.picNo = 1;
  ShowPicNo(run);
  capture::DrawCaptureRect(run.rect);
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
  run.rect.widthExtent = int16_t(ReadSize(3, kMaxHSize) - 1);
  run.rect.heightExtent = int16_t(ReadSize(4, kMaxVSize) - 1);
  StartUp(run);
  // No pause in the loop: the keyboard and the mouse are polled as fast as they answer.
  while (run.picNo <= kPicCount) {
    if (dos::KeyPressed()) HandleKey(run);
    capture::TrackMouse(run.rect);
    if (run.rect.buttons == 1) CapturePicture(run);
  }
  SavePictures(run);
}
