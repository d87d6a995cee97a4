/*
 * Tests the message, wait, input and about boxes by running them on a simulated PC under a script
 * of keys and mouse actions. RunInGraphics sets up the save stack, colours, fonts and graphics,
 * and its body shows a box that stays until the script ends it. A snapshot command catches the box
 * while it is open, and the picture is read back after the run. Dialogs and items live outside the
 * body so that their final fields can be checked then. Tests of the screen beneath draw stripes
 * first and compare the shown page before and after.
 */
#include "toolkit/standard_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/main_edition.h"
#include "tests/support/e2e.h"
#include "tests/support/test_pc.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/save_stack.h"

namespace {

using namespace kernel_main;

support::TestPc MakePc(int displayType, const std::string& script = "") {
  return support::TestPc(displayType, script, pc::gfx::Numbering::Main, {}, {"test", PC_FONT_DIR});
}

// Runs `body` in graphics with colours, fonts and the save stack set up, as the program has
// them when it shows a dialog. With `mouse` the mouse driver is reset and MousePresent set.
int RunInGraphics(support::TestPc& pc, bool mouse, const std::function<void()>& body) {
  return pc.machine->Run([&] {
    StartBinding();
    StartSaveStack();
    SetUpColours();
    SetUpFonts();
    EnterGraphics();
    // MouseReset is called only if `mouse` is true, so a keyboard case leaves the driver alone and
    // has MousePresent false; the boxes react to keys differently in the two cases.
    MousePresent = mouse && MouseReset();
    body();
  });
}

// The same path goes into the script's snapshot command and later into ReadPicture, so each case
// that takes a picture needs a name of its own, or it would overwrite another's.
std::string Shot(const std::string& name) {
  return testing::TempDir() + "standard_dialogs_" + name + ".png";
}

bool Inside(const DialogItem& item, const Dialog& d) {
  return item.left >= d.left && item.right <= d.right && item.top >= d.top &&
         item.bottom <= d.bottom;
}

// Vertical stripes of every colour the display has, so that any pixel a dialog leaves changed
// shows.
void DrawStripes() {
  for (int16_t x = 0; x <= MaxX(); ++x) DrawVLine(x, 0, MaxY(), int16_t(x % 16));
}

// The pixels come row by row, so a test finds (x, y) at y * width + x. The result is a copy, which
// later drawing doesn't change.
std::vector<uint8_t> ShownPage(const support::TestPc& pc) {
  return pc.machine->gfx->ShownPixels();
}

// The message marks as the table of set pixels describes them.
const std::vector<std::string> kTallMark = {
    "..............................", "..........######..............",
    "..........######..............", "..........######..............",
    "..........######..............", "..........######..............",
    "..........######..............", "..........######..............",
    "..........######..............", "..........######..............",
    "..........######..............", "..........######..............",
    "..........######..............", "..........######..............",
    "..........######..............", "..........######..............",
    "..........######..............", "..............................",
    "..............................", "...........####...............",
    "..........######..............", "..........######..............",
    "...........####...............", "..............................",
    "..............................",
};
// The rows are 30 columns wide like the tall ones, but there are only 15 instead of 25. Starting
// at top + 2 they end at top + 16, one row short of the end of a band of height 16, which is top +
// 17.
const std::vector<std::string> kShortMark = {
    "..............................", ".............####.............",
    ".............####.............", ".............####.............",
    ".............####.............", ".............####.............",
    ".............####.............", ".............####.............",
    ".............####.............", ".............####.............",
    "..............................", "..............##..............",
    ".............####.............", "..............##..............",
    "..............................",
};

TEST(MessageBox, MarkAndBandFollowTheDisplayMode) {
  const struct {
    int display;
    const std::vector<std::string>* mark;
    int band;
  } rows[] = {{1, &kTallMark, 25}, {2, &kShortMark, 16}, {3, &kTallMark, 25}, {4, &kShortMark, 16}};
  for (const auto& row : rows) {
    SCOPED_TRACE("display " + std::to_string(row.display));
    const std::string shot = Shot("mark" + std::to_string(row.display));
    auto pc = MakePc(row.display, "snapshot " + shot + "\nkey Enter\n");
    Dialog d;
    DialogItem button;
    const int status = RunInGraphics(pc, false, [&] {
      LayOutMessageBox("Input out of range", d, button);
      RunDialog(d);
    });
    ASSERT_EQ(status, 0) << pc.out;
    EXPECT_TRUE(button.chosen);
    EXPECT_EQ(d.bandHeight, row.band);
    EXPECT_EQ(d.title, "Input out of range");
    const support::Picture p = support::ReadPicture(shot);
    ASSERT_GT(p.width, 0);

    // The mark stands at (left + 2, top + 2) under the inverted band.
    const uint8_t set = uint8_t(WindowFrameColour ^ HighlightColour);
    // XOR with HighlightColour is how the band is inverted, so the expected value of a pixel in it
    // is its normal colour XORed once.
    const uint8_t clear = uint8_t(WindowColour ^ HighlightColour);
    const auto& mark = *row.mark;
    int wrong = 0;
    for (std::size_t r = 0; r < mark.size(); ++r)
      for (std::size_t c = 0; c < mark[r].size(); ++c)
        wrong += p.At(d.left + 2 + int(c), d.top + 2 + int(r)) != (mark[r][c] == '#' ? set : clear);
    EXPECT_EQ(wrong, 0);
    // The band reaches from just inside the frame down to top + band + 1, and no further.
    EXPECT_EQ(p.At(d.left + 1, d.top + 1), clear);
    EXPECT_EQ(p.At(d.right - 1, d.top + row.band + 1), clear);
    EXPECT_EQ(p.At(d.right - 1, d.top + row.band + 2), WindowColour);
    EXPECT_EQ(p.At(d.left, d.top + row.band + 2), WindowFrameColour);
    // The bold title stands inside the band.
    int titlePixels = 0;
    // The search starts at left + 34 because the 30-column mark fills left + 2 to left + 31.
    for (int y = d.top + 1; y <= d.top + row.band + 1; ++y)
      for (int x = d.left + 34; x < d.right; ++x)
        titlePixels += p.At(x, y) == (TextColour ^ HighlightColour);
    EXPECT_GT(titlePixels, 0);
  }
}

// A title is cut to 40 characters, so the 50-character message must give the same box as its first
// 40 would; the expected width is therefore computed from `shown`, not from `message`.
TEST(MessageBox, IsTheBoldMessagePlusTenCellsWidenedToWholeBytes) {
  const std::string fifty = "Fifty characters of message text, cut after forty!";
  ASSERT_EQ(fifty.size(), 50u);
  const struct {
    std::string message;
    std::string shown;
  } messages[] = {
      {"Error in numerical input", "Error in numerical input"},
      {fifty, fifty.substr(0, 40)},
      {"Input out of range", "Input out of range"},
  };
  for (int display = 1; display <= 4; ++display) {
    for (const auto& m : messages) {
      SCOPED_TRACE("display " + std::to_string(display) + " \"" + m.message + "\"");
      auto pc = MakePc(display, "key Enter\n");
      Dialog d;
      DialogItem button;
      int16_t tw = 0, cw = 0, ch = 0, midX = 0, midY = 0;
      const int status = RunInGraphics(pc, false, [&] {
        // The title is measured in the bold font and the cells in the normal one, so the order of
        // selecting and measuring matters.
        SelectFont(BoldFont);
        tw = TextWidth(2, m.shown);
        SelectFont(NormalFont);
        cw = CharWidth();
        ch = CharHeight();
        midX = int16_t(MaxX() / 2);
        midY = int16_t(MaxY() / 2);
        LayOutMessageBox(m.message, d, button);
        RunDialog(d);
      });
      ASSERT_EQ(status, 0) << pc.out;
      EXPECT_EQ(d.title, m.shown);
      EXPECT_EQ(d.left % 8, 0);
      EXPECT_EQ((d.right + 1) % 8, 0);
      // Widened outwards: the text and five cells each side fit, with less than a byte more.
      const int wantLeft = midX - 5 * cw - tw / 2, wantRight = midX + 5 * cw + tw / 2;
      // If wantLeft were 213, the left edge would have to be 208; if wantRight were 427, the right
      // edge would have to be 431, the last pixel of its byte. Together with the two alignment
      // checks, each pair of limits leaves exactly one possible value.
      EXPECT_LE(d.left, wantLeft);
      EXPECT_GT(d.left + 8, wantLeft);
      EXPECT_GE(d.right, wantRight);
      EXPECT_LT(d.right - 8, wantRight);
      EXPECT_EQ(d.bottom - d.top, 7 * ch);
      EXPECT_LT(d.top, midY);
      EXPECT_GT(d.bottom, midY);
      EXPECT_EQ(d.frameStyle, 1);
      EXPECT_TRUE(d.titleBand);
      // One default button, centred, with room below the band.
      EXPECT_EQ(d.items, &button);
      EXPECT_EQ(button.next, nullptr);
      EXPECT_EQ(button.caption, "Continue");
      EXPECT_EQ(button.role, kDefaultRole);
      EXPECT_TRUE(Inside(button, d));
      // The band's last row is top + bandHeight + 1, so the button must begin below that.
      EXPECT_GT(button.top, d.top + d.bandHeight + 1);
      EXPECT_LE(std::abs((button.left + button.right) - (d.left + d.right)), 1);
    }
  }
}

// The keys that must be ignored come first, then the snapshot, then the input that ends the box.
// Without a mouse Space presses the button, with one it doesn't, so the same key stands in `end`
// in one case and in `keys` in another.
TEST(MessageBox, OnlyContinueEndsIt) {
  // Escape finds no cancel button, and with a mouse Space presses nothing: the box stays.
  const struct {
    bool mouse;
    std::string keys;
    std::string end;
  } rows[] = {
      {false, "key Esc\n", "key Enter\n"},
      {false, "key Esc\nkey Tab\n", "key Space\n"},
      {true, "key Esc\nkey Space\nkey Tab\n", "key Enter\n"},
      {true, "key Esc\n", "click left 319 188\n"},  // the button on display 3
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.keys + row.end);
    const std::string shot = Shot("stays" + std::to_string(n++));
    auto pc = MakePc(3, row.keys + "snapshot " + shot + "\n" + row.end);
    std::vector<uint8_t> before, after;
    Dialog d;
    DialogItem button;
    const int status = RunInGraphics(pc, row.mouse, [&] {
      DrawStripes();
      before = ShownPage(pc);
      LayOutMessageBox("Input out of range", d, button);
      RunDialog(d);
      after = ShownPage(pc);
    });
    ASSERT_EQ(status, 0) << pc.out;
    EXPECT_TRUE(button.chosen);
    EXPECT_EQ(before, after) << "the screen under the box is put back";
    const support::Picture p = support::ReadPicture(shot);
    ASSERT_GT(p.width, 0);
    EXPECT_EQ(p.At(d.left + 1, d.top + 1), WindowColour ^ HighlightColour) << "still open";
  }
}

