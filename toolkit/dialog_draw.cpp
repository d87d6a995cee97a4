/*
 * Draws a dialog and, on the way, works out each item's box from its position and the character
 * sizes. The boxes stay in the items, so the pressed, normal and ring looks here and the editor's
 * hit test need DrawDialog to have run first. Layers go from back to front: background, title,
 * icon, inverted band, fixed texts, items. The selected font is shared kernel state, so after bold
 * text the dialog's own font, if it has one, is selected again before anything else is measured.
 */
#include "toolkit/dialog_draw.h"

#include "kernel/main_edition.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/dialog_field.h"
#include "toolkit/dialog_list.h"

using namespace kernel_main;

namespace {

// Every text of the toolkit is drawn and measured in text style 2.
constexpr int16_t kTextStyle = 2;
// Write modes for SetWriteMode. Code that switches to kXor must go back to kReplace, because the
// other drawing here relies on the mode without setting it.
constexpr int16_t kXor = 2;
constexpr int16_t kReplace = 3;

bool HasBoldCaption(const Dialog& dialog, const DialogItem& button) {
  return button.role == kDefaultRole && !dos::IsNil(dialog.boldFont);
}

// The caption centred in the box, measured and drawn in the bold font for the default button;
// the dialog's font is selected again afterwards.
void DrawCaption(const Dialog& dialog, const DialogItem& button) {
  const bool bold = HasBoldCaption(dialog, button);
  if (bold) SelectFont(dialog.boldFont);
  const int x = (button.left + button.right) / 2 - TextWidth(kTextStyle, button.caption) / 2;
  const int y = (button.top + button.bottom) / 2 - dialog.charHeight / 2;
  DrawText(int16_t(x), int16_t(y), kTextStyle, TextColour, button.caption);
  if (bold && !dos::IsNil(dialog.font)) SelectFont(dialog.font);
}

void DrawButton(const Dialog& dialog, DialogItem& button) {
  const int ch = dialog.charHeight, cw = dialog.charWidth;
  // The width must be measured in the font DrawCaption will use, or a bold caption would not fit
  // its box. DrawCaption selects the dialog's font again at the end.
  if (HasBoldCaption(dialog, button)) SelectFont(dialog.boldFont);
  const int tw = TextWidth(kTextStyle, button.caption);
  // With charHeight 14 this is 42 / 2 / 2 = 10, so the box runs from y - 10 to y + 10. A caption
  // 40 wide with charWidth 8 gives x - 36 to x + 36, two characters of margin on each side.
  const int halfHeight = (3 * ch) / 2 / 2;
  button.left = int16_t(button.x - (tw + 4 * cw) / 2);
  button.right = int16_t(button.x + (4 * cw + tw) / 2);
  button.top = int16_t(button.y - halfHeight);
  button.bottom = int16_t(button.y + halfHeight);
  // Any other shape gets no outline, but its box is set and its caption drawn all the same.
  if (button.shape == 0) {
    FrameRoundRect(button.left, button.top, button.right, button.bottom, int16_t(cw),
                   ControlFrameColour);
  } else if (button.shape == 1) {
    FrameRect(button.left, button.top, button.right, button.bottom, ControlFrameColour);
  }
  DrawCaption(dialog, button);
}

void DrawTextField(const Dialog& dialog, DialogItem& field) {
  const int ch = dialog.charHeight, cw = dialog.charWidth;
  DrawText(field.x, field.y, kTextStyle, TextColour, field.label);
  field.left = field.x;
  field.top = int16_t(field.y + ch + 2);
  // Each shown character is given charWidth + 2 pixels, plus one spare place: shownWidth 10,
  // charWidth 8 and x 20 give 11 * 10 + 20 + 1 = 131.
  field.right = int16_t((field.shownWidth + 1) * (cw + 2) + field.x + 1);
  field.bottom = int16_t(field.top + ch + 4);
  FrameRect(field.left, field.top, field.right, field.bottom, ControlFrameColour);
  DrawFieldText(dialog, field);
}

void DrawCheckBox(const Dialog& dialog, DialogItem& box) {
  box.left = box.x;
  box.top = box.y;
  // The box is a square of charHeight. The label lies outside it, so PointOnItem does not count a
  // point on the label.
  box.right = int16_t(box.x + dialog.charHeight);
  box.bottom = int16_t(box.y + dialog.charHeight);
  FrameRect(box.left, box.top, box.right, box.bottom, ControlFrameColour);
  DrawText(int16_t(box.right + dialog.charWidth), int16_t(box.top + 1), kTextStyle, TextColour,
           box.label);
  if (box.ticked) DrawCross(box.left, box.top, box.right, box.bottom, ControlFrameColour);
}

void DrawBackground(const Dialog& dialog) {
  switch (dialog.frameStyle) {
    case 0:
      FillRect(dialog.left, dialog.top, dialog.right, dialog.bottom, WindowColour);
      break;
    case 1:
      // Unlike style 0, these two styles pass no rectangle, so the dialog's own edges play no part
      // in them.
      ClearWindow(0, WindowColour, WindowFrameColour);
      break;
    case 2:
      ClearWindow(1, WindowColour, WindowFrameColour);
      break;
    default:
      break;
  }
}

// The band starts inside the frame that the frame style draws.
void InvertTitleBand(const Dialog& dialog) {
  int inset = 0;
  switch (dialog.frameStyle) {
    case 0:
      inset = 0;
      break;
    case 1:
      inset = 1;
      break;
    case 2:
      inset = 4;
      break;
    default:
      return;
  }
  // Exclusive-or keeps the title readable under the band, which is why the title has to be on the
  // screen already.
  SetWriteMode(kXor);
  FillRect(int16_t(dialog.left + inset), int16_t(dialog.top + inset), int16_t(dialog.right - inset),
           int16_t(dialog.top + dialog.bandHeight + inset), HighlightColour);
  SetWriteMode(kReplace);
}

}  // namespace

