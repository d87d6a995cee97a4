#include "glyphgrab/glyphgrab.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "glyphgrab/font_file.h"
#include "kernel/utility_edition.h"
#include "machine/dos.h"

namespace {

namespace ku = kernel_util;

constexpr int16_t kStartX = 360;
constexpr int16_t kStartY = 170;
constexpr int16_t kMaxWidthExtent = kMaxGlyphWidth - 1;    // 23
constexpr int16_t kMaxHeightExtent = kMaxGlyphHeight - 1;  // 35
constexpr int16_t kLastCharacterNo = 254;                  // record 255 is never filled
constexpr int16_t kTextRow = 25;
constexpr int16_t kHelpColumn = 1;
constexpr int16_t kCounterColumn = 50;
constexpr int kColourPlanes = 4;

// The largest capture as the colour displays copy it out: four planes of 24 x 36 pixels.
constexpr std::size_t kCaptureBufferSize =
    kGlyphHeaderSize + GlyphRowBytes(kMaxGlyphWidth) * kColourPlanes * kMaxGlyphHeight;

// The state of one run, a local of GlyphgrabMain.
struct GlyphgrabRun {
  dos::FarPtr font;     // the font block being built, kFontFileSize bytes
  dos::FarPtr capture;  // where GetImage puts a capture before it goes into its record
  int planes = 1;       // planes of the kernel's images on this display
  bool mouse = false;   // a mouse driver answered
  int16_t characterNo = 0;
  int16_t cornerX = kStartX;
  int16_t cornerY = kStartY;
  int16_t widthExtent = kMaxWidthExtent;
  int16_t heightExtent = kMaxHeightExtent;
  int16_t buttons = 0;
  char lastKey = 0;
};

// The capture rectangle in exclusive-or: drawing it twice at the same place removes it.
void DrawCaptureRect(const GlyphgrabRun& run) {
  ku::FrameRect(run.cornerX, run.cornerY, int16_t(run.cornerX + run.widthExtent),
                int16_t(run.cornerY + run.heightExtent), 2);
}

void ShowCounter(const GlyphgrabRun& run) {
  ku::SetTextPos(kCounterColumn, kTextRow);
  dos::Write("Character No." + std::to_string(run.characterNo));
}

void ApplyKey(GlyphgrabRun& run, char key) {
  switch (key) {
    case '8':
      if (run.heightExtent > 0) --run.heightExtent;
      break;
    case '2':
      if (run.heightExtent < kMaxHeightExtent) ++run.heightExtent;
      break;
    case '4':
      if (run.widthExtent > 0) --run.widthExtent;
      break;
    case '6':
      if (run.widthExtent < kMaxWidthExtent) ++run.widthExtent;
      break;
    case 'I':
      ku::InvertScreen();
      break;
    default:
      break;
  }
}

void HandleKey(GlyphgrabRun& run) {
  DrawCaptureRect(run);
  run.lastKey = dos::ReadKey();
  // An extended key arrives as 0 and its scan code; the scan code is no command (PgDn's would
  // read as Q), so the pair counts as one key that does nothing.
  if (run.lastKey == 0) dos::ReadKey();
  ApplyKey(run, run.lastKey);
  DrawCaptureRect(run);
}

// Follows the mouse with the rectangle. Without a mouse driver the registers would come back
// unchanged from the last kernel call, so the rectangle stays where it is and nothing is pressed.
void TrackMouse(GlyphgrabRun& run) {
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

// The capture is taken where the buttons come up. On the colour displays the kernel's image has
// four planes; its record gets the one-plane image, never more than its 112 bytes.
void CaptureGlyph(GlyphgrabRun& run) {
  do {
    TrackMouse(run);
  } while (run.buttons != 0);
  DrawCaptureRect(run);  // removed, so its outline never becomes part of the glyph
  ku::GetImage(run.cornerX, run.cornerY, int16_t(run.cornerX + run.widthExtent),
               int16_t(run.cornerY + run.heightExtent), run.capture);
  uint8_t* font = dos::Mem(run.font, kFontFileSize);
  WriteGlyphRecordFromPlanes(GlyphRecordAddress(font, run.characterNo),
                             dos::Mem(run.capture, kCaptureBufferSize), kCaptureBufferSize,
                             run.planes);
  DrawCaptureRect(run);
  if (run.characterNo < kLastCharacterNo) ++run.characterNo;
  ShowCounter(run);
}

// The new file is written beside the target under this name and put in its place only when it
// is complete, so a failed save never costs the earlier file.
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

[[noreturn]] void FailSave(int error, const std::string& temporary) {
  dos::Erase(temporary);
  ku::LeaveGraphics();
  dos::Halt(error);
}

void SaveFont(const GlyphgrabRun& run) {
  const std::string target = dos::ParamStr(2);
  const std::string temporary = TemporaryName(target);
  dos::File file;
  dos::Assign(file, temporary);
  if (dos::Rewrite(file) != dos::kOk) {
    ku::LeaveGraphics();
    dos::LowVideo();
    dos::WriteLn("Fatal Error");
    dos::Halt(1);
  }
  uint16_t written = 0;
  int error = dos::BlockWrite(file, run.font, uint16_t(kFontFileSize), written);
  const int closeError = dos::Close(file);
  if (error == dos::kOk) error = closeError;
  if (error == dos::kOk) error = dos::Rename(temporary, target);
  if (error != dos::kOk) FailSave(error, temporary);
  ku::LeaveGraphics();
}

void StartUp(GlyphgrabRun& run) {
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
  run.font = dos::StaticAlloc(kFontFileSize);
  run.capture = dos::StaticAlloc(kCaptureBufferSize);
  BuildBlankFont(dos::Mem(run.font, kFontFileSize));
  DrawCaptureRect(run);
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
    TrackMouse(run);
    if (run.buttons == 1) CaptureGlyph(run);
    if (std::toupper(static_cast<unsigned char>(run.lastKey)) == 'Q') break;
  }
  SaveFont(run);
}