TEST(WaitBox, IsABarAtTheBottomThatLeavesThePictureAboveAlone) {
  for (int display = 1; display <= 4; ++display) {
    SCOPED_TRACE("display " + std::to_string(display));
    const std::string shot = Shot("wait" + std::to_string(display));
    auto pc = MakePc(display, "snapshot " + shot + "\nkey Enter\n");
    std::vector<uint8_t> before, after;
    Dialog d;
    DialogItem button;
    int16_t cw = 0, maxX = 0, maxY = 0;
    const int status = RunInGraphics(pc, false, [&] {
      cw = CharWidth();
      maxX = MaxX();
      maxY = MaxY();
      DrawStripes();
      before = ShownPage(pc);
      LayOutWaitBox(d, button);
      RunDialog(d);
      after = ShownPage(pc);
    });
    ASSERT_EQ(status, 0) << pc.out;
    EXPECT_TRUE(button.chosen);
    EXPECT_EQ(before, after);
    EXPECT_EQ(d.right - d.left, 20 * cw);
    // The middle is MaxX / 2 rounded down, so an odd MaxX loses one: 639 gives 319 and a sum of
    // 638.
    EXPECT_EQ(d.left + d.right, maxX - maxX % 2);
    EXPECT_EQ(d.bottom, maxY - 2);
    EXPECT_EQ(d.title, "");
    EXPECT_FALSE(d.titleBand);
    EXPECT_TRUE(dos::IsNil(d.icon));
    EXPECT_TRUE(Inside(button, d));
    EXPECT_EQ(button.caption, "Continue");

    // While it is open only the bar's whole bytes differ from the picture.
    const support::Picture p = support::ReadPicture(shot);
    ASSERT_GT(p.width, 0);
    int outside = 0, inside = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const bool changed = p.At(x, y) != before[std::size_t(y) * p.width + x];
        // Clearing the low three bits of the left edge and setting those of the right one rounds
        // the bar out to byte edges: 219 would become 216, and 419 would become 423.
        const bool inBar = x >= (d.left & ~7) && x <= (d.right | 7) && y >= d.top && y <= d.bottom;
        (inBar ? inside : outside) += changed;
      }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 0);
  }
}

