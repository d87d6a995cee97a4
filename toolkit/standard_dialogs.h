// The ready-made dialogs the rest of Voxora uses: a message box for one-line errors, a wait box
// that holds a picture on the screen until the user continues, the about box of the opening
// screen and an input box that asks for one line of text.
//
// Each one lays out a Dialog in local records, sized from the screen (MaxX, MaxY) and the
// character cell, runs it with RunDialog and returns once a button is chosen. The LayOut...
// functions fill in those records without drawing anything, so that the layout can be checked
// on its own; the dialogs themselves call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/dos.h"
#include "toolkit/dialog.h"

// The longest message a message box shows; longer ones are cut.
constexpr std::size_t kMessageLength = 40;

// The two exclamation marks of the message box, as one-plane kernel images 30 pixels wide in PC
// memory: the tall one (25 rows) for the 14-pixel character cells, the short one (15 rows) for
// the 8-pixel cells.
dos::FarPtr TallExclamationIcon();
dos::FarPtr ShortExclamationIcon();

// The message as the bold title in an inverted band, the exclamation mark at the top left and a
// "Continue" button, the only way out (Escape does nothing).
void MessageBox(std::string_view message);
void LayOutMessageBox(std::string_view message, Dialog& dialog, DialogItem& continueButton);

// A bar at the bottom of the screen, 20 character cells wide, with a "Continue" button. Only
// the bar's own area is saved and restored: what lies above it stays on the screen.
void WaitBox();
void LayOutWaitBox(Dialog& dialog, DialogItem& continueButton);

// A panel with the title, a line that says what the program is and the free memory, over the
// screen until "Continue" is chosen. Leaves the clip window set to the whole screen.
void AboutBox(std::string_view title);

struct AboutPanel {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
};
AboutPanel AboutPanelArea();
// The free heap memory in decimal followed by " bytes free".
std::string MemoryLine();
// The one line under the about box's title.
extern const char* const AboutNotice;
// The small dialog of the about box's "Continue" button, just above the panel's bottom edge.
void LayOutAboutButton(Dialog& dialog, DialogItem& continueButton);

// Asks for one line of text: a text field with the prompt above it, taking up to
// `greatestLength` characters and showing at most 20, and the buttons "OK" and "Cancel". Gives
// the edited text when "OK" was chosen, otherwise (Cancel, Escape) the empty text, so an emptied
// field and Cancel both mean no input.
std::string InputBox(std::string_view initialText, std::string_view prompt, int16_t greatestLength);
void LayOutInputBox(std::string_view initialText, std::string_view prompt, int16_t greatestLength,
                    Dialog& dialog, DialogItem& field, DialogItem& ok, DialogItem& cancel);
