/*
 * Lays out and draws a list box, and keeps its window of visible rows. The window's top is not
 * stored: it follows from the current entry and cursorRow, so the two must be changed together.
 * DrawListBox sizes the box, fits the window, then draws scroll bar and rows, and puts the
 * exclusive-or mark on last. Code that moves the cursor has to toggle the mark off before the
 * change and on after it.
 */
#include "toolkit/dialog_list.h"

#include <algorithm>
#include <cstring>

#include "kernel/main_edition.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/dialog_chain.h"
#include "toolkit/dialog_field.h"
#include "toolkit/scroll_bar.h"

using namespace kernel_main;

namespace {

constexpr int16_t kTextStyle = 2;
constexpr int16_t kXor = 2;
constexpr int16_t kReplace = 3;
constexpr uint8_t kListPatternByte = 0xAA;  // every other pixel: the dotted underline

int16_t RowPitch(const Dialog& dialog) {
  return int16_t(dialog.charHeight + 2);
}

// Sets the dotted pattern from a short-lived heap block. The kernel takes the pattern when it is
// set, and a block of our own in the static area would outlive the machine a test made it on.
void SetListPattern() {
  const dos::FarPtr pattern = dos::GetMem(8);
  std::memset(dos::Mem(pattern, 8), kListPatternByte, 8);
  SetFillPattern(pattern);
  dos::FreeMem(pattern, 8);
}

}  // namespace

void DrawListBox(const Dialog& dialog, DialogItem& list) {
  const int ch = dialog.charHeight, cw = dialog.charWidth;
  list.cursorRow = 1;
  if (list.mode == ListMode::Follow) list.solidBar = true;
  // Other modes keep the solidBar they came with, and no mark is drawn for them below.
  if (list.mode == ListMode::Pick || list.mode == ListMode::Browse) list.solidBar = false;

  int widest = 0;
  for (const ListEntry* e = list.entries; e != nullptr; e = e->next)
    widest = std::max<int>(widest, TextWidth(kTextStyle, e->text));
  list.left = list.x;
  list.top = list.y;
  // Room for the widest entry, two characters of margin and the scroll column: 80 + 16 + 14 puts
  // right 110 pixels after left.
  list.right = int16_t(list.left + widest + 2 * cw + ch);
  list.bottom = int16_t((ch + 2) * list.rows + list.top + 1);
  const int16_t left = list.left, top = list.top, right = list.right, bottom = list.bottom;
  FrameRect(left, top, right, bottom, ControlFrameColour);

  // Splits off the scroll column and, at its two ends, a cell of charHeight for each arrow.
  DrawVLine(int16_t(right - ch), top, bottom, ControlFrameColour);
  DrawHLine(int16_t(right - ch), right, int16_t(top + ch), ControlFrameColour);
  DrawHLine(int16_t(right - ch), right, int16_t(bottom - ch), ControlFrameColour);

  // With charHeight 14, a is 9 and h is 5: the upper arrow has its base at top + 9 from right - 12
  // to right - 2 and its tip at right - 7, top + 4. The lower one mirrors it.
  const int a = (2 * ch) / 3, h = (ch - 4) / 2;
  FillTriangle(int16_t(right - ch + 2), int16_t(top + a), int16_t(right - h - 2),
               int16_t(top + a - h), int16_t(right - 2), int16_t(top + a), ControlFrameColour);
  FillTriangle(int16_t(right - ch + 2), int16_t(bottom - a), int16_t(right - h - 2),
               int16_t(bottom - a + h), int16_t(right - 2), int16_t(bottom - a),
               ControlFrameColour);

  // Must run before the scroll bar and the rows, which both depend on the cursorRow it sets.
  FitListWindow(list);
  DrawListScroll(dialog, list);
  DrawListRows(dialog, list, WindowTop(list));
  if (list.mode == ListMode::Follow) {
    ToggleListBar(dialog, list);
    UpdateLinkedField(dialog, list);
  } else if (list.mode == ListMode::Pick || list.mode == ListMode::Browse) {
    ToggleListBar(dialog, list);
  }
}

