/*
 * Exercises the toolkit's keyboard handling at three levels: one key turned into an action, the
 * field and list routines called directly, and whole dialogs run until they close. The table tests
 * build a new simulated PC for each row, so no key, pixel or item state carries over from one row
 * to the next. Whole dialogs read their keys from a script handed to the PC when it is made, while
 * the direct tests put keys into its keyboard buffer or pass actions straight to the list routine.
 * The direct field and list tests draw first, because the checks use the boxes that drawing lays
 * out.
 */
#include "toolkit/dialog_keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/pc_keys.h"
#include "tests/toolkit/dialog_test.h"
#include "toolkit/dialog_chain.h"
#include "toolkit/dialog_draw.h"
#include "toolkit/dialog_edit.h"
#include "toolkit/dialog_list.h"

namespace {

using namespace kernel_main;
using dialog_test::Entries;
using dialog_test::MakePc;
using dialog_test::RunInGraphics;
using dialog_test::SampleDialog;
using dialog_test::ShowsText;

// The script of `keys`, one key name per blank-separated word.
std::string KeyScript(const std::string& keys) {
  // "Tab Enter" becomes two script lines, key Tab and key Enter.
  std::string script, word;
  // The index runs one step past the last character, so that the end of the string closes the last
  // word just as a blank does. With < in place of <= the final key would be lost.
  for (std::size_t i = 0; i <= keys.size(); ++i) {
    if (i == keys.size() || keys[i] == ' ') {
      // Two blanks in a row, or an empty string, leave an empty word here, which adds no line.
      if (!word.empty()) script += "key " + word + "\n";
      word.clear();
    } else {
      word += keys[i];
    }
  }
  return script;
}

// Splits like KeyScript, but puts the keys into the keyboard buffer at once instead of letting the
// machine play them. Each name has to be one that KeyFromName knows, since its result is
// dereferenced directly.
void PushKeys(support::TestPc& pc, const std::string& keys) {
  std::string word;
  for (std::size_t i = 0; i <= keys.size(); ++i) {
    if (i == keys.size() || keys[i] == ' ') {
      if (!word.empty()) pc.machine->keyboard.Push(*pc::KeyFromName(word));
      word.clear();
    } else {
      word += keys[i];
    }
  }
}

// The names are strung together, so a dialog that marked two buttons would give "OKCancel" and
// match no row. An empty result means that no button was chosen.
std::string Chosen(const SampleDialog& s) {
  std::string names;
  if (s.ok.chosen) names += "OK";
  if (s.cancel.chosen) names += "Cancel";
  if (s.help.chosen) names += "Help";
  return names;
}

// Action and character are separate results, and a key can have both: Ctrl+R pages up and still
// reports character 18, while PgUp gives the same action with character 0. A plain letter has
// ActNone and only its character.
TEST(ReadAction, TranslatesEveryKeyOfTheTable) {
  const struct {
    const char* key;
    DialogAction action;
    char character;
  } rows[] = {
      {"Esc", ActCancel, 27},     {"Up", ActUp, 0},          {"Down", ActDown, 0},
      {"BackTab", ActBackTab, 0}, {"PgUp", ActPageUp, 0},    {"PgDn", ActPageDown, 0},
      {"Home", ActNone, 0},       {"Left", ActNone, 0},      {"Tab", ActTab, 9},
      {"Enter", ActAccept, 13},   {"Space", ActPress, 32},   {"Ctrl+R", ActPageUp, 18},
      {"Ctrl+C", ActPageDown, 3}, {"Ctrl+X", ActDown, 24},   {"Ctrl+E", ActUp, 5},
      {"b", ActNone, 'b'},        {"Backspace", ActNone, 8}, {"Ctrl+A", ActNone, 1},
  };
  for (const auto& row : rows) {
    auto pc = MakePc(3);
    DialogAction action = ActNone;
    // No row expects 'x', so a call that leaves the character unwritten fails, also for the keys
    // whose character is 0.
    char character = 'x';
    bool drained = false;
    pc.machine->Run([&] {
      PushKeys(pc, row.key);
      action = ReadAction(character);
      // Asked right after a single ReadAction call. A second half still in the buffer would be
      // taken for the next key.
      drained = !dos::KeyPressed();
    });
    EXPECT_EQ(action, row.action) << row.key;
    EXPECT_EQ(character, row.character) << row.key;
    EXPECT_TRUE(drained) << row.key << ": both halves of an extended key are read";
  }
}

// The text column reads "Apple" even where the list is never touched, because in mode 0 the
// current entry is already in the field once the dialog has opened. PgDn moves by the four rows of
// the list: from Apple, entry 1, to Damson, entry 5. A second one stops at the last entry, Fig.
TEST(KeyboardLoop, FocusOrderKeysAndResults) {
  const struct {
    const char* keys;
    std::string chosen;
    std::string text;  // the field's text afterwards
    bool ticked;
    std::string current;  // the list's current entry afterwards
  } rows[] = {
      // The focus starts on the field and walks the chain: check box, list, OK, Cancel, Help.
      {"Tab Tab Tab Space", "OK", "Apple", true, "Apple"},
      {"Tab Tab Tab Tab Space", "Cancel", "Apple", true, "Apple"},
      {"Tab Tab Tab Tab Tab Space", "Help", "Apple", true, "Apple"},
      // Tab on the last item wraps to the first; Shift+Tab or Up on the first goes to the last.
      {"Tab Tab Tab Tab Tab Tab x Enter", "OK", "x", true, "Apple"},
      {"BackTab Space", "Help", "Apple", true, "Apple"},
      {"Up Space", "Help", "Apple", true, "Apple"},
      {"Down Space Up x Enter", "OK", "x", false, "Apple"},
      {"Tab Tab Up Space", "", "Apple", true, "Apple"},  // Up at the first entry keeps the list
      // Space toggles the check box; Enter anywhere chooses the default button.
      {"Tab Space Enter", "OK", "Apple", false, "Apple"},
      {"Tab Tab Tab Tab Enter", "OK", "Apple", true, "Apple"},
      {"Esc", "Cancel", "Apple", true, "Apple"},
      {"Tab Esc", "Cancel", "Apple", true, "Apple"},
      // The first printable key replaces the text, later keys add to it; Space types a space.
      {"7 Enter", "OK", "7", true, "Apple"},
      {"Space Enter", "OK", " ", true, "Apple"},
      {"a b Backspace c Enter", "OK", "ac", true, "Apple"},
      {"Backspace Enter", "OK", "Appl", true, "Apple"},
      {"Left Left Enter", "OK", "App", true, "Apple"},
      {"Home z Enter", "OK", "z", true, "Apple"},
      // Keys a field ignores still use up the first key: x is then added.
      {"Right PgDn Ctrl+A x Enter", "OK", "Applex", true, "Apple"},
      // In the list (mode 0) every move fills the linked field; Enter accepts from the list.
      {"Tab Tab Down Down Enter", "OK", "Berry", true, "Berry"},
      {"Tab Tab Ctrl+X Ctrl+X Ctrl+E Enter", "OK", "banana", true, "banana"},
      {"Tab Tab PgDn Enter", "OK", "Damson", true, "Damson"},
      {"Tab Tab PgDn PgDn PgDn Down Tab Space", "OK", "Fig", true, "Fig"},
      {"Tab Tab PgUp Up Tab Space", "OK", "Apple", true, "Apple"},
      {"Tab Tab Down Space Tab Space", "OK", "banana", true, "banana"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.keys);
    auto pc = MakePc(3, KeyScript(row.keys));
    SampleDialog s;
    // The sample lives outside the lambda so that its items can be read even when RunDialog never
    // returns. That happens for "Tab Tab Up Space": no button is chosen, the script runs out and
    // the status is 3.
    const int status = RunInGraphics(pc, false, [&] {
      s.Prepare();
      RunDialog(s.dialog);
    });
    // A dialog still open when the keys run out is ended by the machine.
    EXPECT_EQ(status, row.chosen.empty() ? 3 : 0);
    EXPECT_EQ(Chosen(s), row.chosen);
    EXPECT_EQ(s.field.text, row.text);
    EXPECT_EQ(s.check.ticked, row.ticked);
    EXPECT_EQ(s.list.current->text, row.current);
  }
}

// The only button has the default role and none has the cancel role, so both Escapes have nothing
// to choose. Being the only item, the button has the focus, and Space presses it.
TEST(KeyboardLoop, EscapeDoesNothingWithoutACancelButton) {
  auto pc = MakePc(3, KeyScript("Esc Esc Space"));
  DialogItem ok;
  ok.kind = ItemKind::Button;
  ok.caption = "Continue";
  ok.role = kDefaultRole;
  // A value that neither outcome below assigns: if the machine stopped the run inside RunDialog,
  // 99 would remain and the check would fail.
  std::size_t keysLeft = 99;
  RunInGraphics(pc, false, [&] {
    Dialog d;
    // The screen and character sizes are asked for inside the run, when graphics mode is on.
    d.right = MaxX();
    d.bottom = MaxY();
    d.charWidth = CharWidth();
    d.charHeight = CharHeight();
    ok.x = 100;
    ok.y = 100;
    d.items = &ok;
    RunDialog(d);
    // Finished tells whether the script was played to its end. Had an Escape closed the dialog,
    // Space would still be waiting.
    keysLeft = pc.frontend->Finished() ? 0 : 1;
  });
  EXPECT_TRUE(ok.chosen);
  EXPECT_EQ(keysLeft, 0u) << "the dialog stayed open until Space";
}

// A dialog of one text field over the whole screen, drawn.
struct FieldDialog {
  DialogItem field;
  Dialog dialog;
  // Call this inside a graphics run, and leave the object where it is afterwards: dialog.items
  // points at the field member of this very object.
  void Draw(const std::string& text, int16_t shownWidth, int16_t maxLength) {
    field.kind = ItemKind::TextField;
    field.x = 20;
    field.y = 20;
    field.text = text;
    field.shownWidth = shownWidth;
    field.maxLength = maxLength;
    dialog.right = MaxX();
    dialog.bottom = MaxY();
    dialog.charWidth = CharWidth();
    dialog.charHeight = CharHeight();
    dialog.items = &field;
    DrawDialog(dialog);
  }
};

// First row: 1 replaces the initial "9", 2 and 3 are added, and 4 is dropped because maxLength is
// 3. The text is "123", of which the box shows the last two characters, "23". Home empties the
// field, and Esc returns ActCancel with the text as it stood.
TEST(EditField, KeepsToMaxLengthAndShowsTheEnd) {
  const struct {
    const char* keys;
    const char* initial;
    int16_t shownWidth, maxLength;
    std::string text, shown;
    DialogAction action;
  } rows[] = {
      {"1 2 3 4 Enter", "9", 2, 3, "123", "23", ActAccept},
      {"1 2 3 Backspace Tab", "", 2, 3, "12", "12", ActTab},
      {"Backspace Up", "", 2, 3, "", "", ActUp},
      {"Backspace BackTab", "abcdef", 3, 10, "abcde", "cde", ActBackTab},
      {"x Home Down", "abcdef", 3, 10, "", "", ActDown},
      {"Esc", "abcdef", 3, 10, "abcdef", "def", ActCancel},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.keys);
    auto pc = MakePc(3);
    RunInGraphics(pc, false, [&] {
      FieldDialog f;
      f.Draw(row.initial, row.shownWidth, row.maxLength);
      // The keys wait in the buffer before EditField starts, so the last of each row has to be one
      // that ends editing. Otherwise EditField would still want a key when none is left.
      PushKeys(pc, row.keys);
      EXPECT_EQ(EditField(f.dialog, f.field), row.action);
      EXPECT_EQ(f.field.text, row.text);
      const DialogItem& b = f.field;
      EXPECT_TRUE(ShowsText(pc, int16_t(b.left + 4), int16_t(b.top + 2), row.shown));
      // Nothing else in the box: the cursor is gone and no old character is left.
      const int ink =
          pc.Count(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1, uint8_t(TextColour));
      // An empty text has no area to count in, so no text-coloured pixel may be left in the box at
      // all.
      int expected = 0;
      if (!row.shown.empty()) {
        const int16_t x = int16_t(b.left + 4), y = int16_t(b.top + 2);
        // Counts the text colour within the shown characters only. If the whole box holds the same
        // number, no ink lies outside them.
        expected = pc.Count(x, y, x + TextWidth(2, row.shown) - 1, y + CharHeight() - 1,
                            uint8_t(TextColour));
      }
      EXPECT_EQ(ink, expected);
      // Text and window colour together must fill the inside of the box. The edges are left out: a
      // box from 20 to 60 has 60 - 20 - 1 = 39 inner columns.
      EXPECT_EQ(
          pc.Count(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1, uint8_t(WindowColour)) + ink,
          (b.right - b.left - 1) * (b.bottom - b.top - 1));
    });
  }
}

