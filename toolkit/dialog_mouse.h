// Working a dialog with the mouse: a click chooses a button or toggles a check box, a click on a
// text field starts editing it, and a list answers presses on its rows, arrows and thumb. The
// keyboard still works inside an activated field or list, and Enter and Escape close the dialog
// at any time. There is no standing focus: a ring shows only on a pressed or activated item.
#pragma once

#include <cstdint>

#include "toolkit/dialog.h"
#include "toolkit/dialog_keyboard.h"

// Runs the dialog until a button is chosen. The pointer is shown while the loop waits.
void MouseLoop(Dialog& dialog);

// Works an activated list until a key or a press elsewhere leaves it; gives ActTab,
// ActBackTab, ActAccept, ActCancel or ActNone (a press on another item, left to the caller).
DialogAction ListMouseLoop(Dialog& dialog, DialogItem& list);

// A press at (x, y) in the scroll column: drags the thumb when it was on it, and then shows the
// new window with the cursor on its top row.
void DragListThumb(const Dialog& dialog, DialogItem& list, int16_t x, int16_t y);

// A press at (x, y) on the rows: moves the cursor to that row, then waits whether a second
// click follows at the very same pixel, which chooses the default button and sets `done`.
void ClickListRow(Dialog& dialog, DialogItem& list, int16_t x, int16_t y, bool& done);

// The double-click test: this many pauses of kDoubleClickPauseMs.
constexpr int kDoubleClickPauses = 5;
constexpr uint16_t kDoubleClickPauseMs = 50;
