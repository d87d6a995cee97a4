/*
 * Runs a dialog from the mouse: MouseLoop alternates between waiting keys and the pointer, and
 * passes a press to the first item in the chain that contains it. Buttons and check boxes act only
 * when the button comes up inside them, while text fields and lists go to Activate, which keeps
 * the input until an action ends it. The `done` flag is handed down by reference and only ever
 * set, so whichever step closes the dialog ends the outer loops too. Drawing is bracketed by
 * HideMouse and ShowMouse. The list mark is an exclusive-or, so it must be toggled off before
 * cursorRow or solidBar changes and on again afterwards.
 */
#include "toolkit/dialog_mouse.h"

#include "kernel/main_edition.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/dialog_chain.h"
#include "toolkit/dialog_draw.h"
#include "toolkit/dialog_edit.h"
#include "toolkit/dialog_list.h"
#include "toolkit/key_codes.h"
#include "toolkit/point_in_rect.h"
#include "toolkit/scroll_bar.h"

using namespace kernel_main;
using namespace key_codes;

namespace {

constexpr int16_t kXor = 2;
constexpr int16_t kReplace = 3;

// One reading of the mouse; position and buttons come from the same call, so tests on them agree.
// Any button counts as down.
struct Pointer {
  int16_t x = 0, y = 0, buttons = 0;
  bool down() const { return buttons != 0; }
};

Pointer ReadPointer() {
  Pointer p;
  GetMouse(p.x, p.y, p.buttons);
  return p;
}

bool Inside(const Pointer& p, const DialogItem& item) {
  return PointInRect(p.x, p.y, item.left, item.top, item.right, item.bottom);
}

// Follows a press on `item` until it is released or the pointer leaves the box; true when the
// button came up inside.
bool ReleasedInside(const DialogItem& item) {
  Pointer p;
  do {
    p = ReadPointer();
  } while (p.down() && Inside(p, item));
  // The last reading tells the two ways out apart. Leaving with the button held gives false, and
  // coming back later is not followed; MouseLoop then sees the held button as a press on whatever
  // lies under the pointer.
  return Inside(p, item) && !p.down();
}

// Keys outside an activated item: Enter and Escape close the dialog, the rest is thrown away.
// An Escape with another key right behind it is not taken for a cancel.
void PollKeys(Dialog& dialog, bool& done) {
  if (!dos::KeyPressed()) return;
  // An extended key gives 0 here and matches neither test; its second code is thrown away by the
  // loop at the end.
  const char c = dos::ReadKey();
  if (c == kEscape && !dos::KeyPressed()) {
    if (CancelDialog(dialog)) done = true;
  } else if (c == kEnter) {
    if (AcceptDialog(dialog)) done = true;
  }
  while (dos::KeyPressed()) dos::ReadKey();
}

// Shape 0 is redrawn as pressed and shape 1 gets a ring; other shapes show no change. The normal
// look returns whether or not the button was chosen.
void PressButton(const Dialog& dialog, DialogItem& button, bool& done) {
  HideMouse();
  if (button.shape == 0) {
    DrawButtonPressed(dialog, button);
  } else if (button.shape == 1) {
    FocusRing(button, ControlFrameColour);
  }
  ShowMouse();
  if (ReleasedInside(button)) {
    button.chosen = true;
    done = true;
  }
  HideMouse();
  if (button.shape == 0) {
    DrawButtonNormal(dialog, button);
  } else if (button.shape == 1) {
    FocusRing(button, WindowColour);
  }
  ShowMouse();
}

// The tick changes on release, not on the press. Cross and ring are both erased by drawing them
// again in the window colour.
void PressCheckBox(DialogItem& box) {
  HideMouse();
  FocusRing(box, ControlFrameColour);
  ShowMouse();
  const bool released = ReleasedInside(box);
  HideMouse();
  if (released) {
    box.ticked = !box.ticked;
    DrawCross(box.left, box.top, box.right, box.bottom,
              box.ticked ? ControlFrameColour : WindowColour);
  }
  FocusRing(box, WindowColour);
  ShowMouse();
}

// Moves the ring to the text field or list that `move` picks.
void MoveActivation(const Dialog& dialog, DialogItem*& item,
                    void (*move)(const Dialog&, DialogItem*&)) {
  // `move` changes the caller's pointer, so the old ring has to be erased before the call.
  FocusRing(*item, WindowColour);
  move(dialog, item);
  FocusRing(*item, ControlFrameColour);
}

// An activated text field or list keeps the keyboard until an action leaves it; Tab and the
// arrows of a field pass the activation on to the next or previous field or list. Called with
// the pointer hidden and the ring shown; ends with the ring erased and the pointer shown.
void Activate(Dialog& dialog, DialogItem* item, bool& done) {
  // Any value but ActNone would do here; it only lets the loop start.
  DialogAction action = ActTab;
  while (!done && action != ActNone) {
    ShowMouse();
    action = item->kind == ItemKind::ListBox ? ListMouseLoop(dialog, *item)
                                             : EditField(dialog, *item, EditInput::Mouse);
    HideMouse();
    switch (action) {
      case ActCancel:
        // When the dialog refuses to close, `done` stays false and the same item is activated
        // again; the same holds for ActAccept.
        if (CancelDialog(dialog)) done = true;
        break;
      case ActAccept:
        if (AcceptDialog(dialog)) done = true;
        break;
      case ActUp:
      case ActBackTab:
        MoveActivation(dialog, item, PrevFocusable);
        break;
      case ActDown:
      case ActTab:
        MoveActivation(dialog, item, NextFocusable);
        break;
      default:
        break;
    }
  }
  // This is the item the activation last moved to, which need not be the one passed in.
  FocusRing(*item, WindowColour);
  ShowMouse();
}

void PressTextField(Dialog& dialog, DialogItem& field, bool& done) {
  HideMouse();
  FocusRing(field, ControlFrameColour);
  ShowMouse();
  const bool released = ReleasedInside(field);
  // Both branches need the pointer hidden: Activate expects it so, with the ring still shown, and
  // erases the ring itself.
  HideMouse();
  if (released) {
    Activate(dialog, &field, done);
  } else {
    FocusRing(field, WindowColour);
    ShowMouse();
  }
}

// Inverts an arrow's square and steps the list while the pointer stays on the arrow with a
// button down, as fast as the rows are drawn.
void HoldArrow(Dialog& dialog, DialogItem& list, int16_t arrowTop, DialogAction step) {
  const int16_t ch = dialog.charHeight;
  const auto invert = [&] {
    SetWriteMode(kXor);
    // Only the inside of the square is filled, so its frame stays. With ch 16 and right 200, x
    // runs from 185 to 199. A second call restores the pixels.
    FillRect(int16_t(list.right - ch + 1), int16_t(arrowTop + 1), int16_t(list.right - 1),
             int16_t(arrowTop + ch - 1), HighlightColour);
    SetWriteMode(kReplace);
  };
  HideMouse();
  invert();
  ShowMouse();
  bool unused = false;
  Pointer p;
  // The step comes before the first reading, so even a very short press moves the list once.
  do {
    HideMouse();
    ListKeys(dialog, list, step, 0, unused);
    p = ReadPointer();
    ShowMouse();
  } while (p.down() && PointInRect(p.x, p.y, int16_t(list.right - ch), arrowTop, list.right,
                                   int16_t(arrowTop + ch)));
  HideMouse();
  invert();
  ShowMouse();
}

// Space, and Enter before it leaves: the solid bar and the linked field, except in mode 2.
void MarkSelection(const Dialog& dialog, DialogItem& list) {
  HideMouse();
  // Takes the mark off in its old form. If solidBar changed first, the exclusive-or would draw a
  // different shape and leave the old one behind.
  ToggleListBar(dialog, list);
  if (list.mode != ListMode::Browse) list.solidBar = true;
  ToggleListBar(dialog, list);
  if (list.mode != ListMode::Browse) UpdateLinkedField(dialog, list);
  DrawListScroll(dialog, list);
  ShowMouse();
}

// A list key of ListKeys, drawn with the pointer hidden.
void HiddenListKeys(Dialog& dialog, DialogItem& list, DialogAction action, char character) {
  bool unused = false;
  HideMouse();
  ListKeys(dialog, list, action, character, unused);
  ShowMouse();
}

// One key in an activated list; true with `action` set when the key leaves the list.
bool ListKey(Dialog& dialog, DialogItem& list, DialogAction& action) {
  char c = dos::ReadKey();
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (c == kTab) {
    action = ActTab;
    return true;
  }
  // Printable characters except the space, which has its own meaning below. Letters are capitals
  // by now: 'b' (98) arrives as 'B' (66).
  if (c >= 33 && c <= 125) {
    HiddenListKeys(dialog, list, ActNone, c);
  } else if (c == kEscape) {
    action = ActCancel;
    return true;
  } else if (c == kSpace) {
    MarkSelection(dialog, list);
  } else if (c == kEnter) {
    // The linked field must hold the chosen text before ActAccept reaches AcceptDialog.
    MarkSelection(dialog, list);
    action = ActAccept;
    return true;
  } else if (c == 0) {
    // The second code is read even when no case matches, or it would be taken for a character on
    // the next call.
    switch (dos::ReadKey()) {
      case kScanBackTab:
        action = ActBackTab;
        return true;
      case kScanUp:
        HiddenListKeys(dialog, list, ActUp, 0);
        break;
      case kScanPageUp:
        HiddenListKeys(dialog, list, ActPageUp, 0);
        break;
      case kScanDown:
        HiddenListKeys(dialog, list, ActDown, 0);
        break;
      case kScanPageDown:
        HiddenListKeys(dialog, list, ActPageDown, 0);
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

void MouseLoop(Dialog& dialog) {
  bool done = false;
  while (!done) {
    PollKeys(dialog, done);
    const Pointer p = ReadPointer();
    if (!p.down() || done) continue;
    // Where items overlap, the earlier one in the chain gets the press.
    DialogItem* item = dialog.items;
    while (item != nullptr && !Inside(p, *item)) item = item->next;
    if (item == nullptr) continue;
    switch (item->kind) {
      case ItemKind::Button:
        PressButton(dialog, *item, done);
        break;
      case ItemKind::CheckBox:
        PressCheckBox(*item);
        break;
      case ItemKind::TextField:
        PressTextField(dialog, *item, done);
        break;
      case ItemKind::ListBox:
        // Unlike a text field, a list is activated without waiting for the release, so
        // ListMouseLoop sees the same press and can act on the row or arrow under it. Activate
        // shows the pointer again.
        HideMouse();
        FocusRing(*item, ControlFrameColour);
        Activate(dialog, item, done);
        break;
      default:
        break;
    }
  }
}

DialogAction ListMouseLoop(Dialog& dialog, DialogItem& list) {
  const int16_t ch = dialog.charHeight;
  const int16_t left = list.left, top = list.top, right = list.right, bottom = list.bottom;
  DialogAction action = ActNone;
  for (;;) {
    if (dos::KeyPressed()) {
      if (ListKey(dialog, list, action)) return action;
      continue;
    }
    const Pointer p = ReadPointer();
    if (!p.down()) continue;
    // The scroll column is tested before the rows because the last list test covers the whole box,
    // column included. The arrows come before the stretch between them and so win a shared edge.
    if (PointInRect(p.x, p.y, int16_t(right - ch), top, right, int16_t(top + ch))) {
      HoldArrow(dialog, list, top, ActUp);
    } else if (PointInRect(p.x, p.y, int16_t(right - ch), int16_t(bottom - ch), right, bottom)) {
      HoldArrow(dialog, list, int16_t(bottom - ch), ActDown);
    } else if (PointInRect(p.x, p.y, int16_t(right - ch), int16_t(top + ch), right,
                           int16_t(bottom - ch))) {
      DragListThumb(dialog, list, p.x, p.y);
    } else if (PointInRect(p.x, p.y, left, top, right, bottom)) {
      bool chosen = false;
      ClickListRow(dialog, list, p.x, p.y, chosen);
      if (chosen) return ActAccept;
    } else if (PointOnItem(dialog, p.x, p.y)) {
      // The button is normally still down here, so once Activate has ended, MouseLoop reads the
      // press again and gives it to the other item. A press on no item leaves the list active.
      return ActNone;
    }
  }
}

void DragListThumb(const Dialog& dialog, DialogItem& list, int16_t x, int16_t y) {
  const int16_t ch = dialog.charHeight, count = EntryCount(list);
  // Number of the entry on the top row, counted from 1: current entry 12 on cursor row 3 gives 10.
  // With 20 entries and 8 rows the last possible start is 20 - 8 + 1 = 13.
  int16_t first = int16_t(EntryIndex(list, list.current) - list.cursorRow + 1);
  if (!DragScrollThumb(x, y, int16_t(list.right - ch + 1), int16_t(list.top + ch + 1),
                       int16_t(list.right - 1), int16_t(list.bottom - ch - 1), first, list.rows,
                       int16_t(count - list.rows + 1), count)) {
    return;
  }
  // The current entry must be the one on the cursor row, so it moves to the new top together with
  // cursorRow = 1 below.
  list.current = EntryAt(list, first);
  HideMouse();
  // Clearing also removes the old mark, so it is not toggled off first; the toggle below draws the
  // new one.
  ClearListRows(dialog, list);
  DrawListRows(dialog, list, list.current);
  list.cursorRow = 1;
  // In Follow mode the selection moves with the cursor, linked field included. The other modes
  // drop to the dotted mark until a row is chosen.
  if (list.mode != ListMode::Follow) list.solidBar = false;
  ToggleListBar(dialog, list);
  if (list.mode == ListMode::Follow) UpdateLinkedField(dialog, list);
  DrawListScroll(dialog, list);
  ShowMouse();
}

void ClickListRow(Dialog& dialog, DialogItem& list, int16_t, int16_t y, bool& done) {
  if (list.mode == ListMode::Browse) return;
  HideMouse();
  ToggleListBar(dialog, list);
  // A row is charHeight + 2 pixels high: with charHeight 14, a press 40 pixels below the top gives
  // 40 / 16 + 1 = row 3. Space left over below the last row counts as that row.
  int16_t row = int16_t((y - list.top) / (dialog.charHeight + 2) + 1);
  if (row > list.rows) row = list.rows;
  const int16_t count = EntryCount(list);
  // A press below the last entry of a short list changes nothing; the mark just removed is put
  // back.
  if (count < list.rows && row > count) {
    ToggleListBar(dialog, list);
    ShowMouse();
    return;
  }
  // Entry and cursor row step together, down or up, and stay inside the visible window, so neither
  // the rows nor the scroll bar need drawing again.
  for (; list.cursorRow < row && list.current->next != nullptr; ++list.cursorRow)
    list.current = list.current->next;
  for (; list.cursorRow > row; --list.cursorRow) PrevEntry(list, list.current);
  list.solidBar = true;
  ToggleListBar(dialog, list);
  UpdateLinkedField(dialog, list);
  ShowMouse();

  Pointer p;
  do {
    p = ReadPointer();
  } while (p.down());
  // The second click is compared with the place of this release, not of the press.
  const int16_t clickX = p.x, clickY = p.y;
  // Waits at most 5 x 50 = 250 ms; moving the pointer by a single pixel ends the wait early.
  for (int pause = 0; pause < kDoubleClickPauses && !done; ++pause) {
    dos::Delay(kDoubleClickPauseMs);
    p = ReadPointer();
    if (p.down()) {
      do {
        p = ReadPointer();
      } while (p.down());
      // The second click counts when it is released. If AcceptDialog refuses, the remaining pauses
      // still run.
      if (p.x == clickX && p.y == clickY && AcceptDialog(dialog)) done = true;
    }
    if (p.x != clickX || p.y != clickY) break;
  }
}
