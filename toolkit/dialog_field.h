// A text field's text and cursor: what the dialog's drawing, its list box (a linked field) and
// the editing of a field share. The cursor is drawn by exclusive-or, so drawing it again at the
// same text takes it away.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/dialog.h"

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
