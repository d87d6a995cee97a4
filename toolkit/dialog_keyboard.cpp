/*
 * Runs a dialog from the keyboard: each pass marks the focused item, reads one action from it,
 * lets the item act, and then moves the focus or ends. Text fields read their keys through
 * EditField, the other kinds through ReadAction. A focused list gets its action first through
 * ListKeys, which hands back ActNone for whatever it has used up, so that the focus does not move
 * as well. List moves take the bar away, change the position, redraw, and show the bar again, in
 * that order.
 */
#include "toolkit/dialog_keyboard.h"

#include <cassert>

#include "kernel/main_edition.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/dialog_chain.h"
#include "toolkit/dialog_draw.h"
#include "toolkit/dialog_edit.h"
#include "toolkit/dialog_list.h"
#include "toolkit/key_codes.h"

using namespace kernel_main;
using namespace key_codes;

namespace {

constexpr int16_t kTextStyle = 2;

// Only a to z are changed; any other character is compared as it is.
char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// HideFocus must undo exactly what is drawn here, so a change to one kind or shape belongs in both
// functions.
void ShowFocus(const Dialog& dialog, const DialogItem& item) {
  switch (item.kind) {
    case ItemKind::Button:
      if (item.shape == 0) {
        DrawButtonPressed(dialog, item);
      } else if (item.shape == 1) {
        FocusRing(item, ControlFrameColour);
      }
      break;
    case ItemKind::TextField:
    case ItemKind::CheckBox:
    case ItemKind::ListBox:
      FocusRing(item, ControlFrameColour);
      break;
    default:
      break;
  }
}

void HideFocus(const Dialog& dialog, const DialogItem& item) {
  switch (item.kind) {
    case ItemKind::Button:
      if (item.shape == 0) {
        // The pressed look lies on the button's own outline, so the button is repainted; the other
        // marks lie outside the box and are just overdrawn in the window colour.
        DrawButtonNormal(dialog, item);
      } else if (item.shape == 1) {
        FocusRing(item, WindowColour);
      }
      break;
    case ItemKind::TextField:
    case ItemKind::CheckBox:
    case ItemKind::ListBox:
      FocusRing(item, WindowColour);
      break;
    default:
      break;
  }
}

void ToggleCheckBox(DialogItem& box) {
  box.ticked = !box.ticked;
  DrawCross(box.left, box.top, box.right, box.bottom,
            box.ticked ? ControlFrameColour : WindowColour);
}

// Leaves a cursor move: the mark shown again, the linked field following in mode 0, the bar.
void Tail(const Dialog& dialog, DialogItem& list) {
  // The scroll bar and the list bar both depend on `current` and `cursorRow`, so this runs only
  // after both are final.
  ToggleListBar(dialog, list);
  if (list.mode == ListMode::Follow) UpdateLinkedField(dialog, list);
  DrawListScroll(dialog, list);
}

// Before a cursor move: the mark taken away; outside mode 0 it comes back as the underline.
void StartMove(const Dialog& dialog, DialogItem& list) {
  // The bar is removed by drawing it again, which works only while `solidBar` and `cursorRow` are
  // as they were when it was drawn.
  ToggleListBar(dialog, list);
  if (list.mode != ListMode::Follow) list.solidBar = false;
}

// The rows area of the list, where rows scroll.
struct RowsArea {
  int16_t left, top, right, bottom;
};
RowsArea Rows(const Dialog& dialog, const DialogItem& list) {
  // Leaves out the frame and the strip of charHeight at the right that holds the scroll bar. With
  // left 10, right 130 and charHeight 16, the area spans 11 to 113.
  return {int16_t(list.left + 1), int16_t(list.top + 1),
          int16_t(list.right - dialog.charHeight - 1), int16_t(list.bottom - 1)};
}

void StepUp(const Dialog& dialog, DialogItem& list) {
  if (list.current == list.entries) return;
  StartMove(dialog, list);
  PrevEntry(list, list.current);
  if (list.cursorRow > 1) {
    // The entry is already in the window, so only the bar moves.
    --list.cursorRow;
  } else {
    const RowsArea a = Rows(dialog, list);
    // At the top row the contents move down by one row, and the entry that comes into view is
    // drawn in the freed first row.
    ScrollRectDown(a.left, a.top, a.right, a.bottom, int16_t(dialog.charHeight + 2), WindowColour);
    DrawText(int16_t(list.left + dialog.charWidth / 2), int16_t(list.top + 2), kTextStyle,
             TextColour, list.current->text);
  }
  Tail(dialog, list);
}

void StepDown(const Dialog& dialog, DialogItem& list) {
  if (list.current->next == nullptr) return;
  StartMove(dialog, list);
  list.current = list.current->next;
  if (list.cursorRow < list.rows) {
    ++list.cursorRow;
  } else {
    const RowsArea a = Rows(dialog, list);
    ScrollRectUp(a.left, a.top, a.right, a.bottom, int16_t(dialog.charHeight + 2), WindowColour);
    // The freed row is the last one: with charHeight 16 and 4 rows, its text stands at top + 18 *
    // 3 + 2, which is top + 56.
    DrawText(int16_t(list.left + dialog.charWidth / 2),
             int16_t(list.top + (dialog.charHeight + 2) * (list.rows - 1) + 2), kTextStyle,
             TextColour, list.current->text);
  }
  Tail(dialog, list);
}

void PageUp(const Dialog& dialog, DialogItem& list) {
  if (list.current == list.entries) return;
  StartMove(dialog, list);
  for (int16_t i = 0; i < list.rows && list.current != list.entries; ++i)
    PrevEntry(list, list.current);
  // The move goes back a full window or to the first entry, so the rows below the new top are
  // filled as far as the list allows, and FitListWindow is not needed.
  list.cursorRow = 1;
  ClearListRows(dialog, list);
  DrawListRows(dialog, list, list.current);
  Tail(dialog, list);
}

void PageDown(const Dialog& dialog, DialogItem& list) {
  if (list.current->next == nullptr) return;
  StartMove(dialog, list);
  ClearListRows(dialog, list);
  for (int16_t i = 0; i < list.rows && list.current->next != nullptr; ++i)
    list.current = list.current->next;
  // FitListWindow counts up from row 1. With 10 entries and 4 rows, going from entry 5 lands on 9;
  // the window then starts at 7 and the cursor is in row 3.
  list.cursorRow = 1;
  FitListWindow(list);
  DrawListRows(dialog, list, WindowTop(list));
  Tail(dialog, list);
}

// Moves to the next entry after the current one, circularly, whose initial is `character`; the
// current entry itself never matches.
void SearchInitial(const Dialog& dialog, DialogItem& list, char character) {
  const char wanted = UpperCase(character);
  const auto after = [&](ListEntry* e) { return e->next != nullptr ? e->next : list.entries; };
  // The walk ends when it is back at the current entry, so a list of one entry, or one without a
  // match, stays untouched.
  for (ListEntry* candidate = after(list.current); candidate != list.current;
       candidate = after(candidate)) {
    if (candidate->text.empty() || UpperCase(candidate->text[0]) != wanted) continue;
    ToggleListBar(dialog, list);
    list.current = candidate;
    if (list.mode != ListMode::Browse) list.solidBar = true;
    // The found entry goes to the top row, unless it is so near the end that FitListWindow moves
    // it further down.
    list.cursorRow = 1;
    FitListWindow(list);
    ClearListRows(dialog, list);
    DrawListRows(dialog, list, WindowTop(list));
    ToggleListBar(dialog, list);
    if (list.mode != ListMode::Browse) UpdateLinkedField(dialog, list);
    DrawListScroll(dialog, list);
    return;
  }
}

}  // namespace

