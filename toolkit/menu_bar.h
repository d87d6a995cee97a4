// The menu bar across the top of the screen and its pull-down menus. The program owns and links
// every record; the unit only draws them, lays the pull-downs out and tracks mouse and keyboard.
// Titles without entries are chosen directly, like buttons.
#pragma once

#include <cstdint>
#include <string>

#include "machine/dos.h"

// What a line of a pull-down menu is.
enum class EntryKind : uint8_t { Choosable = 0, Disabled = 1, Line = 2, DottedLine = 3 };

// One line of a pull-down menu.
struct MenuEntry {
  EntryKind kind = EntryKind::Choosable;
  std::string text;  // up to 32 characters
  char hotKey = 0;   // letter that chooses the entry while its pull-down is open by keyboard
  int16_t top = 0;   // the entry's rows, set by LayoutMenus
  int16_t bottom = 0;
  bool chosen = false;        // set when chosen; cleared by LayoutMenus
  MenuEntry* next = nullptr;  // the entry below
  dos::FarPtr bitmap;         // one-plane kernel image at the right end of the line; nil for none
};

// One title of the bar.
struct Menu {
  int16_t x = 0;  // left and top of the title; its text is drawn at (x + 2, y + 1)
  int16_t y = 0;
  int16_t titleBottom = 0;
  int16_t boxLeft = 0;  // the pull-down rectangle, set by LayoutMenus
  int16_t boxTop = 0;
  int16_t boxRight = 0;
  int16_t boxBottom = 0;
  char hotKey = 0;       // capital letter A..Z that opens the title with Alt
  std::string title;     // up to 32 characters
  bool chosen = false;   // the title or one of its entries was chosen; cleared by LayoutMenus
  int16_t boxWidth = 0;  // set by LayoutMenus
  MenuEntry* firstEntry = nullptr;    // none for a title that is chosen directly
  MenuEntry* currentEntry = nullptr;  // where the keyboard highlight starts; what a choice marks
  Menu* next = nullptr;               // the next title to the right
};

struct MenuBar {
  int16_t left = 0;  // filled from top to bottom - 1, with a line along bottom
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  int16_t backdropBottom = 0;  // lowest row of the area below the bar
  uint8_t backdropStyle = 0;   // 1 through BackdropPattern, 2 solid, else left alone
  int16_t lineHeight = 0;      // height of a pull-down line (the character height)
  int16_t charWidth = 0;       // horizontal spacing unit (the character width)
  Menu* firstMenu = nullptr;   // titles linked in bar order
};

// The checkerboard that paints the backdrop, greys disabled entries and dots separators.
constexpr uint8_t BackdropPattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

// The second code the keyboard delivers for Alt with each letter A..Z (the letter key's scan
// code).
constexpr uint8_t AltLetterCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Draws the bar, its titles and the backdrop; every title's currentEntry goes back to its first
// entry.
void DrawMenuBar(MenuBar& bar);

// Lays out the pull-down of every title and clears all chosen flags; hot keys become capitals.
// A step of PollMenuBar, run each time a title is opened.
void LayoutMenus(MenuBar& bar);

// Saves the area under title `t` and its pull-down on the save stack, highlights the title and
// draws the pull-down; `areaSaved` becomes true. The caller has hidden the mouse pointer. The
// clip window is left at the pull-down (or at the saved area for a title without entries).
void DrawPullDown(MenuBar& bar, Menu& t, bool& areaSaved);

// Throws away every key waiting in the keyboard buffer, as each pass of PollMenuBar does while a
// button is down outside the bar: keys typed during a press are not commands.
void DiscardKeys();

// Waits for and handles input until a title or entry is chosen (`chosen`; the flags in the
// records tell which), a mouse button is down outside the bar, or a key arrives that opens no
// title (`key`, or 0 and `extKey` for an extended key). With `areaSaved` the chosen title's
// highlight (and pull-down) is still on the screen over a saved area, which the caller removes
// with one PopScreenArea after acting on the choice. The mouse results are the last reading and
// are written only when a mouse is present. The clip window is the caller's again on return.
void PollMenuBar(MenuBar& bar, bool& chosen, bool& areaSaved, char& key, char& extKey,
                 int16_t& mouseX, int16_t& mouseY, int16_t& buttons);