// A list of `texts` in `mode` over the whole screen, with a linked field, drawn.
struct ListDialog {
  // The list's entries and current pointers come from this member, so it has to live as long as
  // the list is in use.
  Entries entries;
  DialogItem field, list;
  Dialog dialog;
  explicit ListDialog(const std::vector<std::string>& texts) : entries(texts) {}
  // `current` counts from 1. As in FieldDialog, the pointers set here lead to members of this
  // object, so it must not be moved or copied afterwards.
  void Draw(ListMode mode, int16_t rows, int current = 1) {
    field.kind = ItemKind::TextField;
    field.x = 300;
    field.y = 20;
    // No entry in the mode tests has this text, so a field that still says "Caller" proves that
    // the list copied nothing.
    field.text = "Caller";
    field.shownWidth = 10;
    field.maxLength = 10;
    field.next = &list;
    list.kind = ItemKind::ListBox;
    list.x = 40;
    list.y = 30;
    list.rows = rows;
    list.mode = mode;
    list.entries = entries.first();
    list.current = entries.at(current);
    list.linkedField = &field;
    dialog.right = MaxX();
    dialog.bottom = MaxY();
    dialog.charWidth = CharWidth();
    dialog.charHeight = CharHeight();
    dialog.items = &field;
    DrawDialog(dialog);
  }
  // Whether the rows show the entries from `first` on, as many as fit.
  bool ShowsWindowFrom(const support::TestPc& pc, int first) const {
    const int16_t ch = dialog.charHeight;
    // `first` and r both count from 1 and the vector from 0, hence first + r - 2: with first 4,
    // row 1 shows element 3. The second condition stops at the last entry when the list is shorter
    // than its box.
    for (int r = 1; r <= list.rows && first + r - 1 <= int(entries.list.size()); ++r) {
      const int16_t y = int16_t(list.top + (ch + 2) * (r - 1) + 2);
      if (r == list.cursorRow && list.solidBar) continue;  // inverted by the bar
      if (!ShowsText(pc, int16_t(list.left + dialog.charWidth / 2), y,
                     entries.list[std::size_t(first + r - 2)].text))
        return false;
    }
    return true;
  }
};