void FitListWindow(DialogItem& list) {
  const int16_t count = EntryCount(list);
  if (count > list.rows) {
    ListEntry* t = list.current;
    // With 20 entries and 5 rows the last possible top is 16. A current entry at 18 steps back
    // twice, so cursorRow becomes 3; one at 10 stays on row 1.
    while (EntryIndex(list, t) > count - list.rows + 1) {
      PrevEntry(list, t);
      ++list.cursorRow;
    }
  } else {
    // The whole list fits, so the window starts at the first entry and the row is the entry's own
    // position.
    list.cursorRow = EntryIndex(list, list.current);
  }
}

ListEntry* WindowTop(const DialogItem& list) {
  ListEntry* top = list.current;
  // Steps back cursorRow - 1 entries: from 18 on row 3 to 16. The test against the first entry
  // keeps PrevEntry from being asked for something before it.
  for (int16_t i = 1; i < list.cursorRow && top != list.entries; ++i) PrevEntry(list, top);
  return top;
}

void DrawListRows(const Dialog& dialog, const DialogItem& list, const ListEntry* top) {
  const int16_t x = int16_t(list.left + dialog.charWidth / 2);
  for (int i = 0; top != nullptr && i < list.rows; ++i, top = top->next)
    DrawText(x, int16_t(RowPitch(dialog) * i + list.top + 2), kTextStyle, TextColour, top->text);
}

void ClearListRows(const Dialog& dialog, const DialogItem& list) {
  // Ends one pixel before the column's line at right - charHeight, so the frame and the scroll
  // column survive.
  FillRect(int16_t(list.left + 1), int16_t(list.top + 1),
           int16_t(list.right - dialog.charHeight - 1), int16_t(list.bottom - 1), WindowColour);
}

void ToggleListBar(const Dialog& dialog, const DialogItem& list) {
  const int pitch = RowPitch(dialog), r = list.cursorRow;
  const int16_t x1 = int16_t(list.left + 1), x2 = int16_t(list.right - dialog.charHeight - 1);
  // Both cursorRow and solidBar must be unchanged between showing and removing a mark. With pitch
  // 16, row 2 is a bar from top + 17 to top + 32, or an underline at top + 32.
  if (list.solidBar) {
    SetWriteMode(kXor);
    FillRect(x1, int16_t(list.top + pitch * (r - 1) + 1), x2, int16_t(list.top + pitch * r),
             HighlightColour);
    SetWriteMode(kReplace);
  } else {
    // Set afresh for each underline, since the fill pattern is shared and the menu bar sets its
    // own.
    SetListPattern();
    SetWriteMode(kXor);
    PatternHLine(x1, x2, int16_t(list.top + pitch * r), HighlightColour);
    SetWriteMode(kReplace);
  }
}

void UpdateLinkedField(const Dialog& dialog, const DialogItem& list) {
  DialogItem* field = list.linkedField;
  if (field == nullptr) return;
  // The field gets the full text; DrawFieldText then shows only its end when it is too long for
  // the box.
  field->text = list.current->text;
  FillRect(int16_t(field->left + 1), int16_t(field->top + 1), int16_t(field->right - 1),
           int16_t(field->bottom - 1), WindowColour);
  DrawFieldText(dialog, *field);
}

void DrawListScroll(const Dialog& dialog, const DialogItem& list) {
  const int16_t ch = dialog.charHeight, count = EntryCount(list);
  // The window's top position is passed with the last one possible: entry 18 on row 3 gives 18 - 3
  // + 1 = 16, and 20 entries in 5 rows give 20 - 5 + 1 = 16, the end of the list.
  DrawScrollBar(int16_t(list.right - ch + 1), int16_t(list.top + ch + 1), int16_t(list.right - 1),
                int16_t(list.bottom - ch - 1),
                int16_t(EntryIndex(list, list.current) - list.cursorRow + 1), list.rows,
                int16_t(count - list.rows + 1), count);
}
