/*
 * Checks how dialogs are drawn, run and walked. The drawing tests link items into a Dialog and
 * call DrawDialog or RunDialog inside RunInGraphics, because colours, fonts and the character cell
 * exist only once that has set them up. Drawing writes each item's box back into its left, top,
 * right and bottom, so the tests read those fields afterwards and compare them with formulas in
 * character cells, with pixels of the machine, with snapshots or with the recorded graphics calls.
 * The DialogChain tests need no machine: they follow the next pointers and look at which item or
 * entry comes out.
 */
#include "toolkit/dialog_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/kernel_functions.h"
#include "tests/support/e2e.h"
#include "tests/toolkit/dialog_test.h"
#include "toolkit/dialog_chain.h"
#include "toolkit/dialog_field.h"
#include "toolkit/dialog_list.h"
#include "toolkit/scroll_bar.h"

namespace {

using namespace kernel_functions::main_numbering;

using namespace kernel_main;
using dialog_test::Entries;
using dialog_test::MakePc;
using dialog_test::RunInGraphics;
using dialog_test::SampleDialog;
using dialog_test::ShowsText;

// Index of the calls recorded so far, to look only at what follows.
std::size_t Mark(const support::TestPc& pc) {
  // Calls are appended, so the present size is the index the next call will get; a loop starting
  // there skips everything recorded earlier.
  return pc.machine->gfx->calls.size();
}

// The image saved under the dialog is widened to whole groups of 8 pixels: left 13 goes down to 8
// and right 250 goes up to 255. Drawing must still stay within 13 to 250, so the test checks the
// saved range, the clip and the pixels just outside the dialog separately.
TEST(RunDialog, SavesWholeBytesDrawsInsideAndPutsEverythingBack) {
  const std::string shot = testing::TempDir() + "dialog_open.png";
  // The snapshot stands before the key, so the picture shows the dialog still open; Enter then
  // ends it through the default button.
  auto pc = MakePc(3, "snapshot " + shot + "\nkey Enter\n");
  std::vector<uint8_t> before;
  std::size_t from = 0;
  int16_t clip[4] = {};
  RunInGraphics(pc, false, [&] {
    // Stripes of every colour, so that any pixel changed outside the dialog shows.
    for (int16_t x = 0; x < 320; ++x) DrawVLine(x, 0, 200, int16_t(x % 16));
    // An unusual clip that reaches beyond the 320 by 200 screen. It has to come back as 600 and
    // 300, not cut to the screen and not left at the dialog's edges.
    SetClip(5, 6, 600, 300);
    // Stored row by row, so pixel (x, y) is found at y * 320 + x in the comparisons below.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) before.push_back(pc.Pixel(x, y));

    Dialog d;
    DialogItem ok;
    ok.kind = ItemKind::Button;
    ok.caption = "OK";
    ok.role = kDefaultRole;
    ok.x = 130;
    ok.y = 100;
    d.left = 13;
    d.top = 50;
    d.right = 250;
    d.bottom = 130;
    d.charWidth = CharWidth();
    d.charHeight = CharHeight();
    d.font = NormalFont;
    d.boldFont = BoldFont;
    d.items = &ok;
    // Taken after the test's own SetClip and pixel reads, so the search below sees only what
    // RunDialog and the clip queries cause.
    from = Mark(pc);
    RunDialog(d);
    EXPECT_TRUE(ok.chosen);
    clip[0] = GetClipLeft();
    clip[1] = GetClipTop();
    clip[2] = GetClipRight();
    clip[3] = GetClipBottom();
  });

  bool saved = false, clipped = false;
  const auto& calls = pc.machine->gfx->calls;
  for (std::size_t i = from; i < calls.size(); ++i) {
    const auto& r = calls[i].regs;
    // For this call bx and dx hold the left and right columns. The checks apply to every image
    // saved since the mark, and the flag makes sure there was at least one.
    if (calls[i].function == kGetImage) {
      EXPECT_EQ(int16_t(r.bx), 8);
      EXPECT_EQ(int16_t(r.dx), 255);
      saved = true;
    }
    // The clip uses the dialog's exact edges, not the widened ones of the saved image.
    if (calls[i].function == kSetClip && r.bx == 13 && r.dx == 250) clipped = true;
  }
  EXPECT_TRUE(saved);
  EXPECT_TRUE(clipped);

  const support::Picture open = support::ReadPicture(shot);
  ASSERT_GT(open.width, 0);
  // Columns 12 and 251 lie inside the saved range 8 to 255 but outside the dialog, so they show
  // whether drawing spilled into the widened part. They must still hold their stripes while the
  // dialog is open.
  for (int y = 50; y <= 130; ++y) {
    EXPECT_EQ(open.At(12, y), before[std::size_t(y) * 320 + 12]) << "y " << y;
    EXPECT_EQ(open.At(251, y), before[std::size_t(y) * 320 + 251]) << "y " << y;
  }
  EXPECT_EQ(open.At(13, 60), WindowColour);
  EXPECT_EQ(open.At(250, 60), WindowColour);

  // Adding up the differences gives one failure with the number of wrong pixels instead of up to
  // 64000 separate messages.
  int changed = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) changed += pc.Pixel(x, y) != before[std::size_t(y) * 320 + x];
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(clip[0], 5);
  EXPECT_EQ(clip[1], 6);
  EXPECT_EQ(clip[2], 600);
  EXPECT_EQ(clip[3], 300);
}

