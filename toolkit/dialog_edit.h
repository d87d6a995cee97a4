// The text field editor of both dialog loops. Characters are only ever added or removed at the
// end; the text is scrolled so that its end is always in the box.
#pragma once

#include "toolkit/dialog.h"
#include "toolkit/dialog_keyboard.h"

enum class EditInput : uint8_t {
  Keyboard,  // only keys end the editing
  Mouse,     // also a press on any item, with ActNone; the pointer is hidden while drawing
};

// Edits the field's text until a key ends the editing, and gives the ending action (ActUp to
// ActCancel, or ActNone for the mouse form). A printable first key replaces the whole text.
DialogAction EditField(Dialog& dialog, DialogItem& field, EditInput input = EditInput::Keyboard);

// True when (x, y) lies in the box of any item of the dialog.
bool PointOnItem(const Dialog& dialog, int16_t x, int16_t y);
