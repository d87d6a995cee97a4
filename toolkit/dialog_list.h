// The list box of a dialog: its frame and scroll column, the window of visible rows, the cursor
// mark and the text field that follows the selection.
//
// Row r (1..rows) covers y from top + (ch + 2)(r - 1) + 1 to top + (ch + 2)r; the rows area is
// (left + 1, top + 1) to (right - ch - 1, bottom - 1) and the scroll column the last ch + 1
// pixels of the box.
#pragma once

#include <cstdint>

#include "toolkit/dialog.h"

// Draws the whole list and fills its box; resets cursorRow and, for modes 0 to 2, solidBar.
void DrawListBox(const Dialog& dialog, DialogItem& list);

// With cursorRow 1, places the window so that it starts at `current` when it can and otherwise
// ends with the last entry, and sets cursorRow accordingly.
void FitListWindow(DialogItem& list);
// The entry on the window's first row.
ListEntry* WindowTop(const DialogItem& list);
// Draws up to `rows` entries from `top` down; the rows area is not cleared first.
void DrawListRows(const Dialog& dialog, const DialogItem& list, const ListEntry* top);
// Clears the rows area to the window colour.
void ClearListRows(const Dialog& dialog, const DialogItem& list);
// Marks the cursor row by exclusive-or, as a solid bar or a dotted underline after solidBar;
// the same call again removes the mark.
void ToggleListBar(const Dialog& dialog, const DialogItem& list);
// Copies the current entry's text into the linked text field, if any, and shows it there.
void UpdateLinkedField(const Dialog& dialog, const DialogItem& list);
// The scroll bar in the column between the arrows, for the window's place in the list.
void DrawListScroll(const Dialog& dialog, const DialogItem& list);
