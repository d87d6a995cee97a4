/*
 * Draws a field's text and cursor inside the box that the dialog's drawing has set. Text and
 * cursor positions both come from the visible part of the text, measured in the selected font, so
 * the font must stay the same between drawing a cursor and removing it.
 */
#include "toolkit/dialog_field.h"

#include <algorithm>

#include "kernel/main_edition.h"
#include "toolkit/colours_fonts.h"

using namespace kernel_main;

namespace {

// Every text of the toolkit is drawn and measured in text style 2.
constexpr int16_t kTextStyle = 2;
constexpr int16_t kXor = 2;
constexpr int16_t kReplace = 3;

}  // namespace

std::string_view VisiblePart(std::string_view text, int16_t hidden) {
  // Clamping keeps substr from throwing when hidden exceeds the length; the result is then empty.
  // The view points into the caller's text and is valid only until that changes.
  const std::size_t from = std::clamp<std::size_t>(hidden < 0 ? 0 : hidden, 0, text.size());
  return text.substr(from);
}

int16_t FieldScroll(const DialogItem& field) {
  // The length is made signed first, so 3 characters in 20 places give -17 and then 0; 25
  // characters give 5.
  return int16_t(std::max<int>(0, int(field.text.size()) - field.shownWidth));
}

void DrawFieldCursor(const Dialog& dialog, const DialogItem& field, std::string_view visible) {
  const int x0 = field.left + 4, y0 = field.top + 2;
  const int w = TextWidth(kTextStyle, visible);
  SetWriteMode(kXor);
  FillRect(int16_t(x0 + w + 2), int16_t(y0), int16_t(x0 + w + dialog.charWidth),
           int16_t(y0 + dialog.charHeight), HighlightColour);
  SetWriteMode(kReplace);
}

void RedrawField(const Dialog& dialog, const DialogItem& field, int16_t hidden) {
  // The fill also wipes an old cursor, so none has to be removed first, and it spares the frame.
  FillRect(int16_t(field.left + 1), int16_t(field.top + 1), int16_t(field.right - 1),
           int16_t(field.bottom - 1), WindowColour);
  const std::string_view visible = VisiblePart(field.text, hidden);
  DrawText(int16_t(field.left + 4), int16_t(field.top + 2), kTextStyle, TextColour, visible);
  DrawFieldCursor(dialog, field, visible);
}

void RedrawFieldTail(const Dialog& dialog, const DialogItem& field, std::string_view oldText,
                     int16_t hidden) {
  // The old cursor stands after the old text, so oldText must be a copy taken before the change.
  DrawFieldCursor(dialog, field, VisiblePart(oldText, hidden));
  const std::string_view visible = VisiblePart(field.text, hidden);
  // A longer text simply draws over what was there; a shorter one leaves its last character behind
  // unless that is cleared.
  if (field.text.size() < oldText.size()) {
    FillRect(int16_t(field.left + TextWidth(kTextStyle, visible) + 4), int16_t(field.top + 1),
             int16_t(field.right - 1), int16_t(field.bottom - 1), WindowColour);
  }
  DrawText(int16_t(field.left + 4), int16_t(field.top + 2), kTextStyle, TextColour, visible);
  DrawFieldCursor(dialog, field, visible);
}

void DrawFieldText(const Dialog&, const DialogItem& field) {
  const std::string_view visible = VisiblePart(field.text, FieldScroll(field));
  if (!visible.empty())
    DrawText(int16_t(field.left + 4), int16_t(field.top + 2), kTextStyle, TextColour, visible);
}