// Exact coordinates for one display pin the layout down. In 9 x 14 cells the top is 8 cells down
// and the bottom 15; the left edge 216 is both 24 cells and 27 bytes, and 487 is the last pixel of
// a byte, as 488 is 61 x 8.
TEST(InputBox, IsPlacedByCharacterCells) {
  auto pc = MakePc(1, "key Enter\n");
  Dialog d;
  DialogItem field, ok, cancel;
  const int status = RunInGraphics(pc, false, [&] {
    LayOutInputBox("7", "Enter layer (1..15):", 3, d, field, ok, cancel);
    RunDialog(d);
  });
  ASSERT_EQ(status, 0) << pc.out;
  // The 9 x 14 cell.
  EXPECT_EQ(d.left, 216);
  EXPECT_EQ(d.right, 487);
  EXPECT_EQ(d.top, 112);
  EXPECT_EQ(d.bottom, 210);
  EXPECT_EQ(d.frameStyle, 2);
  EXPECT_EQ(field.shownWidth, 3);
  EXPECT_EQ(field.maxLength, 3);
  EXPECT_EQ(field.right - field.left, 45);
  EXPECT_EQ(field.label, "Enter layer (1..15):");
  // Without a mouse, Tab follows the order of this list, as the script cases further down show:
  // one Tab reaches OK, two reach Cancel.
  ASSERT_EQ(d.items, &field);
  ASSERT_EQ(field.next, &ok);
  ASSERT_EQ(ok.next, &cancel);
  EXPECT_EQ(cancel.next, nullptr);
  EXPECT_EQ(ok.caption, "OK");
  EXPECT_EQ(ok.role, kDefaultRole);
  EXPECT_EQ(cancel.caption, "Cancel");
  EXPECT_EQ(cancel.role, kCancelRole);
  EXPECT_LT(ok.right, cancel.left);
}

