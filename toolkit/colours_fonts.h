// Colours and fonts chosen by display type: the colour variables every part of the user
// interface draws with, and the two bitmap fonts loaded from font files. Both are settled once
// at start, before graphics are entered, and never change afterwards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/font_file.h"
#include "machine/dos.h"

// ---- Colour scheme ------------------------------------------------------------------------------

// Colour numbers of the graphics kernel: 0 and 1 on the two-colour displays (types 1 and 2),
// up to 15 on the colour displays (types 3 and 4).
extern int16_t WindowColour;            // fill of dialogs and boxes; icon background
extern int16_t WindowFrameColour;       // window frames; icon foreground
extern int16_t TextColour;              // every text
extern int16_t HighlightColour;         // exclusive-or mark of a chosen title, entry, button, row
extern int16_t BackdropColour;          // below the menu bar, the layer grid, the printed page
extern int16_t MenuBarColour;           // the menu bar and the layer label's area
extern int16_t PullDownColour;          // pull-down menus, greying of disabled entries
extern int16_t MenuLineColour;          // menu lines, frames and separators, shortcut bitmaps
extern int16_t ScrollTroughColour;      // scroll bar trough
extern int16_t ScrollThumbColour;       // scroll bar thumb
extern int16_t ScrollThumbFrameColour;  // outline of the thumb
extern int16_t ControlFrameColour;      // outlines of buttons, fields, check boxes, lists

// Fills the colour variables for the display type the kernel reports. A type outside 1..4
// leaves them as they are.
void SetUpColours();

// ---- Fonts --------------------------------------------------------------------------------------

constexpr std::size_t kFontBufferBytes = kLoadedFontBytes;

// The two font buffers in PC memory, handed to the kernel by address. NormalFont is the current
// font after set-up; BoldFont is selected only while emphasised texts are measured or drawn.
extern dos::FarPtr NormalFont;
extern dos::FarPtr BoldFont;

// Index into FontFileNames: the three normal fonts, then the three bold ones.
enum FontFile : int { kStd9x14, kStd8x8, kStd8x14, kStdB9x14, kStdB8x8, kStdB8x14, kFontFiles };

extern std::string FontDirectory;                          // empty: the current directory
extern std::array<std::string, kFontFiles> FontFileNames;  // directory included after set-up
extern std::string CurrentFontFileName;                    // the name being loaded

// The prefix a font directory parameter gives the file names: the parameter with a "\" added
// unless it already ends in a separator ("\" or "/") or a drive colon. An empty parameter
// means the current directory.
std::string FontDirectoryPrefix(std::string_view parameter);

// The font file for a display type, normal or bold; an empty name for a type outside 1..4.
std::string FontFileFor(int16_t displayType, bool bold);

// Builds the file names from the command line (exactly one parameter names the directory),
// loads NormalFont and BoldFont and selects NormalFont. A font that cannot be loaded ends the
// program with "<file name> not found" (exit code 1); the bold font is not tried when the
// normal one fails.
void SetUpFonts();
