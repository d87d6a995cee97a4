// Walks along a dialog's item chain and a list's entry chain. Both chains only ever go forwards,
// so the element before another is found by walking from the start.
#pragma once

#include <cstdint>

#include "toolkit/dialog.h"

// Clears `chosen` on every button.
void ResetChosen(Dialog& dialog);
// The first button with the default role, or with the cancel role, gets `chosen`; false when
// there is none.
bool AcceptDialog(Dialog& dialog);
bool CancelDialog(Dialog& dialog);

// Text fields and lists are the items a mouse user activates.
bool IsFocusable(const DialogItem& item);
// The next text field or list after `item`, circularly. The dialog must have one.
void NextFocusable(const Dialog& dialog, DialogItem*& item);
// The text field or list before `item`, circularly; `item` stays when there is no other.
void PrevFocusable(const Dialog& dialog, DialogItem*& item);
// The item before `item`, circularly: the first item's predecessor is the last one.
void PrevItem(const Dialog& dialog, DialogItem*& item);

int16_t EntryCount(const DialogItem& list);
// 1-based position of `entry` in the list.
int16_t EntryIndex(const DialogItem& list, const ListEntry* entry);
// The entry before `entry`; never called for the first entry.
void PrevEntry(const DialogItem& list, ListEntry*& entry);
// The entry at 1-based `position`, held to the first and the last entry.
ListEntry* EntryAt(const DialogItem& list, int16_t position);
