#include "toolkit/menu_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/pc_keys.h"
#include "kernel/main_edition.h"
#include "machine/kernel_functions.h"
#include "tests/support/test_pc.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/point_in_rect.h"
#include "toolkit/save_stack.h"

namespace {

using namespace kernel_functions::main_numbering;

using namespace kernel_main;

TEST(PointInRect, IncludesBothCorners) {
  const struct {
    int16_t x, y;
    bool inside;
  } rows[] = {
      {10, 20, true},  {30, 40, true},  {10, 40, true},  {20, 30, true},  {9, 30, false},
      {31, 30, false}, {20, 19, false}, {20, 41, false}, {-5, 30, false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(PointInRect(r.x, r.y, 10, 20, 30, 40), r.inside) << r.x << "," << r.y;
  EXPECT_TRUE(PointInRect(-3, -3, -3, -3, -3, -3));
  EXPECT_FALSE(PointInRect(0, 0, 1, 1, -1, -1));  // corners the wrong way round hold nothing
}

// A one-plane 16 x 12 shortcut sign: an arrow pointing right.
dos::FarPtr ArrowBitmap() {
  const uint16_t rows[12] = {0x0000, 0x0040, 0x0060, 0x0070, 0x7FF8, 0x7FFC,
                             0x7FFC, 0x7FF8, 0x0070, 0x0060, 0x0040, 0x0000};
  const dos::FarPtr p = dos::StaticAlloc(4 + 2 * 12);
  uint8_t* b = dos::Mem(p, 4 + 2 * 12);
  b[0] = 15;  // width - 1
  b[2] = 12;  // rows
  for (int i = 0; i < 12; ++i) {
    b[4 + 2 * i] = uint8_t(rows[i] >> 8);
    b[5 + 2 * i] = uint8_t(rows[i]);
  }
  return p;
}

MenuEntry Entry(EntryKind kind, const char* text = "", char hotKey = 0) {
  MenuEntry e;
  e.kind = kind;
  e.text = text;
  e.hotKey = hotKey;
  return e;
}

void Link(std::initializer_list<MenuEntry*> entries) {
  MenuEntry* previous = nullptr;
  for (MenuEntry* e : entries) {
    if (previous != nullptr) previous->next = e;
    previous = e;
  }
}

// A bar laid out like Voxora's, with pull-downs: File holds every kind of line, Edit starts
// with a disabled entry, Go and Run are chosen directly, Help has nothing to choose, and the
// last title is wider than its pull-down and shares Go's hot key.
struct TestMenus {
  MenuEntry open = Entry(EntryKind::Choosable, "Open", 'o'),
            save = Entry(EntryKind::Disabled, "Save", 's'), line = Entry(EntryKind::Line),
            print = Entry(EntryKind::Choosable, "Print", 'P'), dots = Entry(EntryKind::DottedLine),
            quit = Entry(EntryKind::Choosable, "Quit", 'q');
  MenuEntry undo = Entry(EntryKind::Disabled, "Undo", 'u'),
            cut = Entry(EntryKind::Choosable, "Cut", 't'),
            copy = Entry(EntryKind::Choosable, "Copy", 'c');
  MenuEntry about = Entry(EntryKind::Disabled, "About", 'a'), helpLine = Entry(EntryKind::Line);
  MenuEntry wide = Entry(EntryKind::Choosable, "X", 'x');
  Menu file, edit, go, run, help, longTitle;
  MenuBar bar;

  TestMenus() {
    const int16_t w = CharWidth(), h = CharHeight();
    print.bitmap = ArrowBitmap();
    Link({&open, &save, &line, &print, &dots, &quit});
    Link({&undo, &cut, &copy});
    Link({&about, &helpLine});
    const struct {
      Menu* menu;
      int16_t column;
      char hotKey;
      const char* title;
      MenuEntry* first;
    } titles[] = {
        {&file, 2, 'F', "File", &open},   {&edit, 8, 'E', "Edit", &undo},
        {&go, 14, 'G', "Go", nullptr},    {&run, 20, 'R', "Run", nullptr},
        {&help, 26, 'H', "Help", &about}, {&longTitle, 32, 'G', "A very long title", &wide},
    };
    Menu* previous = nullptr;
    for (const auto& t : titles) {
      *t.menu = Menu{.x = int16_t(t.column * w + 4),  // +4: titles off the byte boundaries
                     .titleBottom = int16_t(h + 1),
                     .hotKey = t.hotKey,
                     .title = t.title,
                     .firstEntry = t.first};
      if (previous != nullptr) previous->next = t.menu;
      previous = t.menu;
    }
    bar = MenuBar{.right = MaxX(),
                  .bottom = int16_t(h + 1),
                  .backdropBottom = MaxY(),
                  .backdropStyle = 1,
                  .lineHeight = h,
                  .charWidth = w,
                  .firstMenu = &file};
  }

  std::vector<Menu*> Titles() { return {&file, &edit, &go, &run, &help, &longTitle}; }
  std::vector<MenuEntry*> Entries() {
    return {&open, &save, &line, &print, &dots,     &quit,
            &undo, &cut,  &copy, &about, &helpLine, &wide};
  }
  // The chosen title and entry as "title/entry" ("" when nothing is flagged).
  std::string Chosen() {
    std::string s;
    for (Menu* t : Titles())
      if (t->chosen) s += (s.empty() ? "" : "+") + t->title;
    for (MenuEntry* e : Entries())
      if (e->chosen) s += "/" + e->text;
    return s;
  }
};

// Pointer visibility at every kernel call, and every mouse driver call, recorded by wrapping
// both services of the machine.
struct Recorder {
  std::vector<std::pair<uint16_t, bool>> kernelCalls;  // function, pointer visible
  int mouseCalls = 0;
};

uint32_t VectorTarget(pc::Machine& m, uint8_t vector) {
  return m.memory.Word(vector * 4u + 2) * 16u + m.memory.Word(vector * 4u);
}

void Record(pc::Machine& m, Recorder& r) {
  m.InstallService(0x66, VectorTarget(m, 0x66), {}, [&m, &r](dos::Registers& regs) {
    r.kernelCalls.push_back({regs.ax, m.mouse.PointerVisible()});
    m.gfx->Handle(regs);
  });
  m.InstallService(0x33, VectorTarget(m, 0x33), {}, [&m, &r](dos::Registers& regs) {
    ++r.mouseCalls;
    m.MouseService(regs);
  });
}

// Functions that change pixels (or read them, for the saved areas).
bool Draws(uint16_t function) {
  for (uint16_t f : {kDrawHLine, kPatternHLine, kFillRect, kPatternRect, kGetImage, kPutImage,
                     kDrawBitmap, kClearWindow, kDrawText})
    if (function == f) return true;
  return false;
}

struct PollResult {
  bool chosen = false;
  bool areaSaved = false;
  char key = '?';
  char extKey = '?';
  int16_t mouseX = -7, mouseY = -7, buttons = -7;  // sentinels: not written without a mouse
  std::string flags;
  bool restored = false;  // the screen is as before once the caller has popped
  bool clipRestored = false;
  bool keysLeft = false;
  bool pointerShown = false;
};

// Starts Voxora's toolkit on a fresh machine, draws the bar, calls PollMenuBar once and acts as
// the command loop does afterwards: pops the saved area when there is one.
PollResult Poll(int displayType, const std::string& script, const std::vector<std::string>& keys,
                bool mouse, Recorder* recorder = nullptr,
                const std::function<void(TestMenus&, support::TestPc&)>& check = {},
                const std::function<void(support::TestPc&)>& beforePoll = {}) {
  support::TestPc pc(displayType, script, pc::gfx::Numbering::Main, {}, {"voxora", PC_FONT_DIR});
  for (const auto& k : keys) {
    const auto key = pc::KeyFromName(k);
    EXPECT_TRUE(key.has_value()) << k;
    if (key) pc.machine->keyboard.Push(*key);
  }
  if (recorder != nullptr) Record(*pc.machine, *recorder);
  PollResult r;
  pc.machine->Run([&] {
    StartBinding();
    StartSaveStack();
    SetUpColours();
    SetUpFonts();
    EnterGraphics();
    if (mouse) {
      MousePresent = MouseReset();
      ShowMouse();
    }
    TestMenus menus;
    DrawMenuBar(menus.bar);
    const std::vector<uint8_t> before = pc.machine->gfx->ShownPixels();
    SetClip(5, 6, 300, 200);
    if (beforePoll) beforePoll(pc);
    PollMenuBar(menus.bar, r.chosen, r.areaSaved, r.key, r.extKey, r.mouseX, r.mouseY, r.buttons);
    r.clipRestored =
        GetClipLeft() == 5 && GetClipTop() == 6 && GetClipRight() == 300 && GetClipBottom() == 200;
    r.flags = menus.Chosen();
    if (check) check(menus, pc);
    SetClip(0, 0, MaxX(), MaxY());
    if (r.areaSaved) {
      if (MousePresent) HideMouse();
      PopScreenArea();
      if (MousePresent) ShowMouse();
    }
    r.restored = pc.machine->gfx->ShownPixels() == before && SaveStack.empty;
    r.keysLeft = !pc.machine->keyboard.Empty();
    r.pointerShown = pc.machine->mouse.PointerVisible();
  });
  return r;
}

std::vector<std::string> Split(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(LayoutMenus, PlacesEntriesAndBox) {
  constexpr EntryKind kChoosable = EntryKind::Choosable;
  const struct {
    const char* name;
    std::vector<std::pair<EntryKind, int>> entries;  // kind, bitmap height (0: none)
    std::vector<std::pair<int16_t, int16_t>> rows;
    int16_t boxTop, boxBottom, boxWidth, boxRight;
  } rows[] = {
      // Two text lines, the wider 40 pixels wide.
      {"example", {{kChoosable, 0}, {kChoosable, 0}}, {{29, 42}, {43, 56}}, 15, 71, 80, 95},
      // Separators take a line each; their width does not count.
      {"separators",
       {{kChoosable, 0},
        {EntryKind::Line, 0},
        {EntryKind::DottedLine, 0},
        {EntryKind::Disabled, 0}},
       {{29, 42}, {43, 56}, {57, 70}, {71, 84}},
       15,
       99,
       80,
       95},
      // A bitmap taller than a line less 4 stretches its line; a small one does not.
      {"bitmaps", {{kChoosable, 12}, {kChoosable, 8}}, {{29, 45}, {46, 59}}, 15, 74, 112, 127},
      {"no entries", {}, {}, 0, 15, 40, 55},
  };
  for (const auto& row : rows) {
    support::TestPc pc(3);
    pc.machine->Run([&] {
      StartBinding();
      EnterGraphics();
      ASSERT_EQ(TextWidth(2, "Close"), 40);
      const char* texts[] = {"Close", "Open"};
      std::vector<MenuEntry> entries(row.entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].kind = row.entries[i].first;
        entries[i].text = texts[i % 2];
        entries[i].chosen = true;
        entries[i].hotKey = 'k';
        if (row.entries[i].second != 0) {
          entries[i].bitmap = dos::StaticAlloc(4 + 2 * row.entries[i].second);
          uint8_t* b = dos::Mem(entries[i].bitmap, 4);
          b[0] = 15;
          b[2] = uint8_t(row.entries[i].second);
        }
        if (i > 0) entries[i - 1].next = &entries[i];
      }
      Menu title{.x = 16, .titleBottom = 15, .hotKey = 'f', .title = "File", .chosen = true};
      if (!entries.empty()) title.firstEntry = &entries[0];
      MenuBar bar{.lineHeight = 14, .charWidth = 8, .firstMenu = &title};
      LayoutMenus(bar);
      EXPECT_EQ(title.boxLeft, 16) << row.name;
      EXPECT_EQ(title.boxTop, row.boxTop) << row.name;
      EXPECT_EQ(title.boxBottom, row.boxBottom) << row.name;
      EXPECT_EQ(title.boxWidth, row.boxWidth) << row.name;
      EXPECT_EQ(title.boxRight, row.boxRight) << row.name;
      EXPECT_FALSE(title.chosen);
      EXPECT_EQ(title.hotKey, 'F');
      for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(std::make_pair(entries[i].top, entries[i].bottom), row.rows[i])
            << row.name << " entry " << i;
        EXPECT_FALSE(entries[i].chosen);
        EXPECT_EQ(entries[i].hotKey, 'K');
      }
    });
  }
}

struct KeyRow {
  const char* keys;
  const char* flags;  // chosen title and entry
  bool areaSaved;
  char key, extKey;  // '?': not written
};

TEST(PollMenuBar, Keyboard) {
  const KeyRow rows[] = {
      {"Alt+F Enter", "File/Open", true, 0, 0x21},
      {"Alt+F Down Enter", "File/Print", true, 0, 0x21},      // over the disabled entry and a line
      {"Alt+F Down Down Enter", "File/Quit", true, 0, 0x21},  // over the dotted line
      {"Alt+F Down Down Down Enter", "File/Open", true, 0, 0x21},  // from the last to the first
      {"Alt+F Up Enter", "File/Quit", true, 0, 0x21},              // from the first to the last
      {"Alt+F Up Up Enter", "File/Print", true, 0, 0x21},
      {"Alt+F q", "File/Quit", true, 0, 0x21},  // letters in either case
      {"Alt+F P", "File/Print", true, 0, 0x21},
      {"Alt+F s Enter", "File/Open", true, 0, 0x21},  // a disabled entry's letter does nothing
      {"Alt+F z Enter", "File/Open", true, 0, 0x21},
      {"Alt+F Down Esc Alt+F Enter", "File/Print", true, 0, 0x21},  // the entry is remembered
      {"Alt+E Enter", "Edit/Cut", true, 0, 0x12},  // the disabled first entry is passed over
      {"Alt+E Up Enter", "Edit/Copy", true, 0, 0x12},
      {"Alt+E Left Enter", "File/Open", true, 0, 0x12},
      {"Alt+F Right Down Enter", "Edit/Copy", true, 0, 0x21},
      {"Alt+F Left Enter", "A very long title/X", true, 0, 0x21},  // first to last
      {"Alt+F Left Right Enter", "File/Open", true, 0, 0x21},      // last to first
      {"Alt+F Right Right Enter", "Go", true, 0, 0x21},
      {"Alt+G Enter", "Go", true, 0, 0x22},  // the first title with the letter
      {"Alt+G x Down Enter", "Go", true, 0, 0x22},
      {"Alt+H a Down Enter", "Help", true, 0, 0x23},  // nothing to choose: the title alone
      {"Alt+F Esc x", "", false, 'x', 0x21},          // Esc is not reported, the next key is
      {"Alt+F Left Esc Alt+Z", "", false, 0, 0x2C},   // a letter no title carries
      {"Alt+H Esc Left", "", false, 0, 75},
      {"x", "", false, 'x', '?'},
      {"Enter", "", false, 13, '?'},
  };
  for (bool mouse : {false, true}) {
    for (const auto& row : rows) {
      Recorder rec;
      const PollResult r = Poll(3, "", Split(row.keys), mouse, &rec);
      const std::string where = std::string(row.keys) + (mouse ? " (mouse)" : "");
      EXPECT_EQ(r.flags, row.flags) << where;
      EXPECT_EQ(r.chosen, *row.flags != 0) << where;
      EXPECT_EQ(r.areaSaved, row.areaSaved) << where;
      EXPECT_EQ(r.key, row.key) << where;
      EXPECT_EQ(r.extKey, row.extKey) << where;
      EXPECT_TRUE(r.restored) << where;
      EXPECT_TRUE(r.clipRestored) << where;
      EXPECT_FALSE(r.keysLeft) << where;
      if (!mouse) {
        EXPECT_EQ(rec.mouseCalls, 0) << where;
        EXPECT_EQ(r.mouseX, -7) << where;
        EXPECT_EQ(r.buttons, -7) << where;
      } else {
        EXPECT_TRUE(r.pointerShown) << where;
        for (const auto& [function, visible] : rec.kernelCalls)
          EXPECT_FALSE(Draws(function) && visible) << where << ": function " << function;
      }
    }
  }
}

// Coordinates on display type 3 (8 x 14 cells): the bar's rows are 0..15; the titles lie at
// File 20..51, Edit 68..99, Go 116..131, Run 164..187, Help 212..243; File's pull-down spans
// x 20..131 with Open 29..42, Save 43..56, a line 57..70, Print 71..87, dots 88..101, Quit
// 102..115; Edit's holds Undo 29..42, Cut 43..56, Copy 57..70.
TEST(PollMenuBar, Mouse) {
  const struct {
    const char* script;
    const char* flags;
    bool areaSaved;
    char key;
    int16_t buttons;
  } rows[] = {
      {"move 120 5\npress left\nrelease left", "Go", true, '?', 0},
      {"move 120 5\npress right\nrelease right", "Go", true, '?', 0},
      // Titles without entries: the last one passed over while held, wherever the release.
      {"move 120 5\npress left\nmove 170 5\nmove 300 200\nrelease left", "Run", true, '?', 0},
      {"move 120 5\npress left\nmove 170 15\nmove 300 200\nrelease left", "Run", true, '?', 0},
      {"move 120 5\npress left\nmove 300 200\nmove 170 30\nrelease left", "Go", true, '?', 0},
      {"move 30 5\npress left\nmove 40 35\nrelease left", "File/Open", true, '?', 0},
      {"move 30 5\npress left\nmove 40 80\nrelease left", "File/Print", true, '?', 0},
      {"move 30 5\npress left\nmove 60 110\nmove 40 35\nrelease left", "File/Open", true, '?', 0},
      {"move 30 5\npress left\nmove 70 5\nmove 80 50\nrelease left", "Edit/Cut", true, '?', 0},
      {"move 30 5\npress left\nmove 70 5\nmove 30 5\nmove 40 108\nrelease left", "File/Quit", true,
       '?', 0},
      // Releasing anywhere but on an enabled entry chooses nothing; a key ends the wait.
      {"move 30 5\npress left\nmove 40 35\nmove 40 50\nrelease left\nkey x", "", false, 'x', 0},
      {"move 30 5\npress left\nmove 40 62\nrelease left\nkey x", "", false, 'x', 0},
      {"move 30 5\npress left\nmove 40 95\nrelease left\nkey x", "", false, 'x', 0},
      {"move 30 5\npress left\nmove 600 300\nrelease left\nkey x", "", false, 'x', 0},
      {"move 30 5\npress left\nmove 40 35\nmove 30 5\nrelease left\nkey x", "", false, 'x', 0},
      {"move 70 5\npress left\nmove 80 35\nrelease left\nkey x", "", false, 'x', 0},
      // A press in the bar beside every title chooses nothing.
      {"move 600 5\npress left\nrelease left\nkey x", "", false, 'x', 0},
      {"move 56 5\npress left\nrelease left\nkey x", "", false, 'x', 0},
      // A press outside the bar is handed to the caller.
      {"move 300 200\npress left", "", false, '?', 1},
      {"move 300 200\npress right", "", false, '?', 2},
  };
  for (const auto& row : rows) {
    Recorder rec;
    const PollResult r = Poll(3, row.script, {}, true, &rec);
    EXPECT_EQ(r.flags, row.flags) << row.script;
    EXPECT_EQ(r.chosen, *row.flags != 0) << row.script;
    EXPECT_EQ(r.areaSaved, row.areaSaved) << row.script;
    EXPECT_EQ(r.key, row.key) << row.script;
    EXPECT_EQ(r.buttons, row.buttons) << row.script;
    EXPECT_TRUE(r.restored) << row.script;
    EXPECT_TRUE(r.clipRestored) << row.script;
    EXPECT_FALSE(r.keysLeft) << row.script;
    EXPECT_TRUE(r.pointerShown) << row.script;
    for (const auto& [function, visible] : rec.kernelCalls)
      EXPECT_FALSE(Draws(function) && visible) << row.script << ": function " << function;
  }
}

// A button held on the bar goes through thousands of passes; each title's width is measured
// once per PollMenuBar, not at every pass. The widths still decide the hits (rows above).
TEST(PollMenuBar, AHeldButtonMeasuresEachTitleOnce) {
  const struct {
    const char* script;
    const char* flags;
  } rows[] = {
      {"move 120 5\npress left\nwait 300\nmove 170 5\nwait 300\nrelease left", "Run"},
      {"move 600 5\npress left\nwait 300\nrelease left\nkey x", ""},
      {"move 30 5\npress left\nwait 300\nmove 70 5\nwait 300\nmove 80 50\nrelease left",
       "Edit/Cut"},
  };
  for (const auto& row : rows) {
    Recorder rec;
    // The passes are what is counted: every look is taken one by one.
    const PollResult r = Poll(3, row.script, {}, true, &rec, {},
                              [](support::TestPc& pc) { pc.frontend->SetEveryLook(true); });
    EXPECT_EQ(r.flags, row.flags) << row.script;
    int widths = 0;
    for (const auto& call : rec.kernelCalls) widths += call.first == 92;
    // The six titles once; each opening (at most three a row) lays out the entries, at most
    // twelve, and measures the opened title.
    constexpr int kTitles = 6, kOpenings = 3, kPerOpening = 12 + 1;
    EXPECT_LE(widths, kTitles + kOpenings * kPerOpening) << row.script;
    EXPECT_GT(rec.mouseCalls, 20000) << row.script << ": the button was held for 300 ms or more";
  }
}

// Keys typed before a press are dropped, whether the press opens a title or is handed over.
TEST(PollMenuBar, PressDiscardsTypedKeys) {
  const struct {
    int16_t x, y, button;
    const char* script;
    const char* flags;
    int16_t buttons;
  } rows[] = {
      {300, 200, 1, "", "", 1},
      {120, 5, 1, "wait 10\nrelease left", "Go", 0},
      {30, 5, 2, "wait 10\nmove 40 35\nrelease right", "File/Open", 0},
  };
  for (const auto& row : rows) {
    const PollResult r =
        Poll(3, row.script, {"a", "Alt+F", "b"}, true, nullptr, {}, [&](support::TestPc& pc) {
          pc.machine->mouse.MoveTo(row.x, row.y);
          pc.machine->mouse.SetButtons(uint16_t(row.button));
        });
    EXPECT_EQ(r.flags, row.flags) << row.script;
    EXPECT_EQ(r.buttons, row.buttons) << row.script;
    EXPECT_EQ(r.key, '?') << row.script;
    EXPECT_FALSE(r.keysLeft) << row.script;
    EXPECT_TRUE(r.restored) << row.script;
  }
}

TEST(PollMenuBar, PressOutsideTheBarReportsThePointer) {
  const PollResult r = Poll(3, "move 300 200\npress left", {}, true);
  EXPECT_FALSE(r.chosen);
  EXPECT_EQ(r.mouseX, 300);
  EXPECT_EQ(r.mouseY, 200);
  EXPECT_EQ(r.buttons, 1);
}

// The saved area reaches from the pull-down's left edge to the title's right end, on whole
// bytes, so that nothing of the highlight stays behind.
TEST(PollMenuBar, SavesTheWholeTitleWiderThanItsPullDown) {
  Poll(3, "", Split("Alt+F Left Enter"), false, nullptr, [](TestMenus& m, support::TestPc& pc) {
    const auto& calls = pc.machine->gfx->calls;
    std::vector<std::vector<int16_t>> saved;
    for (const auto& c : calls)
      if (c.function == kGetImage)
        saved.push_back(
            {int16_t(c.regs.bx), int16_t(c.regs.cx), int16_t(c.regs.dx), int16_t(c.regs.si)});
    ASSERT_EQ(TextWidth(2, m.longTitle.title), 136);
    ASSERT_EQ(m.longTitle.x, 260);
    ASSERT_EQ(m.longTitle.boxRight, 260 + 48 - 1);
    // File first, then the long title: x 256..407 (its text ends at 260 + 136 + 4 = 400).
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1], (std::vector<int16_t>{256, 0, 407, m.longTitle.boxBottom}));
  });
}