// Lengths below, at and above 20 are tried, because the field shows at most 20 characters here
// though it accepts `greatest` of them: 30 gives a shownWidth of 20 and a maxLength of 30.
TEST(InputBox, EverythingFitsOnEveryDisplay) {
  for (int display = 1; display <= 4; ++display) {
    for (const int16_t greatest : {int16_t{3}, int16_t{20}, int16_t{30}}) {
      SCOPED_TRACE("display " + std::to_string(display) + " length " + std::to_string(greatest));
      auto pc = MakePc(display, "key Enter\n");
      Dialog d;
      DialogItem field, ok, cancel;
      int16_t maxX = 0, maxY = 0;
      const int status = RunInGraphics(pc, false, [&] {
        maxX = MaxX();
        maxY = MaxY();
        LayOutInputBox("", "Enter layer (1..15):", greatest, d, field, ok, cancel);
        RunDialog(d);
      });
      ASSERT_EQ(status, 0) << pc.out;
      EXPECT_EQ(field.shownWidth, std::min<int16_t>(greatest, 20));
      EXPECT_EQ(field.maxLength, greatest);
      EXPECT_TRUE(Inside(field, d));
      EXPECT_TRUE(Inside(ok, d));
      EXPECT_TRUE(Inside(cancel, d));
      EXPECT_GT(ok.top, field.bottom);
      EXPECT_LE(d.right, maxX);
      EXPECT_LE(d.bottom, maxY);
    }
  }
}