// Each letter starts from where the one before it stopped, and case does not matter. "bBb" goes
// from Apple to banana, to Berry, then past Cherry and Apple round to banana. A letter without a
// match leaves the current entry alone, and "a" on the only entry with A comes back to it.
TEST(ListKeys, FirstLetterSearchGoesRoundFromTheEntryAfterTheCurrentOne) {
  const struct {
    std::string letters;
    std::string current;
  } rows[] = {
      {"b", "banana"}, {"bB", "Berry"}, {"bBb", "banana"}, {"c", "Cherry"},
      {"a", "Apple"},  {"z", "Apple"},  {"cA", "Apple"},   {"!", "Apple"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.letters);
    auto pc = MakePc(3);
    RunInGraphics(pc, false, [&] {
      ListDialog l({"Apple", "banana", "Berry", "Cherry"});
      l.Draw(ListMode::Follow, 3);
      bool done = false;
      for (char c : row.letters) EXPECT_EQ(ListKeys(l.dialog, l.list, ActNone, c, done), ActNone);
      EXPECT_EQ(l.list.current->text, row.current);
      EXPECT_EQ(l.field.text, row.current);
      EXPECT_FALSE(done);
    });
  }
}

// Follow copies on every move. Pick moves with Down without copying, but copies on a press, a
// letter search or Accept, the last without making the bar solid. In Browse only the press copies.
TEST(ListKeys, ThreeModesMarkAndCopyAsTheirRulesSay) {
  const struct {
    ListMode mode;
    DialogAction action;
    char character;
    bool solid;
    std::string field;
    std::string current;
  } rows[] = {
      {ListMode::Follow, ActDown, 0, true, "banana", "banana"},
      {ListMode::Pick, ActDown, 0, false, "Caller", "banana"},
      {ListMode::Browse, ActDown, 0, false, "Caller", "banana"},
      {ListMode::Follow, ActPress, 0, true, "Apple", "Apple"},
      {ListMode::Pick, ActPress, 0, true, "Apple", "Apple"},
      {ListMode::Browse, ActPress, 0, true, "Apple", "Apple"},
      {ListMode::Follow, ActNone, 'c', true, "Cherry", "Cherry"},
      {ListMode::Pick, ActNone, 'c', true, "Cherry", "Cherry"},
      {ListMode::Browse, ActNone, 'c', false, "Caller", "Cherry"},
      {ListMode::Follow, ActAccept, 0, true, "Apple", "Apple"},
      {ListMode::Pick, ActAccept, 0, false, "Apple", "Apple"},
      {ListMode::Browse, ActAccept, 0, false, "Caller", "Apple"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(int(row.mode)) + " action " + std::to_string(row.action));
    auto pc = MakePc(3);
    RunInGraphics(pc, false, [&] {
      ListDialog l({"Apple", "banana", "Berry", "Cherry"});
      l.Draw(row.mode, 3);
      bool done = false;
      ListKeys(l.dialog, l.list, row.action, row.character, done);
      EXPECT_EQ(l.list.solidBar, row.solid);
      EXPECT_EQ(l.field.text, row.field);
      EXPECT_EQ(l.list.current->text, row.current);
      // Even ActAccept leaves `done` false here, since this dialog has no button that could be
      // chosen.
      EXPECT_FALSE(done) << "no default button";
    });
  }
}