// The highlight lies exactly over the title's rectangle and the entry bar exactly over the
// entry: the open pull-down compared with the screen before and with itself unmarked.
void CheckHighlights(int displayType) {
  support::TestPc pc(displayType, "", pc::gfx::Numbering::Main, {}, {"voxora", PC_FONT_DIR});
  for (const char* k : {"Alt+F", "Down"}) pc.machine->keyboard.Push(*pc::KeyFromName(k));
  pc.machine->keyboard.Push(*pc::KeyFromName("Enter"));
  pc.machine->Run([&] {
    StartBinding();
    StartSaveStack();
    SetUpColours();
    SetUpFonts();
    EnterGraphics();
    TestMenus m;
    DrawMenuBar(m.bar);
    const std::vector<uint8_t> before = pc.machine->gfx->ShownPixels();
    const int width = pc.machine->gfx->display().width;
    auto at = [&](const std::vector<uint8_t>& p, int x, int y) { return p[y * width + x]; };

    // Open File unmarked, straight through the drawing steps.
    LayoutMenus(m.bar);
    bool saved = false;
    DrawPullDown(m.bar, m.file, saved);
    EXPECT_TRUE(saved);
    const std::vector<uint8_t> open = pc.machine->gfx->ShownPixels();
    const int16_t titleRight = int16_t(m.file.x + TextWidth(2, m.file.title) + 4);
    int changedOutside = 0, wrongInTitle = 0;
    for (int16_t y = 0; y <= MaxY(); ++y) {
      for (int16_t x = 0; x <= MaxX(); ++x) {
        const bool inTitle =
            PointInRect(x, y, m.file.x, m.file.y, titleRight, int16_t(m.file.titleBottom - 1));
        const bool inBox =
            PointInRect(x, y, m.file.boxLeft, m.file.boxTop, m.file.boxRight, m.file.boxBottom);
        if (inTitle) wrongInTitle += at(open, x, y) != (at(before, x, y) ^ HighlightColour);
        if (!inTitle && !inBox) changedOutside += at(open, x, y) != at(before, x, y);
      }
    }
    EXPECT_EQ(wrongInTitle, 0) << "display type " << displayType;
    EXPECT_EQ(changedOutside, 0) << "display type " << displayType;
    SetClip(0, 0, MaxX(), MaxY());
    PopScreenArea();
    EXPECT_EQ(pc.machine->gfx->ShownPixels(), before);

    // Alt+F, Down, Enter: Print is chosen and marked.
    bool chosen = false, areaSaved = false;
    char key = 0, extKey = 0;
    int16_t mx = 0, my = 0, buttons = 0;
    PollMenuBar(m.bar, chosen, areaSaved, key, extKey, mx, my, buttons);
    ASSERT_TRUE(chosen && m.print.chosen);
    const std::vector<uint8_t> marked = pc.machine->gfx->ShownPixels();
    int wrongInBar = 0, changedElsewhere = 0;
    for (int16_t y = 0; y <= MaxY(); ++y) {
      for (int16_t x = 0; x <= MaxX(); ++x) {
        const bool inBar = PointInRect(x, y, int16_t(m.file.boxLeft + 1), m.print.top,
                                       int16_t(m.file.boxRight - 1), m.print.bottom);
        if (inBar) wrongInBar += at(marked, x, y) != (at(open, x, y) ^ HighlightColour);
        if (!inBar) changedElsewhere += at(marked, x, y) != at(open, x, y);
      }
    }
    EXPECT_EQ(wrongInBar, 0) << "display type " << displayType;
    EXPECT_EQ(changedElsewhere, 0) << "display type " << displayType;
    // For a person to look at: the snapshot of the open pull-down.
    if (const char* dir = std::getenv("MENU_BAR_SNAPSHOTS"))
      pc.Snapshot(std::string(dir) + "/pulldown_type" + std::to_string(displayType) + ".png");
    SetClip(0, 0, MaxX(), MaxY());
    PopScreenArea();
    EXPECT_EQ(pc.machine->gfx->ShownPixels(), before);
  });
}