// Display 3: the box spans (192, 112) to (439, 210); the field's box (216, 142) to (257, 160)
// for three characters, OK centred on (240, 182), Cancel on (352, 182).
TEST(InputBox, GivesTheTextOnOkAndNothingOtherwise) {
  // The first character typed replaces the whole old text, so 4 and 5 give 45, whereas Backspace
  // only shortens it, so a 3 after it gives 13. Home followed by Enter gives an empty text. A
  // fourth character is dropped at the limit of three. Enter means OK even after two Tabs, while
  // Space presses the button that Tab has reached. With a mouse, typing changes the field only
  // after a click on it, so a typed 9 alone leaves 12.
  const struct {
    bool mouse;
    std::string script;
    std::string result;
  } rows[] = {
      {false, "key Enter", "12"},
      {false, "key 4\nkey 5\nkey Enter", "45"},
      {false, "key Backspace\nkey 3\nkey Enter", "13"},
      {false, "key Backspace\nkey Backspace\nkey Enter", ""},
      {false, "key Home\nkey Enter", ""},
      {false, "type 1234\nkey Enter", "123"},
      {false, "key Esc", ""},
      {false, "key Tab\nkey Space", "12"},
      {false, "key Tab\nkey Tab\nkey Space", ""},
      {false, "key Tab\nkey Tab\nkey Enter", "12"},
      {false, "key Space\nkey Enter", " "},
      {true, "key Enter", "12"},
      {true, "type 9\nkey Enter", "12"},
      {true, "click left 240 182", "12"},
      {true, "click left 352 182", ""},
      {true, "key Esc", ""},
      {true, "click left 230 150\ntype 9\nkey Enter", "9"},
      {true, "click left 230 150\nkey Backspace\nclick left 240 182", "1"},
      {true, "click left 230 150\ntype 9\nclick left 352 182", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.mouse ? "mouse: " : "keyboard: ") + row.script);
    auto pc = MakePc(3, row.script + "\n");
    // An empty answer is a legal result, so the start value must be something that no case
    // expects.
    std::string answer = "unset";
    int16_t clip[4] = {};
    std::vector<uint8_t> before, after;
    const int status = RunInGraphics(pc, row.mouse, [&] {
      DrawStripes();
      // These edges differ from the whole screen's, so a box that merely reset the clip window
      // would fail the checks below.
      SetClip(3, 4, 500, 300);
      before = ShownPage(pc);
      answer = InputBox("12", "Enter layer (1..15):", 3);
      after = ShownPage(pc);
      clip[0] = GetClipLeft();
      clip[1] = GetClipTop();
      clip[2] = GetClipRight();
      clip[3] = GetClipBottom();
    });
    ASSERT_EQ(status, 0) << pc.out;
    EXPECT_EQ(answer, row.result);
    EXPECT_EQ(before, after);
    EXPECT_EQ(clip[0], 3);
    EXPECT_EQ(clip[1], 4);
    EXPECT_EQ(clip[2], 500);
    EXPECT_EQ(clip[3], 300);
  }
}

// Where the text first and last differs from the window colour in rows y .. y + h - 1 of the
// panel: the extent of one centred line.
struct Extent {
  // -1 means that no text pixel was found; otherwise both are picture columns, inclusive.
  int first = -1, last = -1;
};
// Columns are the outer loop, so the first hit is the leftmost and the last hit the rightmost.
// Only pixels of exactly the colour `text` count.
Extent TextExtent(const support::Picture& p, int left, int right, int y, int h, uint8_t text) {
  Extent e;
  for (int x = left; x <= right; ++x)
    for (int yy = y; yy < y + h; ++yy)
      if (p.At(x, yy) == text) {
        if (e.first < 0) e.first = x;
        e.last = x;
      }
  return e;
}

