// Drawing a dialog and the looks of its items that the mouse and the keyboard loop share.
// Marks that come and go (pressed looks, focus rings, the text cursor) are drawn so that drawing
// them again, or the matching "normal" call, takes them away without the screen beneath.
#pragma once

#include <cstdint>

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