// A dialog over the whole screen holding only `items`, drawn in the current font.
Dialog ScreenDialog(DialogItem* items) {
  // Call this only in graphics with the fonts set up, since size and cell are read at once. The
  // items pointer is kept as given, so the items must outlive the returned dialog.
  Dialog d;
  d.right = MaxX();
  d.bottom = MaxY();
  d.charWidth = CharWidth();
  d.charHeight = CharHeight();
  d.font = NormalFont;
  d.boldFont = BoldFont;
  d.items = items;
  return d;
}

// The text has 25 characters and the field shows 20, so the first five, A to E, drop out and F to
// Y remain. The box is one cell wider than shownWidth, each cell counting cw + 2 pixels: with a
// cell width of 8, right - left is 21 * 10 + 1 = 211.
TEST(DrawDialog, TextFieldShowsTheLastCharactersInItsBox) {
  for (int displayType : {1, 3}) {
    auto pc = MakePc(displayType);
    RunInGraphics(pc, false, [&] {
      DialogItem field;
      field.kind = ItemKind::TextField;
      field.x = 30;
      field.y = 20;
      field.label = "Label";
      field.text = "ABCDEFGHIJKLMNOPQRSTUVWXY";
      field.shownWidth = 20;
      field.maxLength = 30;
      Dialog d = ScreenDialog(&field);
      DrawDialog(d);
      const int16_t cw = d.charWidth, ch = d.charHeight;
      EXPECT_EQ(field.left, 30);
      EXPECT_EQ(field.right - field.left, 21 * (cw + 2) + 1);
      EXPECT_EQ(field.bottom - field.top, ch + 4);
      // The label takes the anchor's own line; the box starts one character height and two pixels
      // below it.
      EXPECT_EQ(field.top - field.y, ch + 2);
      EXPECT_EQ(pc.Pixel(field.left, field.top), ControlFrameColour);
      EXPECT_EQ(pc.Pixel(field.right, field.bottom), ControlFrameColour);
      EXPECT_EQ(pc.Pixel(field.right + 1, field.bottom), WindowColour);
      EXPECT_TRUE(ShowsText(pc, 30, 20, "Label"));
      EXPECT_TRUE(
          ShowsText(pc, int16_t(field.left + 4), int16_t(field.top + 2), "FGHIJKLMNOPQRSTUVWXY"));
      // No cursor: between the text's end and the right edge only window colour.
      const int16_t end = int16_t(field.left + 4 + TextWidth(2, "FGHIJKLMNOPQRSTUVWXY"));
      // Both corners are included in the count: columns end to right - 1 make right - end, and
      // rows top + 1 to bottom - 1 make bottom - top - 1.
      EXPECT_EQ(pc.Count(end, field.top + 1, field.right - 1, field.bottom - 1, WindowColour),
                (field.right - end) * (field.bottom - field.top - 1));
    });
  }
}