TEST(ListKeys, Mode1DownUnderlinesAndSpaceMakesTheBarSolid) {
  auto pc = MakePc(3);
  RunInGraphics(pc, false, [&] {
    ListDialog l({"Apple", "banana", "Berry", "Cherry"});
    l.Draw(ListMode::Pick, 3);
    bool done = false;
    const DialogItem& b = l.list;
    // Stops short of the scroll bar at the right edge, so that its pixels are not counted as part
    // of a row.
    const int16_t ch = l.dialog.charHeight, right = int16_t(b.right - ch - 1);
    const auto rowInk = [&](int r) {  // inverted pixels on the row's top line and its last line
      // A row takes ch + 2 lines, starting one below the box's top edge. With a character height
      // of 8, row 2 runs from top + 11 to top + 20.
      const int top = b.top + (ch + 2) * (r - 1) + 1, last = b.top + (ch + 2) * r;
      return std::pair{
          pc.Count(b.left + 1, top, right, top, uint8_t(WindowColour ^ HighlightColour)),
          pc.Count(b.left + 1, last, right, last, uint8_t(WindowColour ^ HighlightColour))};
    };
    const int width = right - b.left;
    ListKeys(l.dialog, l.list, ActDown, 0, done);
    EXPECT_EQ(l.list.cursorRow, 2);
    // The mark on the old row has to be gone completely, its underline included.
    EXPECT_EQ(rowInk(1), std::pair(0, 0));
    EXPECT_EQ(rowInk(2), std::pair(0, width / 2));  // dotted: every other pixel
    EXPECT_EQ(l.field.text, "Caller");
    ListKeys(l.dialog, l.list, ActPress, 32, done);
    // Space turns the dotted line into a full bar: the first and last line of the row are now
    // inverted over their whole width.
    EXPECT_EQ(rowInk(2), std::pair(width, width));
    EXPECT_EQ(l.field.text, "banana");
    EXPECT_TRUE(ShowsText(pc, int16_t(l.field.left + 4), int16_t(l.field.top + 2), "banana"));
  });
}

