/*
 * Drives whole dialogs with scripted mouse and keyboard input and checks how they end. The script
 * needs screen positions, so a test first draws the sample in a run of its own, builds the clicks
 * from the boxes found there, and then plays them in a second run on a new simulated PC. Both runs
 * must use the same display type and the same list size, or the clicks would miss their targets.
 * The second run is boiled down to an Outcome: the chosen button, the field, check box and list,
 * and whether pointer and screen were restored.
 */
#include "toolkit/dialog_mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/toolkit/dialog_test.h"
#include "toolkit/dialog_chain.h"
#include "toolkit/dialog_draw.h"
#include "toolkit/dialog_list.h"
#include "toolkit/scroll_bar.h"

namespace {

using namespace kernel_main;
using dialog_test::Entries;
using dialog_test::MakePc;
using dialog_test::RunInGraphics;
using dialog_test::SampleDialog;

// Shared by Layout and RunWithMouse, because positions measured on one display are used on the
// other.
constexpr int kDisplayType = 3;

// Adjusts the sample before it is drawn: a list mode, a current entry, other entries.
using Adjust = std::function<void(SampleDialog&)>;

// The sample's boxes as DrawDialog lays them out, from a run of its own, so that a script can
// aim at them.
SampleDialog Layout(const Adjust& setup) {
  // The dialog is only drawn, never run, so no script is needed and the run ends by itself. The
  // mouse is left out as well.
  auto pc = MakePc(kDisplayType);
  SampleDialog s;
  RunInGraphics(pc, false, [&] {
    if (setup) setup(s);
    // Adjustments come before Prepare and drawing, in the same order as in RunWithMouse, so that
    // both runs lay out the same dialog.
    s.Prepare();
    DrawDialog(s.dialog);
  });
  return s;
}

// The starting values are ones a good run does not produce: if the machine stops the run inside
// RunDialog, the visibility stays 99 and screenBack stays false, and ExpectEnded fails.
struct Outcome {
  int status = -1;
  std::string chosen;
  std::string text;
  bool ticked = false;
  std::string current;
  int pointerVisibility = 99;  // the driver's counter after RunDialog
  bool screenBack = false;
};

// Runs the sample with a mouse, driven by `script`; `before` runs just before RunDialog.
Outcome RunWithMouse(const std::string& script, const Adjust& setup,
                     const std::function<void(support::TestPc&)>& before = {}) {
  // The script belongs to the PC from the start and is played while RunDialog waits for input.
  auto pc = MakePc(kDisplayType, script);
  SampleDialog s;
  Outcome o;
  o.status = RunInGraphics(pc, true, [&] {
    ShowMouse();
    if (setup) setup(s);
    s.Prepare();
    // Paints the whole screen in one colour, so that anything the dialog leaves behind can be
    // found by counting.
    FillRect(0, 0, MaxX(), MaxY(), BackdropColour);
    // Runs as late as possible, so that keys pushed here are all waiting when the dialog first
    // looks.
    if (before) before(pc);
    RunDialog(s.dialog);
    o.pointerVisibility = pc.machine->mouse.visibility();
    // MaxX and MaxY are the last valid coordinates, hence the + 1 for the number of pixels. One
    // pixel of another colour is enough to fail.
    o.screenBack =
        pc.Count(0, 0, MaxX(), MaxY(), uint8_t(BackdropColour)) == (MaxX() + 1) * (MaxY() + 1);
  });
  // Two chosen buttons would give "OKCancel", which no row expects.
  if (s.ok.chosen) o.chosen += "OK";
  if (s.cancel.chosen) o.chosen += "Cancel";
  if (s.help.chosen) o.chosen += "Help";
  o.text = s.field.text;
  o.ticked = s.check.ticked;
  o.current = s.list.current->text;
  return o;
}

std::string At(int x, int y) {
  return std::to_string(x) + " " + std::to_string(y);
}
// Uses the box filled in by drawing, so the item must come from Layout.
std::string Centre(const DialogItem& i) {
  return At((i.left + i.right) / 2, (i.top + i.bottom) / 2);
}
std::string Click(const std::string& at) {
  return "click left " + at + "\n";
}
// Leaves the button down. The script has to go on with moves and a Release.
std::string Press(const std::string& at) {
  return "move " + at + "\npress left\n";
}
std::string MoveTo(const std::string& at) {
  return "move " + at + "\n";
}
std::string Release() {
  return "release left\n";
}
std::string Key(const std::string& name) {
  return "key " + name + "\n";
}

// The middle of row r of the list's rows area.
std::string Row(const SampleDialog& s, int r) {
  // Rows are ch + 2 lines apart and start one below the top edge. With a character height of 8,
  // the middle of row 3 is at top + 20 + 1 + 4 = top + 25.
  const int ch = s.dialog.charHeight;
  return At(s.list.left + 10, s.list.top + (ch + 2) * (r - 1) + 1 + ch / 2);
}
// Somewhere in the dialog that is no item.
std::string Blank(const SampleDialog& s) {
  // Five pixels in from the lower left corner of the dialog, where the sample has no item.
  return At(s.dialog.left + 5, s.dialog.bottom - 5);
}

// Status 0 means that the dialog closed by itself and the script did not run out first.
void ExpectEnded(const Outcome& o) {
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.pointerVisibility, 0) << "the pointer is shown again, hides and shows balanced";
  EXPECT_TRUE(o.screenBack);
}

