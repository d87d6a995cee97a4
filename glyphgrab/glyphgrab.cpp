#include "glyphgrab/glyphgrab.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "formats/font_file.h"
#include "kernel/capture.h"
#include "kernel/utility_edition.h"
#include "machine/dos.h"

namespace {

namespace ku = kernel_util;

constexpr int16_t kMaxWidthExtent = kMaxGlyphWidth - 1;    // 23
constexpr int16_t kMaxHeightExtent = kMaxGlyphHeight - 1;  // 35
constexpr int16_t kLastCharacterNo = 254;                  // record 255 is never filled
constexpr int16_t kTextRow = 25;
constexpr int16_t kHelpColumn = 1;
constexpr int16_t kCounterColumn = 50;
using capture::kColourPlanes;

// The largest capture as the colour displays copy it out: four planes of 24 x 36 pixels.
constexpr std::size_t kCaptureBufferSize =
    ImageBytes(kMaxGlyphWidth, kMaxGlyphHeight, kColourPlanes);

// The state of one run, a local of GlyphgrabMain.
struct GlyphgrabRun {
  dos::FarPtr font;     // the font block being built, kFontFileSize bytes
  dos::FarPtr capture;  // where GetImage puts a capture before it goes into its record
  int planes = 1;       // planes of the kernel's images on this display
  capture::CaptureRect rect{.widthExtent = kMaxWidthExtent, .heightExtent = kMaxHeightExtent};
  int16_t characterNo = 0;
  char lastKey = 0;
};

void ShowCounter(const GlyphgrabRun& run) {
  ku::SetTextPos(kCounterColumn, kTextRow);
  dos::Write("Character No." + std::to_string(run.characterNo));
}

void ApplyKey(GlyphgrabRun& run, char key) {
  switch (key) {
    case '8':
      if (run.rect.heightExtent > 0) --run.rect.heightExtent;
      break;
    case '2':
      if (run.rect.heightExtent < kMaxHeightExtent) ++run.rect.heightExtent;
      break;
    case '4':
      if (run.rect.widthExtent > 0) --run.rect.widthExtent;
      break;
    case '6':
      if (run.rect.widthExtent < kMaxWidthExtent) ++run.rect.widthExtent;
      break;
    case 'I':
      ku::InvertScreen();
      break;
    default:
      break;
  }
}

void HandleKey(GlyphgrabRun& run) {
  capture::DrawCaptureRect(run.rect);
  run.lastKey = dos::ReadKey();
  // An extended key arrives as 0 and its scan code; the scan code is no command (PgDn's would
  // read as Q), so the pair counts as one key that does nothing.
  if (run.lastKey == 0) dos::ReadKey();
  ApplyKey(run, run.lastKey);
  capture::DrawCaptureRect(run.rect);
}

// The capture is taken where the buttons come up. On the colour displays the kernel's image has
// four planes; its record gets the one-plane image, never more than its 112 bytes.
void CaptureGlyph(GlyphgrabRun& run) {
  capture::WaitForRelease(run.rect);
  capture::DrawCaptureRect(run.rect);  // removed, so its outline never becomes part of the glyph
  capture::GetCaptureImage(run.rect, run.capture);
  uint8_t* font = dos::Mem(run.font, kFontFileSize);
  WriteGlyphRecordFromPlanes(GlyphRecordAddress(font, run.characterNo),
                             dos::Mem(run.capture, kCaptureBufferSize), kCaptureBufferSize,
                             run.planes);
  capture::DrawCaptureRect(run.rect);
  if (run.characterNo < kLastCharacterNo) ++run.characterNo;
  ShowCounter(run);
}

// A font file that cannot be created ends with "Fatal Error" (1); a failed write or close with
// its DOS error code. Either way the earlier file stays as it was.
void SaveFont(const GlyphgrabRun& run) {
  const capture::SaveResult saved =
      capture::SaveBlock(dos::ParamStr(2), run.font, uint16_t(kFontFileSize));
  ku::LeaveGraphics();
  if (!saved.created) {
    dos::LowVideo();
    dos::WriteLn("Fatal Error");
    dos::Halt(1);
  }
  if (saved.error != dos::kOk) dos::Halt(saved.error);
}

void StartUp(GlyphgrabRun& run) {
  run.planes = capture::StartUp(run.rect);
  run.font = dos::StaticAlloc(kFontFileSize);
  run.capture = dos::StaticAlloc(kCaptureBufferSize);
  BuildBlankFont(dos::Mem(run.font, kFontFileSize));
  capture::DrawCaptureRect(run.rect);
  run.lastKey = 0;
  ShowCounter(run);
  ku::SetTextPos(kHelpColumn, kTextRow);
  dos::Write("Q)uit and save  I)nvert  8, 2, 4, 6 resize");
}

}  // namespace

void GlyphgrabMain() {
  ku::StartBinding();
  if (dos::ParamCount() != 2) {
    dos::WriteLn("Usage Glyphgrab [Screen File] [Font File]");
    dos::WriteLn("Active keys are 4, 8, 6, 2, Q, I and mouse");
    dos::Halt(2);
  }
  GlyphgrabRun run;
  StartUp(run);
  // No pause in the loop: the keyboard and the mouse are polled as fast as they answer.
  while (true) {
    if (dos::KeyPressed()) HandleKey(run);
    capture::TrackMouse(run.rect);
    if (run.rect.buttons == 1) CaptureGlyph(run);
    if (std::toupper(static_cast<unsigned char>(run.lastKey)) == 'Q') break;
  }
  SaveFont(run);
}
