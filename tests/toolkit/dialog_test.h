// What the dialog tests share: a machine in graphics with the colours and fonts of its display
// type, and a dialog with an item of every kind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kernel/main_edition.h"
#include "tests/support/test_pc.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/dialog.h"
#include "toolkit/save_stack.h"

namespace dialog_test {

// A headless machine whose program finds the built fonts through its one parameter.
inline support::TestPc MakePc(int displayType, const std::string& script = "") {
  return support::TestPc(displayType, script, pc::gfx::Numbering::Main, {}, {"test", PC_FONT_DIR});
}

// Runs `body` in graphics with colours, fonts and the save stack set up. With `mouse` the mouse
// driver is reset and MousePresent set from it, as the program does at start. Gives the exit
// status, 3 when the machine ended a program that went on waiting after the script.
inline int RunInGraphics(support::TestPc& pc, bool mouse, const std::function<void()>& body) {
  try {
    return pc.machine->Run([&] {
      kernel_main::StartBinding();
      StartSaveStack();
      SetUpColours();
      SetUpFonts();
      kernel_main::EnterGraphics();
      if (mouse) kernel::MousePresent = kernel::MouseReset();
      body();
    });
  } catch (const pc::MachineOff& off) {
    return off.status;
  }
}

// Whether the shown page at (x, y) shows `text` on the window colour exactly as DrawText draws
// it: the text is drawn again on the hidden page and the two compared pixel for pixel.
inline bool ShowsText(const support::TestPc& pc, int16_t x, int16_t y, const std::string& text) {
  using namespace kernel_main;
  const int16_t w = TextWidth(2, text), h = CharHeight();
  SetPages(0, 1);
  FillRect(x, y, int16_t(x + w - 1), int16_t(y + h - 1), WindowColour);
  DrawText(x, y, 2, TextColour, text);
  SetPages(0, 0);
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx)
      if (pc.PagePixel(0, xx, yy) != pc.PagePixel(1, xx, yy)) return false;
  return true;
}

// Entries linked in order; `at` picks the current one (1-based).
struct Entries {
  std::vector<ListEntry> list;
  explicit Entries(const std::vector<std::string>& texts) : list(texts.size()) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      list[i].text = texts[i];
      list[i].next = i + 1 < texts.size() ? &list[i + 1] : nullptr;
    }
  }
  ListEntry* first() { return &list.front(); }
  ListEntry* at(int position) { return &list[std::size_t(position - 1)]; }
};

inline std::vector<std::string> Numbered(int count) {
  std::vector<std::string> texts;
  for (int i = 1; i <= count; ++i) texts.push_back("Entry " + std::to_string(i));
  return texts;
}

// A dialog with a text field, a check box, a list linked to the field, and OK (default),
// Cancel and Help buttons, in that focus order, laid out by the character cell. Records are
// linked in the constructor; fill in fonts and cell with Prepare once graphics are on.
struct SampleDialog {
  Dialog dialog;
  StaticText note;
  DialogItem field, check, list, ok, cancel, help;
  Entries entries{{"Apple", "banana", "Berry", "Cherry", "Damson", "Elder", "Fig"}};

  SampleDialog() {
    dialog.frameStyle = 2;
    dialog.title = "Every kind";
    note.text = "Pick a fruit:";
    dialog.texts = &note;
    field.kind = ItemKind::TextField;
    field.label = "Name";
    field.text = "Quince";
    field.shownWidth = 10;
    field.maxLength = 20;
    check.kind = ItemKind::CheckBox;
    check.label = "Ripe only";
    check.ticked = true;
    list.kind = ItemKind::ListBox;
    list.rows = 4;
    list.mode = ListMode::Follow;
    list.entries = entries.first();
    list.current = entries.first();
    list.linkedField = &field;
    ok.kind = cancel.kind = help.kind = ItemKind::Button;
    ok.caption = "OK";
    ok.role = kDefaultRole;
    cancel.caption = "Cancel";
    cancel.role = kCancelRole;
    help.caption = "Help";
    help.role = 2;
    help.shape = 1;
    dialog.items = &field;
    field.next = &check;
    check.next = &list;
    list.next = &ok;
    ok.next = &cancel;
    cancel.next = &help;
  }

  // Places everything from the dialog's top left corner by the current character cell.
  void Prepare(int16_t left = 40, int16_t top = 30) {
    const int16_t cw = kernel_main::CharWidth(), ch = kernel_main::CharHeight();
    dialog.font = NormalFont;
    dialog.boldFont = BoldFont;
    dialog.charWidth = cw;
    dialog.charHeight = ch;
    dialog.left = left;
    dialog.top = top;
    dialog.right = int16_t(left + 44 * cw);
    dialog.bottom = int16_t(top + 17 * ch);
    note.x = int16_t(left + 22 * cw);
    note.y = int16_t(top + 2 * ch);
    field.x = int16_t(left + 2 * cw);
    field.y = int16_t(top + 2 * ch);
    check.x = int16_t(left + 2 * cw);
    check.y = int16_t(top + 7 * ch);
    list.x = int16_t(left + 22 * cw);
    list.y = int16_t(top + 3 * ch + ch / 2);
    ok.x = int16_t(left + 8 * cw);
    ok.y = int16_t(top + 14 * ch);
    cancel.x = int16_t(left + 22 * cw);
    cancel.y = int16_t(top + 14 * ch);
    help.x = int16_t(left + 36 * cw);
    help.y = int16_t(top + 14 * ch);
  }
};

}  // namespace dialog_test