TEST(DrawPullDown, MarksExactlyTheTitleAndTheEntry) {
  for (int displayType : {1, 2, 3, 4}) CheckHighlights(displayType);
}

TEST(DrawMenuBar, FillsTheBarAndPaintsTheBackdrop) {
  for (int displayType : {1, 3}) {
    support::TestPc pc(displayType, "", pc::gfx::Numbering::Main, {}, {"voxora", PC_FONT_DIR});
    pc.machine->Run([&] {
      StartBinding();
      SetUpColours();
      SetUpFonts();
      EnterGraphics();
      TestMenus m;
      m.file.currentEntry = &m.quit;
      DrawMenuBar(m.bar);
      EXPECT_EQ(m.file.currentEntry, &m.open);
      const int16_t h = CharHeight();
      // Right of every title the bar is plain; its bottom row is the line.
      EXPECT_EQ(pc.Count(500, 0, MaxX(), h, uint8_t(MenuBarColour)), (MaxX() - 499) * (h + 1));
      EXPECT_EQ(pc.Count(0, h + 1, MaxX(), h + 1, uint8_t(MenuLineColour)), MaxX() + 1);
      // The title's text lies in the bar.
      EXPECT_GT(pc.Count(m.file.x + 2, 1, m.file.x + 33, h, uint8_t(TextColour)), 0);
      // The backdrop is the checkerboard: half of every row below the bar in the colour.
      const int backdrop = pc.Count(0, h + 2, MaxX(), MaxY(), uint8_t(BackdropColour));
      EXPECT_EQ(backdrop, (MaxX() + 1) * (MaxY() - h - 1) / 2) << displayType;
      EXPECT_NE(pc.Pixel(0, h + 2), pc.Pixel(1, h + 2));
      EXPECT_NE(pc.Pixel(0, h + 2), pc.Pixel(0, h + 3));
    });
  }
}

}  // namespace