// The inner read takes the scan code of an extended key. `character` stays 0 then, which keeps the
// initial search in ListKeys from starting.
DialogAction ReadAction(char& character) {
  character = dos::ReadKey();
  switch (character) {
    case kEscape:
      return ActCancel;
    case 0:
      switch (dos::ReadKey()) {
        case kScanUp:
          return ActUp;
        case kScanDown:
          return ActDown;
        case kScanBackTab:
          return ActBackTab;
        case kScanPageUp:
          return ActPageUp;
        case kScanPageDown:
          return ActPageDown;
        default:
          return ActNone;
      }
    case kTab:
      return ActTab;
    case kEnter:
      return ActAccept;
    case kSpace:
      return ActPress;
    case kCtrlR:
      return ActPageUp;
    case kCtrlC:
      return ActPageDown;
    case kCtrlX:
      return ActDown;
    case kCtrlE:
      return ActUp;
    default:
      return ActNone;
  }
}

void SetListBar(const Dialog& dialog, DialogItem& list, bool solid) {
  // The first call removes the old look and the second draws the new one; setting `solidBar`
  // before the first would leave the old mark on screen.
  ToggleListBar(dialog, list);
  list.solidBar = solid;
  ToggleListBar(dialog, list);
}

DialogAction ListKeys(Dialog& dialog, DialogItem& list, DialogAction action, char character,
                      bool& done) {
  switch (action) {
    case ActPress:
      if (!list.solidBar) SetListBar(dialog, list, true);
      UpdateLinkedField(dialog, list);
      return ActPress;
    case ActAccept:
      // A list in Follow mode keeps its look, while in the other modes the bar falls back to the
      // underline.
      SetListBar(dialog, list, list.mode == ListMode::Follow ? list.solidBar : false);
      // Enter leaves the linked field of a Browse list alone, whereas the space key copies the
      // entry in every mode.
      if (list.mode != ListMode::Browse) UpdateLinkedField(dialog, list);
      if (AcceptDialog(dialog)) done = true;
      // AcceptDialog has already run, so handing back ActAccept would make KeyboardLoop run it a
      // second time.
      return ActNone;
    case ActUp:
      StepUp(dialog, list);
      return ActNone;
    case ActDown:
      StepDown(dialog, list);
      return ActNone;
    case ActPageUp:
      PageUp(dialog, list);
      return ActNone;
    case ActPageDown:
      PageDown(dialog, list);
      return ActNone;
    case ActNone:
      // The space key is outside this range and arrives as ActPress instead.
      if (character >= 33 && character <= 125) SearchInitial(dialog, list, character);
      return ActNone;
    default:
      return action;
  }
}

