/*
 * Walks the linked lists behind a dialog: the items, treated as a ring when focus moves, and the
 * entries of a list box. The links lead forward only, so a backward step goes forward round the
 * list and keeps the last match before the starting point. Callers pass their current pointer by
 * reference and get it moved.
 */
#include "toolkit/dialog_chain.h"

namespace {

// The first button with `role` gets `chosen`.
bool ChooseByRole(Dialog& dialog, uint8_t role) {
  for (DialogItem* item = dialog.items; item != nullptr; item = item->next) {
    if (item->kind == ItemKind::Button && item->role == role) {
      item->chosen = true;
      return true;
    }
  }
  return false;
}

DialogItem* Successor(const Dialog& dialog, const DialogItem* item) {
  return item->next != nullptr ? item->next : dialog.items;
}

// Walks once round the chain from the item's successor back to the item, remembering the last
// item met that `wanted` accepts; the item itself when none was.
template <typename Wanted>
DialogItem* LastBefore(const Dialog& dialog, DialogItem* item, Wanted wanted) {
  // From the first of three items the walk meets the second and the third, so the third is the one
  // before it. The item must belong to the dialog's chain, since the walk ends on meeting it
  // again.
  DialogItem* found = item;
  for (DialogItem* walk = Successor(dialog, item); walk != item; walk = Successor(dialog, walk)) {
    if (wanted(*walk)) found = walk;
  }
  return found;
}

}  // namespace

void ResetChosen(Dialog& dialog) {
  for (DialogItem* item = dialog.items; item != nullptr; item = item->next) {
    if (item->kind == ItemKind::Button) item->chosen = false;
  }
}

// False, with nothing marked, when no button has the default role.
bool AcceptDialog(Dialog& dialog) {
  return ChooseByRole(dialog, kDefaultRole);
}
bool CancelDialog(Dialog& dialog) {
  return ChooseByRole(dialog, kCancelRole);
}

bool IsFocusable(const DialogItem& item) {
  return item.kind == ItemKind::TextField || item.kind == ItemKind::ListBox;
}

// Steps before testing, so a lone focusable item comes back to itself. The chain must hold at
// least one, or the loop would not end.
void NextFocusable(const Dialog& dialog, DialogItem*& item) {
  do {
    item = Successor(dialog, item);
  } while (!IsFocusable(*item));
}

void PrevFocusable(const Dialog& dialog, DialogItem*& item) {
  item = LastBefore(dialog, item, [](const DialogItem& i) { return IsFocusable(i); });
}

void PrevItem(const Dialog& dialog, DialogItem*& item) {
  item = LastBefore(dialog, item, [](const DialogItem&) { return true; });
}

int16_t EntryCount(const DialogItem& list) {
  int16_t count = 0;
  for (const ListEntry* e = list.entries; e != nullptr; e = e->next) ++count;
  return count;
}

// Counts from 1. An entry that is not in the list, or null, gives the entry count plus 1.
int16_t EntryIndex(const DialogItem& list, const ListEntry* entry) {
  int16_t index = 1;
  for (const ListEntry* e = list.entries; e != nullptr && e != entry; e = e->next) ++index;
  return index;
}

// No link leads to the first entry, so for it the scan runs on to the last: the step wraps. The
// list must not be empty.
void PrevEntry(const DialogItem& list, ListEntry*& entry) {
  ListEntry* e = list.entries;
  while (e->next != nullptr && e->next != entry) e = e->next;
  entry = e;
}

ListEntry* EntryAt(const DialogItem& list, int16_t position) {
  ListEntry* e = list.entries;
  // Positions below 1 give the first entry, those past the end the last.
  for (int16_t i = 1; i < position && e->next != nullptr; ++i) e = e->next;
  return e;
}