// A button or check box acts on the release, and only if the pointer is then on it. Rows that
// expect nothing from a step end with a click on a button, which closes the dialog and shows that
// it was still open. Escape while editing cancels but does not bring back the old text: "xyz"
// stays in the field.
TEST(MouseLoop, ButtonsCheckBoxAndTextField) {
  const SampleDialog s = Layout({});
  const struct {
    std::string name, script, chosen, text;
    bool ticked;
  } rows[] = {
      {"click OK", Click(Centre(s.ok)), "OK", "Apple", true},
      {"click Cancel", Click(Centre(s.cancel)), "Cancel", "Apple", true},
      {"click Help", Click(Centre(s.help)), "Help", "Apple", true},
      {"press dragged off OK is abandoned",
       Press(Centre(s.ok)) + MoveTo(Blank(s)) + Release() + Click(Centre(s.cancel)), "Cancel",
       "Apple", true},
      {"dragged back onto OK is a new press",
       Press(Centre(s.ok)) + MoveTo(Blank(s)) + MoveTo(Centre(s.ok)) + Release(), "OK", "Apple",
       true},
      {"dragged from OK onto Cancel presses Cancel",
       Press(Centre(s.ok)) + MoveTo(Centre(s.cancel)) + Release(), "Cancel", "Apple", true},
      {"click toggles the check box", Click(Centre(s.check)) + Click(Centre(s.ok)), "OK", "Apple",
       false},
      {"press on the check box released outside",
       Press(Centre(s.check)) + MoveTo(Blank(s)) + Release() + Click(Centre(s.ok)), "OK", "Apple",
       true},
      {"press outside every item is ignored", Click(Blank(s)) + Click(Centre(s.ok)), "OK", "Apple",
       true},
      {"Enter and Escape at once", Key("Enter"), "OK", "Apple", true},
      {"Escape alone", Key("Esc"), "Cancel", "Apple", true},
      {"Space and Tab do nothing outside a field",
       Key("Space") + Key("Tab") + Key("Down") + Click(Centre(s.cancel)), "Cancel", "Apple", true},
      // Editing starts only with a release inside the field; the first key replaces the text.
      {"edit and Enter", Click(Centre(s.field)) + "type xyz\n" + Key("Enter"), "OK", "xyz", true},
      {"edit and Escape", Click(Centre(s.field)) + "type xyz\n" + Key("Esc"), "Cancel", "xyz",
       true},
      {"press on the field released outside",
       Press(Centre(s.field)) + MoveTo(Blank(s)) + Release() + "type q\n" + Click(Centre(s.ok)),
       "OK", "Apple", true},
      {"a click on another item ends editing and acts",
       Click(Centre(s.field)) + "type ab\n" + Click(Centre(s.check)) + Click(Centre(s.ok)), "OK",
       "ab", false},
      {"a click on OK while editing chooses it",
       Click(Centre(s.field)) + "type ab\n" + Click(Centre(s.ok)), "OK", "ab", true},
      {"a click on the same field starts again",
       Click(Centre(s.field)) + "type ab\n" + Click(Centre(s.field)) + "type c\n" + Key("Enter"),
       "OK", "c", true},
      {"a press outside every item does not end editing",
       Click(Centre(s.field)) + "type ab\n" + Click(Blank(s)) + "type c\n" + Key("Enter"), "OK",
       "abc", true},
      {"Backspace as the first key edits the text",
       Click(Centre(s.field)) + Key("Backspace") + Key("Backspace") + Key("Enter"), "OK", "App",
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome o = RunWithMouse(row.script, {});
    ExpectEnded(o);
    EXPECT_EQ(o.chosen, row.chosen);
    EXPECT_EQ(o.text, row.text);
    EXPECT_EQ(o.ticked, row.ticked);
  }
}

TEST(MouseLoop, EscapeWithAnotherKeyWaitingDoesNotCancel) {
  const SampleDialog s = Layout({});
  // The script plays its keys one after another. Pushing both here makes sure that x is already
  // waiting behind Escape when the dialog reads it.
  const auto pushKeys = [](support::TestPc& pc) {
    pc.machine->keyboard.Push({27, 1});
    pc.machine->keyboard.Push({'x', 45});
  };
  // Help ends the run, so its being chosen proves that Escape did not close the dialog.
  const Outcome o = RunWithMouse(Click(Centre(s.help)), {}, pushKeys);
  ExpectEnded(o);
  EXPECT_EQ(o.chosen, "Help");
  EXPECT_EQ(o.text, "Apple") << "both keys are thrown away";
}

// In the second row the first Down only leaves the field, and the second one moves the list from
// Apple to banana. Typing in the field does not search the list: after "type q" the current entry
// is still banana. Up from the field also ends at the list, because going backwards passes over
// the buttons.
TEST(MouseLoop, TabAndArrowsPassTheActivationToFieldsAndLists) {
  const SampleDialog s = Layout({});
  const struct {
    std::string name, script, chosen, text, current;
  } rows[] = {
      // Tab in the field goes to the list (check box and buttons are skipped); Down steps it.
      {"Tab to the list", Click(Centre(s.field)) + Key("Tab") + Key("Down") + Key("Enter"), "OK",
       "banana", "banana"},
      {"Down to the list", Click(Centre(s.field)) + Key("Down") + Key("Down") + Key("Enter"), "OK",
       "banana", "banana"},
      // Tab in the list comes round to the field, whose first key replaces its text again.
      {"Tab round to the field", Click(Row(s, 2)) + Key("Tab") + "type q\n" + Key("Enter"), "OK",
       "q", "banana"},
      {"Shift+Tab from the list", Click(Row(s, 2)) + Key("BackTab") + "type q\n" + Key("Enter"),
       "OK", "q", "banana"},
      {"Up from the field", Click(Centre(s.field)) + Key("Up") + Key("Down") + Key("Esc"), "Cancel",
       "banana", "banana"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome o = RunWithMouse(row.script, {});
    ExpectEnded(o);
    EXPECT_EQ(o.chosen, row.chosen);
    EXPECT_EQ(o.text, row.text);
    EXPECT_EQ(o.current, row.current);
  }
}

// Where the list's thumb lies for `first`, from the scroll bar's own reckoning.
struct Thumb {
  int x, top, bottom;
};
// `first` is the number of the entry in the window's top row, counted from 1.
Thumb ThumbOf(const SampleDialog& s, int first) {
  const int16_t ch = s.dialog.charHeight, count = EntryCount(s.list);
  // The trough lies between the two arrow boxes, each one character height tall.
  const int16_t y1 = int16_t(s.list.top + ch + 1), y2 = int16_t(s.list.bottom - ch - 1);
  const int16_t len = ScrollThumbLength(y1, y2, s.list.rows, count);
  // The last possible window start is count - rows + 1: with seven entries and four rows, entry 4.
  const int16_t pos = ScrollThumbPlace(y1, y2, int16_t(first), s.list.rows,
                                       int16_t(count - s.list.rows + 1), count);
  // The thumb includes both end lines, hence the - 1: starting at 50 with a length of 10, it ends
  // at 59.
  return {s.list.right - ch / 2, y1 + pos, y1 + pos + len - 1};
}

// The default mode fills the field on each move, so text and current agree there. In Browse the
// field still holds its own "Quince". In the mode 1 row that ends with Cancel the field reads
// Elder, since Space copies at once and Cancel does not undo it.
TEST(ListMouseLoop, RowsArrowsThumbAndModes) {
  const Adjust browse = [](SampleDialog& d) { d.list.mode = ListMode::Browse; };
  const Adjust pick = [](SampleDialog& d) { d.list.mode = ListMode::Pick; };
  // With entry 4 as the current one the window starts there, so its last row shows entry 7, Fig.
  const Adjust atCherry = [](SampleDialog& d) { d.list.current = d.entries.at(4); };
  const SampleDialog s = Layout({});
  const int16_t ch = s.dialog.charHeight;
  const std::string upArrow = At(s.list.right - ch / 2, s.list.top + ch / 2);
  const std::string downArrow = At(s.list.right - ch / 2, s.list.bottom - ch / 2);
  const Thumb thumb = ThumbOf(s, 1);
  // Three pixels inside the thumb's upper end, so that the press takes hold of the thumb. The row
  // that drags it moves 200 pixels further down than the thumb's top, past the end of the trough,
  // and the thumb stops at its lowest place. The window then starts at entry 4 and the bar stays
  // in row 1, which gives Cherry.
  const std::string onThumb = At(thumb.x, thumb.top + 3);
  const std::string belowThumb = At(thumb.x, thumb.bottom + 3);
  // The lowest line of the list's box, which is expected to count as part of the last row and not
  // as a row below it.
  const std::string bottomEdge = At(s.list.left + 10, s.list.bottom);
  const struct {
    std::string name;
    Adjust setup;
    std::string script, chosen, text, current;
  } rows[] = {
      {"click on a row", {}, Click(Row(s, 3)) + Click(Centre(s.ok)), "OK", "Berry", "Berry"},
      {"keys in the activated list",
       {},
       Click(Row(s, 1)) + Key("Down") + Key("Down") + Key("PgDn") + Key("Up") + Key("Enter"),
       "OK",
       "Elder",
       "Elder"},
      {"first-letter search by mouse",
       {},
       Click(Row(s, 1)) + "type bbc\n" + Key("Enter"),
       "OK",
       "Cherry",
       "Cherry"},
      {"a press on another item leaves the list",
       {},
       Click(Row(s, 2)) + Click(Centre(s.check)) + Click(Centre(s.ok)),
       "OK",
       "banana",
       "banana"},
      {"holding the down arrow runs to the end",
       {},
       Click(downArrow) + Click(Centre(s.ok)),
       "OK",
       "Fig",
       "Fig"},
      {"and the up arrow back to the start",
       {},
       Click(downArrow) + Click(upArrow) + Click(Centre(s.ok)),
       "OK",
       "Apple",
       "Apple"},
      {"a press on the trough beside the thumb does nothing",
       {},
       Click(belowThumb) + Click(Centre(s.ok)),
       "OK",
       "Apple",
       "Apple"},
      {"dragging the thumb to the bottom",
       {},
       Press(onThumb) + MoveTo(At(thumb.x, thumb.top + 200)) + Release() + Click(Centre(s.ok)),
       "OK",
       "Cherry",
       "Cherry"},
      {"a click on the bottom edge takes the last row", atCherry,
       Click(bottomEdge) + Click(Centre(s.ok)), "OK", "Fig", "Fig"},
      // Mode 2: rows ignore clicks, arrows and thumb still move; the field keeps its text.
      {"mode 2 ignores clicks on rows", browse, Click(Row(s, 3)) + Click(Centre(s.ok)), "OK",
       "Quince", "Apple"},
      {"mode 2 arrows still step", browse, Click(downArrow) + Click(Centre(s.ok)), "OK", "Quince",
       "Fig"},
      {"mode 2 thumb still drags", browse,
       Press(onThumb) + MoveTo(At(thumb.x, thumb.top + 200)) + Release() + Click(Centre(s.ok)),
       "OK", "Quince", "Cherry"},
      {"mode 2 Space and Enter copy nothing", browse,
       Click(downArrow) + Key("Space") + Key("Enter"), "OK", "Quince", "Fig"},
      {"mode 1 Space copies the entry", pick,
       Click(downArrow) + Key("Up") + Key("Space") + Click(Centre(s.cancel)), "Cancel", "Elder",
       "Elder"},
      {"mode 1 Enter copies the entry", pick, Click(downArrow) + Key("Enter"), "OK", "Fig", "Fig"},
      {"mode 1 click copies the entry", pick, Click(Row(s, 2)) + Click(Centre(s.ok)), "OK",
       "banana", "banana"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome o = RunWithMouse(row.script, row.setup);
    ExpectEnded(o);
    EXPECT_EQ(o.chosen, row.chosen);
    EXPECT_EQ(o.text, row.text);
    EXPECT_EQ(o.current, row.current);
  }
}

// Three entries leave row 4 of the box empty. The list starts at "Two", so "Three" can only come
// from the click on row 3, and the last click on row 4 must not change it.
TEST(ListMouseLoop, ClickBelowTheLastEntryOfAShortListIsVoid) {
  const Adjust shortList = [](SampleDialog& d) {
    // Static, because the list keeps pointers to these entries after the lambda has returned, and
    // both Layout and RunWithMouse call it.
    static Entries three({"One", "Two", "Three"});
    d.list.entries = three.first();
    d.list.current = three.at(2);
  };
  const SampleDialog s = Layout(shortList);
  const Outcome o = RunWithMouse(
      Click(Row(s, 4)) + Click(Row(s, 3)) + Click(Row(s, 4)) + Click(Centre(s.ok)), shortList);
  ExpectEnded(o);
  EXPECT_EQ(o.current, "Three");
  EXPECT_EQ(o.text, "Three");
}

// Only a double click chooses OK here. The other rows need the click on Cancel to finish, so a
// pair wrongly taken for a double click would end with OK before reaching it. The first click has
// already made row 2 current, which is why banana is expected throughout.
TEST(ClickListRow, DoubleClickAtTheSamePixelChoosesTheDefaultButton) {
  const SampleDialog s = Layout({});
  const int16_t ch = s.dialog.charHeight;
  // Row 2 starts at ch + 2 + 1 below the top edge, so y is a few lines inside it and y + 1 still
  // hits the same row. Only the change of pixel tells the two clicks apart, not a change of row.
  const int x = s.list.left + 10, y = s.list.top + (ch + 2) + 5;  // row 2
  const struct {
    std::string name, script, chosen;
  } rows[] = {
      {"same pixel", Click(At(x, y)) + Click(At(x, y)), "OK"},
      {"one pixel lower", Click(At(x, y)) + Click(At(x, y + 1)) + Click(Centre(s.cancel)),
       "Cancel"},
      {"one pixel right", Click(At(x, y)) + Click(At(x + 1, y)) + Click(Centre(s.cancel)),
       "Cancel"},
      // Moved while the second press is held: released one pixel away, not a double click.
      {"second press dragged by one pixel",
       Click(At(x, y)) + Press(At(x, y)) + MoveTo(At(x, y + 1)) + Release() +
           Click(Centre(s.cancel)),
       "Cancel"},
      // The second click after the five pauses of 50 ms is a click of its own.
      {"too late", Click(At(x, y)) + "wait 300\n" + Click(At(x, y)) + Click(Centre(s.cancel)),
       "Cancel"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome o = RunWithMouse(row.script, {});
    ExpectEnded(o);
    EXPECT_EQ(o.chosen, row.chosen);
    EXPECT_EQ(o.current, "banana");
  }
}

}  // namespace
