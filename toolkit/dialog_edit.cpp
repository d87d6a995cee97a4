/*
 * Edits a field's text in place, one key at a time, and turns the key that ends the editing into
 * an action for the calling loop. The count of characters hidden at the left is kept in step with
 * the text's length, and it decides between redrawing the whole box and only the tail. The
 * exclusive-or cursor is switched on at the start, is on again after each redraw, and is switched
 * off once at the end.
 */
#include "toolkit/dialog_edit.h"

#include <algorithm>
#include <string>

#include "kernel/main_edition.h"
#include "toolkit/dialog_field.h"
#include "toolkit/key_codes.h"
#include "toolkit/point_in_rect.h"

using namespace kernel_main;
using namespace key_codes;

namespace {

// Texts are length-prefixed strings of at most this many characters.
constexpr std::size_t kMaxText = 255;

// Runs a drawing step with the pointer hidden when the mouse form edits.
template <typename Step>
void Draw(EditInput input, Step step) {
  if (input == EditInput::Mouse) HideMouse();
  step();
  if (input == EditInput::Mouse) ShowMouse();
}

// Mouse form: waits for a key, or ends at a press on any item (the press is left to the loop).
bool WaitForKey(const Dialog& dialog, EditInput input) {
  if (input == EditInput::Keyboard) return true;
  // A waiting key wins over a press. The edited field's own box counts as an item here, while a
  // press beside all items is ignored.
  while (!dos::KeyPressed()) {
    int16_t x = 0, y = 0, buttons = 0;
    GetMouse(x, y, buttons);
    if (buttons != 0 && PointOnItem(dialog, x, y)) return false;
  }
  return true;
}

}  // namespace

bool PointOnItem(const Dialog& dialog, int16_t x, int16_t y) {
  for (const DialogItem* item = dialog.items; item != nullptr; item = item->next) {
    if (PointInRect(x, y, item->left, item->top, item->right, item->bottom)) return true;
  }
  return false;
}

DialogAction EditField(Dialog& dialog, DialogItem& field, EditInput input) {
  std::string& text = field.text;
  int16_t hidden = FieldScroll(field);
  bool firstKey = true;
  Draw(input, [&] { DrawFieldCursor(dialog, field, VisiblePart(text, hidden)); });

  const auto empty = [&] {
    text.clear();
    hidden = 0;
    Draw(input, [&] { RedrawField(dialog, field, 0); });
  };
  // A negative maxLength becomes 0 and 300 becomes 255. Even at limit 0 a printable first key
  // still empties the field.
  const std::size_t limit = std::min<std::size_t>(std::max<int>(0, field.maxLength), kMaxText);

  DialogAction action = ActNone;
  for (bool editing = true; editing;) {
    if (!WaitForKey(dialog, input)) break;
    const char c = dos::ReadKey();
    // The second half of an extended key must be read now, or the next pass would take it for a
    // character.
    const char scan = c == 0 ? dos::ReadKey() : 0;
    if (c >= 32 && c <= 126) {
      if (firstKey) empty();
      if (text.size() < limit) {
        const std::string before = text;
        text += c;
        // With shownWidth 20 the 21st character makes hidden 1. All visible characters then move,
        // so the tail redraw would not do.
        if (int(text.size()) - hidden > field.shownWidth) {
          hidden = int16_t(text.size() - field.shownWidth);
          Draw(input, [&] { RedrawField(dialog, field, hidden); });
        } else {
          Draw(input, [&] { RedrawFieldTail(dialog, field, before, hidden); });
        }
      }
    } else if (c == kBackspace || (c == 0 && scan == kScanLeft)) {
      if (!text.empty()) {
        const std::string before = text;
        text.pop_back();
        // Going from 21 characters to 20 brings hidden from 1 to 0, so a character returns at the
        // left and the box stays full.
        if (hidden > 0) {
          --hidden;
          Draw(input, [&] { RedrawField(dialog, field, hidden); });
        } else {
          Draw(input, [&] { RedrawFieldTail(dialog, field, before, hidden); });
        }
      }
    } else if (c == 0 && scan == kScanHome) {
      empty();
    } else {
      editing = false;
      if (c == 0 && scan == kScanUp) {
        action = ActUp;
      } else if (c == 0 && scan == kScanDown) {
        action = ActDown;
      } else if (c == 0 && scan == kScanBackTab) {
        action = ActBackTab;
      } else if (c == kTab) {
        action = ActTab;
      } else if (c == kEnter) {
        action = ActAccept;
      } else if (c == kEscape) {
        action = ActCancel;
      } else {
        editing = true;  // any other extended key or control character
      }
    }
    // Any key ends the replace-all chance, so Backspace as the first key shortens the old text
    // instead of clearing it.
    firstKey = false;
  }

  // Removes the cursor, which works only because text and hidden are still those it was last drawn
  // with.
  Draw(input, [&] { DrawFieldCursor(dialog, field, VisiblePart(text, hidden)); });
  return action;
}
