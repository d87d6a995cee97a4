/*
 * Chooses the interface's colours and its two fonts from the display type the kernel reports.
 * SetUpColours copies one of two fixed schemes into the global colour variables. SetUpFonts builds
 * the file names, with a directory in front if one was given, allocates two buffers, loads the
 * normal and then the bold font and selects the normal one. LoadOrEnd takes its file name from
 * CurrentFontFileName, so that variable must be set before each call.
 */
#include "toolkit/colours_fonts.h"

#include "kernel/main_edition.h"

int16_t WindowColour = 0;
int16_t WindowFrameColour = 0;
int16_t TextColour = 0;
int16_t HighlightColour = 0;
int16_t BackdropColour = 0;
int16_t MenuBarColour = 0;
int16_t PullDownColour = 0;
int16_t MenuLineColour = 0;
int16_t ScrollTroughColour = 0;
int16_t ScrollThumbColour = 0;
int16_t ScrollThumbFrameColour = 0;
int16_t ControlFrameColour = 0;

dos::FarPtr NormalFont;
dos::FarPtr BoldFont;

std::string FontDirectory;
std::array<std::string, kFontFiles> FontFileNames;
std::string CurrentFontFileName;

namespace {

// Indexed by FontFile, so the order must match that enum.
constexpr std::array<const char*, kFontFiles> kPlainFontNames = {
    "STD9X14.FON", "STD8X8.FON", "STD8X14.FON", "STDB9X14.FON", "STDB8X8.FON", "STDB8X14.FON"};

struct Scheme {
  // The schemes below are filled by position, so a field moved or inserted here shifts their
  // values: the second number, 9 in kColour, is the window frame.
  int16_t window, windowFrame, text, highlight, backdrop, menuBar, pullDown, menuLine, scrollTrough,
      scrollThumb, scrollThumbFrame, controlFrame;
};

// The two-colour displays draw black on white; the colour displays put a cyan bar and light
// blue frames on white.
constexpr Scheme kMonochrome = {1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0};
constexpr Scheme kColour = {15, 9, 0, 15, 15, 11, 15, 0, 3, 15, 0, 1};

void Apply(const Scheme& s) {
  WindowColour = s.window;
  WindowFrameColour = s.windowFrame;
  TextColour = s.text;
  HighlightColour = s.highlight;
  BackdropColour = s.backdrop;
  MenuBarColour = s.menuBar;
  PullDownColour = s.pullDown;
  MenuLineColour = s.menuLine;
  ScrollTroughColour = s.scrollTrough;
  ScrollThumbColour = s.scrollThumb;
  ScrollThumbFrameColour = s.scrollThumbFrame;
  ControlFrameColour = s.controlFrame;
}

// Which file each display type's character cell needs.
int NormalFontFile(int16_t displayType) {
  switch (displayType) {
    case 1:
      return kStd9x14;
    case 2:
      return kStd8x8;
    case 3:
      return kStd8x14;
    case 4:
      return kStd8x8;
    default:
      // Marks an unknown display type; FontFileFor turns it into an empty name before it can be
      // used as an index.
      return -1;
  }
}

void LoadOrEnd(dos::FarPtr buffer) {
  if (!kernel_main::LoadFont(CurrentFontFileName, buffer)) {
    dos::WriteLn(CurrentFontFileName + " not found");
    dos::Halt(1);
  }
}

}  // namespace

void SetUpColours() {
  switch (kernel_main::GetDisplayType()) {
    case 1:
    case 2:
      Apply(kMonochrome);
      break;
    case 3:
    case 4:
      Apply(kColour);
      break;
    default:
      break;
  }
}

std::string FontDirectoryPrefix(std::string_view parameter) {
  std::string prefix(parameter);
  if (prefix.empty()) return prefix;
  const char last = prefix.back();
  // A drive colon gets no backslash because on DOS C:NAME is relative to the drive's current
  // directory, while C:\NAME starts at its root. FONTS becomes FONTS\.
  if (last != ':' && last != '\\' && last != '/') prefix += '\\';
  return prefix;
}

std::string FontFileFor(int16_t displayType, bool bold) {
  const int file = NormalFontFile(displayType);
  if (file < 0) return {};
  // kStdB9x14 is 3, the distance from a normal font to its bold partner: display type 3 gives
  // index 2, and 5 for bold.
  return FontFileNames[std::size_t(bold ? file + kStdB9x14 : file)];
}

void SetUpFonts() {
  // Every run starts from the plain names; the machine's static area is fresh for each run.
  for (int i = 0; i < kFontFiles; ++i)
    FontFileNames[std::size_t(i)] = kPlainFontNames[std::size_t(i)];
  FontDirectory.clear();
  if (dos::ParamCount() == 1) {
    FontDirectory = FontDirectoryPrefix(dos::ParamStr(1));
    for (auto& name : FontFileNames) name = FontDirectory + name;
  }
  NormalFont = dos::StaticAlloc(kFontBufferBytes);
  BoldFont = dos::StaticAlloc(kFontBufferBytes);

  const int16_t displayType = kernel_main::GetDisplayType();
  CurrentFontFileName = FontFileFor(displayType, false);
  LoadOrEnd(NormalFont);
  CurrentFontFileName = FontFileFor(displayType, true);
  // Reached only when the normal font has loaded, as LoadOrEnd halts the program on failure.
  LoadOrEnd(BoldFont);
  kernel_main::SelectFont(NormalFont);
}
