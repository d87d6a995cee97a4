// The records through which a caller describes a modal dialog, and RunDialog, which shows it,
// lets the user work in it and puts the screen back.
//
// The caller owns every record (usually as locals) and links them by pointers; the toolkit never
// allocates or frees one and keeps no pointer to them after RunDialog returns. Results are left
// in the same records: a button's `chosen`, a text field's `text`, a check box's `ticked`, a
// list's `current`.
#pragma once

#include <cstdint>
#include <string>

#include "machine/dos.h"

struct StaticText {
  int16_t x = 0;
  int16_t y = 0;
  std::string text;  // up to 255 characters
  StaticText* next = nullptr;
};

struct ListEntry {
  std::string text;  // up to 32 characters
  ListEntry* next = nullptr;
};

// Any other value is an item that is drawn as nothing and takes no input.
enum class ItemKind : uint8_t { Button = 0, TextField = 1, CheckBox = 2, ListBox = 3 };

// How a list's cursor behaves; the loops give the differences.
enum class ListMode : uint8_t { Follow = 0, Pick = 1, Browse = 2 };

// Button roles: Enter presses the default button, Escape the cancel button; any other role is
// a button that only a click or Space chooses.
constexpr uint8_t kCancelRole = 0;
constexpr uint8_t kDefaultRole = 1;

// One control. The common part comes first; only the fields of the item's kind mean anything.
struct DialogItem {
  int16_t x = 0;  // the caller's anchor point; its meaning depends on the kind
  int16_t y = 0;
  // The item's box, computed by DrawDialog; every hit test, focus ring and redraw uses it.
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  DialogItem* next = nullptr;  // next item in focus order
  ItemKind kind = ItemKind::Button;

  // Button: centred on (x, y).
  uint8_t shape = 0;  // 0 rounded outline, 1 square outline
  std::string caption;
  bool chosen = false;  // set on the button that ended the dialog
  uint8_t role = 2;

  // TextField (label above the box, at (x, y)) and CheckBox (label right of the square).
  std::string label;
  // TextField: the initial text on entry, the edited text on return.
  std::string text;
  int16_t shownWidth = 0;  // characters the box shows
  int16_t maxLength = 0;   // the most characters the user may type
  // CheckBox: square with its top left at (x, y).
  bool ticked = false;

  // ListBox: box with its top left at (x, y). At least one entry; `current` is one of them.
  int16_t rows = 1;
  bool solidBar = false;  // solid inverted bar, or a dotted underline
  int16_t cursorRow = 1;  // 1-based row of `current` in the visible window
  ListMode mode = ListMode::Follow;
  DialogItem* linkedField = nullptr;  // a TextField that receives the selected entry's text
  ListEntry* current = nullptr;
  ListEntry* entries = nullptr;
};

struct Dialog {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  // 0: filled with WindowColour; 1 and 2: ClearWindow with frame style 0 or 1.
  uint8_t frameStyle = 0;
  std::string title;       // drawn with DrawWindowTitle; may be empty
  bool titleBand = false;  // invert a band of bandHeight pixels across the top
  int16_t bandHeight = 0;
  dos::FarPtr font;        // all dialog texts; nil: the current font stays
  dos::FarPtr boldFont;    // title and default buttons' captions; nil: no change
  int16_t charHeight = 0;  // the character cell, as CharHeight and CharWidth report it
  int16_t charWidth = 0;
  dos::FarPtr icon;  // a one-plane KernelImage at the top left corner; nil: none
  StaticText* texts = nullptr;
  DialogItem* items = nullptr;  // in focus order
};

// Draws the dialog over a saved screen area, runs the mouse loop when a mouse is present and the
// keyboard loop otherwise, and returns once a button is chosen, with the screen and the clip
// window as they were.
void RunDialog(Dialog& dialog);