void KeyboardLoop(Dialog& dialog) {
  assert(dialog.items != nullptr && "the keyboard loop needs an item to focus");
  DialogItem* focused = dialog.items;
  DialogItem* previous = nullptr;
  bool done = false;
  while (!done) {
    // `previous` starts as null so that the first pass draws a mark. Later the mark is drawn only
    // after a move, so keys that stay on the item do not repaint it.
    if (focused != previous) ShowFocus(dialog, *focused);

    char character = 0;
    DialogAction action =
        focused->kind == ItemKind::TextField ? EditField(dialog, *focused) : ReadAction(character);
    if (action == ActPress) {
      switch (focused->kind) {
        case ItemKind::Button:
          focused->chosen = true;
          done = true;
          break;
        case ItemKind::CheckBox:
          ToggleCheckBox(*focused);
          break;
        case ItemKind::ListBox:
          action = ListKeys(dialog, *focused, action, character, done);
          break;
        default:
          break;
      }
    } else if (focused->kind == ItemKind::ListBox) {
      action = ListKeys(dialog, *focused, action, character, done);
    }

    previous = focused;
    switch (action) {
      case ActUp:
      case ActBackTab:
        PrevItem(dialog, focused);
        break;
      case ActDown:
      case ActTab:
        // After the last item the focus goes on to the first. With a single item it stays put, and
        // its mark is neither erased nor redrawn.
        focused = focused->next != nullptr ? focused->next : dialog.items;
        break;
      case ActCancel:
        // Without a cancel button the loop simply goes on, and the same holds for Enter without a
        // default button.
        if (CancelDialog(dialog)) done = true;
        break;
      case ActAccept:
        if (AcceptDialog(dialog)) done = true;
        break;
      default:
        break;
    }
    if (focused != previous) HideFocus(dialog, *previous);
  }
}
