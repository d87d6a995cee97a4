// Working a dialog by keyboard alone: a focus that moves from item to item, the key handling
// of a focused list (which the mouse loop uses as well) and the translation of keys into what
// the loop is to do.
#pragma once

#include <cstdint>

#include "toolkit/dialog.h"

// What a key reader tells a dialog loop to do.
enum DialogAction : uint8_t {
  ActUp = 0,        // previous item, or one entry up in a list
  ActDown = 1,      // next item, or one entry down in a list
  ActBackTab = 2,   // previous item
  ActTab = 3,       // next item
  ActAccept = 4,    // choose the default button
  ActCancel = 5,    // choose the cancel button
  ActPress = 6,     // press the focused item
  ActPageUp = 7,    // one window up in a list
  ActPageDown = 8,  // one window down in a list
  ActNone = 9,      // nothing for the loop; a list may still search by the character
};

// Reads one key (both halves of an extended key) and gives its action; `character` is what was
// read, 0 for an extended key.
DialogAction ReadAction(char& character);

// Runs the dialog from the keyboard until a button is chosen. The focus starts on the first
// item; the dialog must have one.
void KeyboardLoop(Dialog& dialog);

// Carries out a focused list's part of `action` (`character` is the key read, for the
// first-letter search) and gives the action the loop is to continue with. Enter in a list runs
// AcceptDialog itself and sets `done` when it found a default button.
DialogAction ListKeys(Dialog& dialog, DialogItem& list, DialogAction action, char character,
                      bool& done);

// The mark at the cursor row taken away and shown again with another look.
void SetListBar(const Dialog& dialog, DialogItem& list, bool solid);