// The panel and the button's dialog are laid out once before the box is shown, only to learn where
// they are; the picture taken while AboutBox runs is then checked against those places.
TEST(AboutBox, ShowsTitleNoticeAndFreeMemoryThenPutsTheScreenBack) {
  for (int display = 1; display <= 4; ++display) {
    SCOPED_TRACE("display " + std::to_string(display));
    const std::string shot = Shot("about" + std::to_string(display));
    auto pc = MakePc(display, "snapshot " + shot + "\nkey Enter\n");
    std::vector<uint8_t> before, after;
    std::string memory;
    uint32_t freeBytes = 0;
    int16_t clip[4] = {}, maxX = 0, maxY = 0, ch = 0;
    AboutPanel panel;
    Dialog buttonDialog;
    DialogItem button;
    bool emptyAfter = false;
    const int status = RunInGraphics(pc, true, [&] {
      maxX = MaxX();
      maxY = MaxY();
      ch = CharHeight();
      panel = AboutPanelArea();
      LayOutAboutButton(buttonDialog, button);
      DrawStripes();
      // A window smaller than the screen makes the reset to the whole screen visible. InputBox
      // differs here: it puts the caller's window back.
      SetClip(8, 9, 300, 100);
      before = ShownPage(pc);
      freeBytes = dos::MemAvail();
      memory = MemoryLine();
      AboutBox("Voxora");
      after = ShownPage(pc);
      clip[0] = GetClipLeft();
      clip[1] = GetClipTop();
      clip[2] = GetClipRight();
      clip[3] = GetClipBottom();
      // An entry left on the save stack would keep its memory and be drawn by the next pop,
      // whoever asked for it, so the box must pop what it pushes.
      emptyAfter = SaveStack.empty;
    });
    ASSERT_EQ(status, 0) << pc.out;
    EXPECT_EQ(before, after);
    EXPECT_TRUE(emptyAfter);
    // The about box leaves the whole screen as the clip window.
    EXPECT_EQ(clip[0], 0);
    EXPECT_EQ(clip[1], 0);
    EXPECT_EQ(clip[2], maxX);
    EXPECT_EQ(clip[3], maxY);

    // Digits without leading blanks or zeros, then the one blank of " bytes free".
    const std::size_t digits = memory.find_first_not_of("0123456789");
    ASSERT_GT(digits, 0u);
    EXPECT_NE(memory[0], '0');
    EXPECT_EQ(memory.substr(digits), " bytes free");
    EXPECT_EQ(memory, std::to_string(freeBytes) + " bytes free");

    EXPECT_EQ(panel.left, 128);
    // With a MaxX of 639 the panel runs from 128 to 511, the first pixel of one byte to the last
    // of another.
    EXPECT_EQ(panel.right, maxX - 128);
    // The button's dialog lies inside the panel, just above its bottom edge.
    EXPECT_GT(buttonDialog.left, panel.left);
    EXPECT_LT(buttonDialog.right, panel.right);
    EXPECT_GT(buttonDialog.top, panel.top);
    EXPECT_LT(buttonDialog.bottom, panel.bottom);
    EXPECT_EQ(buttonDialog.frameStyle, 0);

    const support::Picture p = support::ReadPicture(shot);
    ASSERT_GT(p.width, 0);
    // Notice and memory lines stand centred in the panel, a third of the way down and two
    // lines lower, above the button.
    const int noticeY = (panel.bottom - panel.top) / 3 + panel.top;
    const int middle = (panel.left + panel.right) / 2;
    for (int y : {noticeY, noticeY + 2 * ch}) {
      SCOPED_TRACE("line at " + std::to_string(y));
      // The search stays three pixels inside the panel's edges, so that its frame can't be taken
      // for text.
      const Extent e = TextExtent(p, panel.left + 3, panel.right - 3, y, ch, uint8_t(TextColour));
      ASSERT_GE(e.first, 0);
      EXPECT_LE(std::abs((e.first + e.last) / 2 - middle), 8);
      EXPECT_LT(y + ch, buttonDialog.top);
    }
    // Outside the panel's whole bytes the picture is untouched.
    int outside = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (!(x >= panel.left / 8 * 8 && x <= panel.right / 8 * 8 + 7 && y >= panel.top &&
              y <= panel.bottom))
          outside += p.At(x, y) != before[std::size_t(y) * p.width + x];
    EXPECT_EQ(outside, 0);
  }
}

}  // namespace