TEST(DrawDialog, DefaultButtonIsMeasuredInTheBoldFont) {
  auto pc = MakePc(3);
  RunInGraphics(pc, false, [&] {
    // A wider "bold" font than the 8-pixel normal one shows which font measured the box.
    const dos::FarPtr wide = dos::StaticAlloc(kFontBufferBytes);
    // Inside the lambda a failed ASSERT returns from the lambda only, which is enough here because
    // nothing follows it in the test.
    ASSERT_TRUE(LoadFont(std::string(PC_FONT_DIR) + "/STDB9X14.FON", wide));
    DialogItem plain, bold;
    plain.kind = bold.kind = ItemKind::Button;
    plain.caption = bold.caption = "Continue";
    plain.role = 2;
    bold.role = kDefaultRole;
    plain.x = bold.x = 200;
    plain.y = 100;
    bold.y = 200;
    plain.next = &bold;
    Dialog d = ScreenDialog(&plain);
    // Replaces the bold font ScreenDialog filled in; it must happen before DrawDialog, which
    // measures the buttons.
    d.boldFont = wide;
    DrawDialog(d);
    const int16_t cw = d.charWidth;
    // Four cells of margin plus eight characters, rounded down to an even width so that both
    // halves match. With a cell width of 8 the plain button gets 32 + 64 = 96 and the bold one 32
    // + 72 = 104.
    EXPECT_EQ(plain.right - plain.left, (4 * cw + 8 * 8) / 2 * 2);
    EXPECT_EQ(bold.right - bold.left, (4 * cw + 8 * 9) / 2 * 2);
    // Only the width follows the bold font; the height comes from the dialog's cell and is the
    // same for both.
    EXPECT_EQ(bold.bottom - bold.top, plain.bottom - plain.top);
    // Box centred on the anchor; the caption in the middle of it, in the normal font for a
    // plain button; the dialog's font is selected again after the default button.
    EXPECT_EQ(plain.bottom - plain.y, plain.y - plain.top);
    // The divisions round down one after the other: a cell height of 14 would give 42 / 2 / 2 = 10
    // and a top at 90.
    EXPECT_EQ(plain.top, 100 - (3 * d.charHeight) / 2 / 2);
    // Eight characters of 8 pixels. A result of 72 would mean that the wide font was still
    // selected.
    EXPECT_EQ(TextWidth(2, "Continue"), 64);
    const int16_t tw = TextWidth(2, "Continue");
    EXPECT_TRUE(ShowsText(pc, int16_t((plain.left + plain.right) / 2 - tw / 2),
                          int16_t((plain.top + plain.bottom) / 2 - d.charHeight / 2), "Continue"));

    // With an empty bold font the default button is measured in the normal one. Drawing again
    // recomputes the boxes, so both widths become equal.
    d.boldFont = {};
    DrawDialog(d);
    EXPECT_EQ(bold.right - bold.left, plain.right - plain.left);
  });
}