// In every row current = top + cursorRow - 1. With seven entries and four rows the window can
// start at entry 4 at the latest, so PgDn from entry 1 goes to entry 5 but shows it in row 2 of a
// window starting at 4.
TEST(ListKeys, MovesKeepTheWindowAndItsRowsInStep) {
  const struct {
    const char* keys;
    int current, cursorRow, top;
  } rows[] = {
      {"Down Down Down", 4, 4, 1},
      {"Down Down Down Down Down", 6, 4, 3},  // the window scrolls up twice
      {"Down Down Down Down Down Up Up Up Up", 2, 1, 2},
      {"PgDn", 5, 2, 4},
      {"PgDn PgDn", 7, 4, 4},
      {"PgDn PgDn PgDn", 7, 4, 4},
      {"PgDn PgUp", 1, 1, 1},
      {"Down Down Down Down Down PgUp", 2, 1, 2},
      {"PgUp Up", 1, 1, 1},
      {"PgDn PgDn Down", 7, 4, 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.keys);
    auto pc = MakePc(3);
    RunInGraphics(pc, false, [&] {
      ListDialog l(dialog_test::Numbered(7));
      l.Draw(ListMode::Pick, 4);
      PushKeys(pc, row.keys);
      bool done = false;
      // One action per key until the buffer is empty, without RunDialog, so the list's state is
      // the work of ListKeys alone.
      while (dos::KeyPressed()) {
        char c = 0;
        const DialogAction action = ReadAction(c);
        ListKeys(l.dialog, l.list, action, c, done);
      }
      EXPECT_EQ(EntryIndex(l.list, l.list.current), row.current);
      EXPECT_EQ(l.list.cursorRow, row.cursorRow);
      EXPECT_EQ(EntryIndex(l.list, WindowTop(l.list)), row.top);
      EXPECT_TRUE(l.ShowsWindowFrom(pc, row.top));
    });
  }
}

}  // namespace
