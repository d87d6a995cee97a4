// Drawing a dialog and the looks of its items that the mouse and the keyboard loop share.
// Marks that come and go (pressed looks, focus rings, the text cursor) are drawn so that drawing
// them again, or the matching "normal" call, takes them away without the screen beneath.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/dialog.h"

// Draws the background, title, band, icon, fixed texts and every item, and fills every item's
// box. Items of an unknown kind get an empty box, so that no press ever lands on them.
void DrawDialog(Dialog& dialog);

// A rounded button's focused or pressed look (a doubled outline), and the plain look again.
void DrawButtonPressed(const Dialog& dialog, const DialogItem& button);
void DrawButtonNormal(const Dialog& dialog, const DialogItem& button);
// A frame one pixel outside the item's box: ControlFrameColour shows it, WindowColour erases it.
void FocusRing(const DialogItem& item, int16_t colour);
// The check mark inside a box; WindowColour takes it away.
void DrawCross(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour);

// The characters a field shows when `hidden` characters are scrolled out at the left.
std::string_view VisiblePart(std::string_view text, int16_t hidden);
// How many characters the field hides at the left: the text always ends at the box's right.
int16_t FieldScroll(const DialogItem& field);
// The exclusive-or block cursor right after `visible`; drawn again at the same text it goes.
void DrawFieldCursor(const Dialog& dialog, const DialogItem& field, std::string_view visible);
// Clears the box and draws the field's text scrolled by `hidden`, with the cursor.
void RedrawField(const Dialog& dialog, const DialogItem& field, int16_t hidden);
// Redraws after a change at the end of the text, from `oldText` as it stood with the cursor to
// the field's text now, both scrolled by `hidden`: only what followed the new text is cleared.
void RedrawFieldTail(const Dialog& dialog, const DialogItem& field, std::string_view oldText,
                     int16_t hidden);
// The field's visible text at its place in the box, no cursor, nothing cleared.
void DrawFieldText(const Dialog& dialog, const DialogItem& field);