TEST(DrawDialog, FrameStylesAndTheTitleBandInsideThem) {
  // The frame takes up the inset, and the title band moves inwards by the same amount on the left,
  // top and right. Style 3 draws nothing at all, not even the band that is asked for.
  const struct {
    uint8_t frameStyle;
    int inset;        // where the band starts inside the dialog
    bool background;  // whether the dialog is filled at all
  } rows[] = {{0, 0, true}, {1, 1, true}, {2, 4, true}, {3, 0, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE("frame style " + std::to_string(row.frameStyle));
    auto pc = MakePc(3);
    RunInGraphics(pc, false, [&] {
      // Colour 5 marks untouched pixels, both around the dialog and, for style 3, inside it.
      FillRect(0, 0, MaxX(), MaxY(), 5);
      Dialog d;
      d.left = 100;
      d.top = 50;
      d.right = 300;
      d.bottom = 150;
      d.frameStyle = row.frameStyle;
      d.titleBand = true;
      d.bandHeight = 10;
      d.charWidth = CharWidth();
      d.charHeight = CharHeight();
      // DrawDialog is called without RunDialog here, so the test sets the clip to the dialog's
      // edges itself.
      SetClip(d.left, d.top, d.right, d.bottom);
      DrawDialog(d);
      const uint8_t window = uint8_t(WindowColour), band = uint8_t(WindowColour ^ HighlightColour);
      // Column left + 6 lies beyond the largest inset of 4. The band's last row is included: for
      // style 2 it runs from 54 to 50 + 10 + 4 = 64, and row 65 is window colour again.
      const int x = d.left + 6, bandEnd = d.top + d.bandHeight + row.inset;
      if (!row.background) {
        EXPECT_EQ(pc.Count(d.left, d.top, d.right, d.bottom, 5),
                  (d.right - d.left + 1) * (d.bottom - d.top + 1));
        return;
      }
      EXPECT_EQ(pc.Pixel(x, d.top + row.inset), band);
      EXPECT_EQ(pc.Pixel(x, bandEnd), band);
      EXPECT_EQ(pc.Pixel(x, bandEnd + 1), window);
      // Row top + 8 falls within the band for all three filled styles, so the same row serves to
      // find its left and right ends.
      EXPECT_EQ(pc.Pixel(d.left + row.inset, d.top + 8), band);
      EXPECT_EQ(pc.Pixel(d.right - row.inset, d.top + 8), band);
      EXPECT_EQ(pc.Pixel(d.left + 50, d.bottom - 10), window);
      // With no inset the pixel to the left already lies outside the dialog, which the last check
      // covers.
      if (row.inset > 0) {
        EXPECT_NE(pc.Pixel(d.left + row.inset - 1, d.top + 8), band);
      }
      EXPECT_EQ(pc.Pixel(d.left - 1, d.top + 8), 5) << "nothing outside the dialog";
    });
  }
}

TEST(DrawDialog, CheckBoxSquareLabelAndCross) {
  auto pc = MakePc(3);
  RunInGraphics(pc, false, [&] {
    DialogItem box;
    box.kind = ItemKind::CheckBox;
    box.x = 50;
    box.y = 60;
    box.label = "Ticked";
    box.ticked = true;
    Dialog d = ScreenDialog(&box);
    DrawDialog(d);
    const int16_t ch = d.charHeight;
    EXPECT_EQ(box.right - box.left, ch);
    EXPECT_EQ(box.bottom - box.top, ch);
    EXPECT_TRUE(ShowsText(pc, int16_t(box.right + d.charWidth), int16_t(box.top + 1), "Ticked"));
    EXPECT_EQ(pc.Pixel(box.left + 1, box.top + 1), ControlFrameColour);
    EXPECT_EQ(pc.Pixel(box.right - 1, box.top + 1), ControlFrameColour);
    // Drawing the same cross in the window colour must wipe out the ticked one completely. If the
    // two covered different pixels, some frame colour would be left among the (ch - 1) * (ch - 1)
    // pixels inside the square.
    DrawCross(box.left, box.top, box.right, box.bottom, WindowColour);
    EXPECT_EQ(pc.Count(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1, WindowColour),
              (ch - 1) * (ch - 1));
  });
}

TEST(DrawDialog, ListWindowFollowsTheCurrentEntry) {
  // The current entry goes to the first row unless that would leave rows empty at the end: top is
  // the smaller of current and count - rows + 1, but at least 1. For 10 entries, 5 rows and
  // current 9 that is min(9, 6) = 6, and the cursor row is 9 - 6 + 1 = 4. With 3 entries in 5 rows
  // the limit is -1, so top is 1.
  const struct {
    int count, rows, current;
    int top;  // entry on the first row
    int cursorRow;
  } rows[] = {
      {10, 5, 9, 6, 4}, {10, 5, 3, 3, 1}, {10, 5, 10, 6, 5},
      {10, 5, 1, 1, 1}, {3, 5, 2, 1, 2},  {5, 5, 5, 1, 5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("count " + std::to_string(row.count) + " current " + std::to_string(row.current));
    auto pc = MakePc(3);
    RunInGraphics(pc, false, [&] {
      Entries entries(dialog_test::Numbered(row.count));
      DialogItem list;
      list.kind = ItemKind::ListBox;
      list.x = 40;
      list.y = 30;
      list.rows = int16_t(row.rows);
      list.mode = ListMode::Pick;  // the underline leaves the texts as they are
      list.entries = entries.first();
      list.current = entries.at(row.current);
      list.cursorRow = 3;  // the caller's value does not count
      Dialog d = ScreenDialog(&list);
      const std::size_t from = Mark(pc);
      DrawDialog(d);
      const int16_t ch = d.charHeight, cw = d.charWidth;
      EXPECT_EQ(list.cursorRow, row.cursorRow);
      EXPECT_EQ(EntryIndex(list, WindowTop(list)), row.top);
      EXPECT_EQ(list.bottom - list.top, (ch + 2) * row.rows + 1);
      EXPECT_FALSE(list.solidBar);

      // The second term counts the entries from top to the end: 3 entries from top 1 fill only 3
      // of 5 rows.
      const int shown = std::min(row.rows, row.count - row.top + 1);
      for (int r = 1; r <= shown; ++r) {
        // Rows are ch + 2 pixels apart, and the first text starts two pixels below the box's top
        // edge.
        const int16_t y = int16_t(list.top + (ch + 2) * (r - 1) + 2);
        EXPECT_TRUE(ShowsText(pc, int16_t(list.left + cw / 2), y,
                              "Entry " + std::to_string(row.top + r - 1)))
            << "row " << r;
      }
      // Runs only when there are fewer entries than rows. The counted area stops short of the
      // strip on the right that holds the scroll bar.
      for (int r = shown + 1; r <= row.rows; ++r) {
        const int top = list.top + (ch + 2) * (r - 1) + 1;
        EXPECT_EQ(pc.Count(list.left + 1, top, list.right - ch - 1, top + ch + 1, WindowColour),
                  (list.right - ch - 1 - list.left) * (ch + 2))
            << "row " << r << " is empty";
      }

      // The scroll bar was drawn for the window's first position.
      bool found = false;
      // A reference, so it also sees the calls added by the DrawScrollBar below. The wanted
      // entries are copied out, because elements may move when the vector grows.
      const auto& calls = pc.machine->gfx->calls;
      std::vector<std::pair<uint16_t, dos::Registers>> drawn;
      // Only the drawing calls: the others keep whatever registers the previous call left.
      const auto draws = [](uint16_t f) {
        return f == kFrameRect || f == kFillRect || f == kPatternRect;
      };
      for (std::size_t i = from; i < calls.size(); ++i)
        if (draws(calls[i].function)) drawn.push_back({calls[i].function, calls[i].regs});
      // The same bar is drawn once more on its own, and its calls serve as the pattern to look for
      // among those of DrawDialog. This mark keeps the two sets apart.
      const std::size_t again = Mark(pc);
      DrawScrollBar(int16_t(list.right - ch + 1), int16_t(list.top + ch + 1),
                    int16_t(list.right - 1), int16_t(list.bottom - ch - 1), int16_t(row.top),
                    int16_t(row.rows), int16_t(row.count - row.rows + 1), int16_t(row.count));
      std::vector<std::pair<uint16_t, dos::Registers>> expected;
      for (std::size_t i = again; i < calls.size(); ++i)
        if (draws(calls[i].function)) expected.push_back({calls[i].function, calls[i].regs});
      // An empty pattern would match at the first position and let the search succeed without any
      // scroll bar.
      ASSERT_FALSE(expected.empty());
      // Looks for the pattern as one unbroken run. Adding to i, rather than subtracting the sizes,
      // keeps the unsigned bound right when fewer calls were drawn than expected.
      for (std::size_t i = 0; !found && i + expected.size() <= drawn.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; same && k < expected.size(); ++k) {
          const auto& a = drawn[i + k];
          const auto& b = expected[k];
          same = a.first == b.first && a.second.bx == b.second.bx && a.second.cx == b.second.cx &&
                 a.second.dx == b.second.dx && a.second.si == b.second.si;
        }
        found = same;
      }
      EXPECT_TRUE(found) << "scroll bar for first position " << row.top;
    });
  }
}

// In Follow mode the current entry, the third, replaces "Mine" in the field, and the screen must
// show "Berry" even though the field stands before the list in the chain. The other two modes
// leave the field's text alone.
TEST(DrawDialog, LinkedFieldFollowsOnlyInMode0) {
  const struct {
    ListMode mode;
    bool solid;
    std::string text;
  } rows[] = {
      {ListMode::Follow, true, "Berry"},
      {ListMode::Pick, false, "Mine"},
      {ListMode::Browse, false, "Mine"},
  };
  for (const auto& row : rows) {
    auto pc = MakePc(3);
    RunInGraphics(pc, false, [&] {
      Entries entries({"Apple", "banana", "Berry"});
      DialogItem field, list;
      field.kind = ItemKind::TextField;
      field.x = 20;
      field.y = 20;
      field.text = "Mine";
      field.shownWidth = 10;
      field.maxLength = 10;
      field.next = &list;
      list.kind = ItemKind::ListBox;
      list.x = 20;
      list.y = 100;
      list.rows = 3;
      list.mode = row.mode;
      list.entries = entries.first();
      list.current = entries.at(3);
      list.linkedField = &field;
      Dialog d = ScreenDialog(&field);
      DrawDialog(d);
      EXPECT_EQ(field.text, row.text);
      EXPECT_EQ(list.solidBar, row.solid);
      EXPECT_TRUE(ShowsText(pc, int16_t(field.left + 4), int16_t(field.top + 2), row.text));
    });
  }
}

// The cursor is drawn by exclusive or, so a second draw at the same place removes it. Each redraw
// therefore has to know where the old cursor stands, or a stray block would remain.
TEST(DrawDialog, FieldRedrawsKeepTheCursorInStep) {
  auto pc = MakePc(3);
  RunInGraphics(pc, false, [&] {
    DialogItem field;
    field.kind = ItemKind::TextField;
    field.x = 20;
    field.y = 20;
    field.text = "abc";
    field.shownWidth = 5;
    field.maxLength = 10;
    Dialog d = ScreenDialog(&field);
    DrawDialog(d);
    const int16_t x0 = int16_t(field.left + 4), y0 = int16_t(field.top + 2);
    const int inside = (field.right - field.left - 1) * (field.bottom - field.top - 1);
    // Counts cursor pixels behind the given visible text: columns from 2 to charWidth past its end
    // and charHeight + 1 rows, which gives the (charWidth - 1) * (charHeight + 1) expected below.
    const auto cursorAt = [&](const std::string& visible) {
      const int16_t x = int16_t(x0 + TextWidth(2, visible) + 2);
      return pc.Count(x, y0, x0 + TextWidth(2, visible) + d.charWidth, y0 + d.charHeight,
                      uint8_t(WindowColour ^ HighlightColour));
    };
    const int cursorPixels = (d.charWidth - 1) * (d.charHeight + 1);

    // DrawDialog leaves the field without a cursor, so the first one is put in by hand.
    DrawFieldCursor(d, field, "abc");
    EXPECT_EQ(cursorAt("abc"), cursorPixels);
    // The field already holds the new text while the call still gets the old visible one, "abc";
    // afterwards the cursor must stand behind "ab".
    field.text = "ab";
    RedrawFieldTail(d, field, "abc", 0);
    EXPECT_TRUE(ShowsText(pc, x0, y0, "ab"));
    EXPECT_EQ(cursorAt("ab"), cursorPixels);
    // This second draw takes the cursor away. Text and window colour together must then fill the
    // whole inside of the box, with no leftover in the cursor's colour.
    DrawFieldCursor(d, field, "ab");
    EXPECT_EQ(
        pc.Count(field.left + 1, field.top + 1, field.right - 1, field.bottom - 1, WindowColour) +
            pc.Count(field.left + 1, field.top + 1, field.right - 1, field.bottom - 1, TextColour),
        inside);

    // Seven characters with the first 2 skipped leave "cdefg", exactly the 5 the field shows. The
    // cursor was removed just before, and RedrawField puts it back behind the text.
    field.text = "abcdefg";
    RedrawField(d, field, 2);
    EXPECT_TRUE(ShowsText(pc, x0, y0, "cdefg"));
    EXPECT_EQ(cursorAt("cdefg"), cursorPixels);
  });
}

// Button of `role` in a chain.
DialogItem MakeButton(uint8_t role) {
  DialogItem b;
  b.kind = ItemKind::Button;
  b.role = role;
  return b;
}

// The search goes along the chain, passes the text field and the button of role 2, and stops at
// the first match, so the second default button stays unchosen.
TEST(DialogChain, AcceptAndCancelChooseTheFirstButtonOfTheirRole) {
  DialogItem field, other = MakeButton(2), first = MakeButton(kDefaultRole),
                    second = MakeButton(kDefaultRole);
  field.kind = ItemKind::TextField;
  field.next = &other;
  other.next = &first;
  first.next = &second;
  Dialog d;
  d.items = &field;
  EXPECT_TRUE(AcceptDialog(d));
  EXPECT_TRUE(first.chosen);
  EXPECT_FALSE(second.chosen);
  EXPECT_FALSE(other.chosen);
  // The message box: its only button is the default one, so Escape finds nothing.
  EXPECT_FALSE(CancelDialog(d));
  // Clears the choice that AcceptDialog left in the item, which would otherwise still be set.
  ResetChosen(d);
  EXPECT_FALSE(first.chosen);
}

TEST(DialogChain, FocusWalksWrapAround) {
  // a: button, b: field, c: check box, d: list, e: button
  DialogItem a = MakeButton(2), b, c, dd, e = MakeButton(2);
  b.kind = ItemKind::TextField;
  c.kind = ItemKind::CheckBox;
  dd.kind = ItemKind::ListBox;
  a.next = &b;
  b.next = &c;
  c.next = &dd;
  dd.next = &e;
  Dialog d;
  d.items = &a;
  // NextFocusable and PrevFocusable stop at text fields and lists and pass over buttons and check
  // boxes: from dd the way leads past e and a to b. PrevItem stops at any kind, and from the first
  // item it goes round to the last.
  const struct {
    void (*walk)(const Dialog&, DialogItem*&);
    DialogItem* from;
    DialogItem* to;
  } rows[] = {
      {NextFocusable, &a, &b},  {NextFocusable, &b, &dd}, {NextFocusable, &dd, &b},
      {NextFocusable, &e, &b},  {PrevFocusable, &b, &dd}, {PrevFocusable, &dd, &b},
      {PrevFocusable, &a, &dd}, {PrevItem, &a, &e},       {PrevItem, &c, &b},
      {PrevItem, &b, &a},
  };
  for (const auto& row : rows) {
    // The walk changes the pointer it is given, so it works on a copy and the table keeps its
    // start.
    DialogItem* item = row.from;
    row.walk(d, item);
    EXPECT_EQ(item, row.to);
  }
  // A lone text field stays where it is.
  DialogItem lone;
  lone.kind = ItemKind::TextField;
  // With a single item the walk comes back to its start, and it must end there instead of
  // searching on.
  d.items = &lone;
  DialogItem* item = &lone;
  PrevFocusable(d, item);
  EXPECT_EQ(item, &lone);
  NextFocusable(d, item);
  EXPECT_EQ(item, &lone);
}

TEST(DialogChain, EntriesCountAndWalkBack) {
  Entries entries({"a", "b", "c", "d"});
  DialogItem list;
  list.kind = ItemKind::ListBox;
  list.entries = entries.first();
  EXPECT_EQ(EntryCount(list), 4);
  EXPECT_EQ(EntryIndex(list, entries.at(1)), 1);
  EXPECT_EQ(EntryIndex(list, entries.at(4)), 4);
  // Entries sets only next links, so the one before is reached from the head of the list, and e
  // itself is moved.
  ListEntry* e = entries.at(3);
  PrevEntry(list, e);
  EXPECT_EQ(e, entries.at(2));
  EXPECT_EQ(EntryAt(list, 4), entries.at(4));
  // A position past the end gives the last entry, not null.
  EXPECT_EQ(EntryAt(list, 9), entries.at(4));
}

// Every item kind on every display type: boxes inside the dialog, outlines in the control
// frame colour, and the screen as before afterwards. The snapshots are left for a look.
TEST(RunDialog, EveryKindOnEveryDisplayType) {
  for (int displayType : {1, 2, 3, 4}) {
    SCOPED_TRACE("display type " + std::to_string(displayType));
    const std::string shot =
        testing::TempDir() + "dialog_every_kind_" + std::to_string(displayType) + ".png";
    auto pc = MakePc(displayType, "snapshot " + shot + "\nkey Esc\n");
    // Declared outside the lambda because the chosen flags, the field's text and the item boxes
    // are still read after the program has ended.
    SampleDialog s;
    RunInGraphics(pc, false, [&] {
      // Must come after graphics are on, since the layout is computed from the current cell, which
      // sets the size for each display type.
      s.Prepare(int16_t(2 * CharWidth()), int16_t(CharHeight()));
      FillRect(0, 0, MaxX(), MaxY(), BackdropColour);
      // The whole screen was just filled with this colour, so an equal count afterwards means no
      // pixel of the dialog is left.
      const int before = pc.Count(0, 0, MaxX(), MaxY(), uint8_t(BackdropColour));
      RunDialog(s.dialog);
      EXPECT_TRUE(s.cancel.chosen);
      EXPECT_FALSE(s.ok.chosen);
      EXPECT_EQ(pc.Count(0, 0, MaxX(), MaxY(), uint8_t(BackdropColour)), before);
    });
    EXPECT_EQ(s.field.text, "Apple");  // the list follows in mode 0
    const support::Picture open = support::ReadPicture(shot);
    ASSERT_GT(open.width, 0);
    const uint8_t frame = uint8_t(ControlFrameColour);
    // The boxes were written when the dialog was drawn. The comparisons are strict, so an item may
    // not even touch the dialog's edge.
    for (DialogItem* item = s.dialog.items; item != nullptr; item = item->next) {
      EXPECT_GT(item->left, s.dialog.left);
      EXPECT_LT(item->right, s.dialog.right);
      EXPECT_GT(item->top, s.dialog.top);
      EXPECT_LT(item->bottom, s.dialog.bottom);
      const int middle = (item->left + item->right) / 2;
      EXPECT_EQ(open.At(middle, item->top), frame) << item->caption << item->label;
      EXPECT_EQ(open.At(middle, item->bottom), frame) << item->caption << item->label;
    }
  }
}

}  // namespace