void DrawDialog(Dialog& dialog) {
  DrawBackground(dialog);

  if (!dos::IsNil(dialog.font)) SelectFont(dialog.font);
  // The bold font, when there is one, replaces the font just selected for the title only.
  if (!dos::IsNil(dialog.boldFont)) SelectFont(dialog.boldFont);
  DrawWindowTitle(kTextStyle, TextColour, dialog.title);
  if (!dos::IsNil(dialog.font)) SelectFont(dialog.font);

  if (!dos::IsNil(dialog.icon)) {
    DrawBitmap(int16_t(dialog.left + 2), int16_t(dialog.top + 2), WindowFrameColour, WindowColour,
               dialog.icon);
  }
  // Comes after the title and icon so that both are inverted, and before the fixed texts, which
  // keep their plain colours even inside the band.
  if (dialog.titleBand) InvertTitleBand(dialog);

  for (const StaticText* t = dialog.texts; t != nullptr; t = t->next)
    DrawText(t->x, t->y, kTextStyle, TextColour, t->text);

  for (DialogItem* item = dialog.items; item != nullptr; item = item->next) {
    switch (item->kind) {
      case ItemKind::Button:
        DrawButton(dialog, *item);
        break;
      case ItemKind::TextField:
        DrawTextField(dialog, *item);
        break;
      case ItemKind::CheckBox:
        DrawCheckBox(dialog, *item);
        break;
      case ItemKind::ListBox:
        DrawListBox(dialog, *item);
        break;
      default:
        item->left = 0;
        item->top = 0;
        item->right = -1;
        item->bottom = -1;
        break;
    }
  }
}

void DrawButtonPressed(const Dialog& dialog, const DialogItem& button) {
  const int16_t cw = dialog.charWidth;
  // Two more outlines, one narrower and one lower by a pixel at each end, thicken the plain one
  // without leaving the box.
  FrameRoundRect(int16_t(button.left + 1), button.top, int16_t(button.right - 1), button.bottom, cw,
                 ControlFrameColour);
  FrameRoundRect(button.left, int16_t(button.top + 1), button.right, int16_t(button.bottom - 1), cw,
                 ControlFrameColour);
}

void DrawButtonNormal(const Dialog& dialog, const DialogItem& button) {
  // Clearing one pixel beyond the box also removes a focus ring. The fill wipes the caption too,
  // so outline and caption are both drawn again.
  FillRect(int16_t(button.left - 1), int16_t(button.top - 1), int16_t(button.right + 1),
           int16_t(button.bottom + 1), WindowColour);
  FrameRoundRect(button.left, button.top, button.right, button.bottom, dialog.charWidth,
                 ControlFrameColour);
  DrawCaption(dialog, button);
}

void FocusRing(const DialogItem& item, int16_t colour) {
  FrameRect(int16_t(item.left - 1), int16_t(item.top - 1), int16_t(item.right + 1),
            int16_t(item.bottom + 1), colour);
}

void DrawCross(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour) {
  // The strokes stay one pixel inside the frame, so erasing them leaves the frame whole: a box
  // from 10 to 24 gets strokes from 11 to 23.
  DrawLine(int16_t(left + 1), int16_t(top + 1), int16_t(right - 1), int16_t(bottom - 1), colour);
  DrawLine(int16_t(left + 1), int16_t(bottom - 1), int16_t(right - 1), int16_t(top + 1), colour);
}
