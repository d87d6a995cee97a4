#include "app/view_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/cell_space.h"
#include "app/command_loop.h"
#include "kernel/main_edition.h"
#include "machine/kernel_functions.h"
#include "tests/support/test_pc.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/save_stack.h"
#include "toolkit/standard_dialogs.h"

namespace {

using namespace kernel_main;

// Display type 3 (8 x 14 cells): the grid area and the label area, and in the input box the
// field (216, 142)-(257, 160) and the buttons OK (240, 182) and Cancel (352, 182).
constexpr int16_t kGrid[4] = {30, 26, 602, 298};
constexpr int16_t kLabel[4] = {520, 0, 639, 14};
const std::string kField = "click left 230 150\n";
const std::string kCancel = "click left 352 182\n";

using namespace kernel_functions::main_numbering;

// Printed pages go to the test's temporary folder.
pc::Settings PrintToTemp() {
  pc::Settings settings;
  settings.printDir = testing::TempDir();
  return settings;
}

// The application as it stands after start-up, with a mouse, on a headless machine; `body` runs
// one command. The kernel calls it makes are recorded from its start.
struct CommandRun {
  CommandRun(const std::string& script, const std::function<void()>& body)
      : pc(3, script, pc::gfx::Numbering::Main, PrintToTemp(), {"voxora", PC_FONT_DIR}) {
    status = pc.machine->Run([&] {
      StartUp();
      LayOutMessageBox("Input out of range", rangeBox, button);
      LayOutMessageBox("Error in numerical input", numericBox, button);
      from = pc.machine->gfx->calls.size();
      body();
    });
  }

  // Where the calls with this function code and these first four arguments come, from the
  // command's start on.
  std::vector<std::size_t> Calls(uint16_t function, const int16_t (&args)[4]) const {
    std::vector<std::size_t> at;
    const auto& calls = pc.machine->gfx->calls;
    for (std::size_t i = from; i < calls.size(); ++i) {
      const auto& r = calls[i].regs;
      if (calls[i].function == function && int16_t(r.bx) == args[0] && int16_t(r.cx) == args[1] &&
          int16_t(r.dx) == args[2] && int16_t(r.si) == args[3])
        at.push_back(i);
    }
    return at;
  }
  bool Shown(const Dialog& box) const {
    return !Calls(kSetClip, {box.left, box.top, box.right, box.bottom}).empty();
  }

  support::TestPc pc;
  int status = -1;
  std::size_t from = 0;
  Dialog rangeBox, numericBox;
  DialogItem button;
};

enum class Message { None, Range, Numeric };

TEST(GotoCommand, ShowsTheLayerOrSaysWhyNot) {
  const struct {
    const char* what;
    std::string script;
    int16_t layer;
    Message message;
    bool drawn;  // the grid and the label drawn for the layer
  } rows[] = {
      {"15", kField + "type 15\nkey Enter\n", 15, Message::None, true},
      {"$F", kField + "type $F\nkey Enter\n", 15, Message::None, true},
      {"leading blank", kField + "type  7\nkey Enter\n", 7, Message::None, true},
      {"the current layer", kField + "type 3\nkey Enter\n", 3, Message::None, true},
      {"Enter at once: the current number", "key Enter\n", 3, Message::None, true},
      {"Cancel", kField + "type 9\n" + kCancel, 3, Message::None, false},
      {"Escape", "key Esc\n", 3, Message::None, false},
      {"emptied", kField + "key Backspace\nkey Enter\n", 3, Message::None, false},
      {"0", kField + "type 0\nkey Enter\nkey Enter\n", 3, Message::Range, false},
      {"16", kField + "type 16\nkey Enter\nkey Enter\n", 3, Message::Range, false},
      {"-1", kField + "type -1\nkey Enter\nkey Enter\n", 3, Message::Range, false},
      {"x", kField + "type x\nkey Enter\nkey Enter\n", 3, Message::Numeric, false},
      {"7 ", kField + "type 7 \nkey Enter\nkey Enter\n", 3, Message::Numeric, false},
      {"blanks", kField + "type    \nkey Enter\nkey Enter\n", 3, Message::Numeric, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    CommandRun run(row.script, [] {
      CurrentLayer = 3;
      GotoCommand();
    });
    ASSERT_EQ(run.status, 0) << run.pc.out;
    EXPECT_EQ(CurrentLayer, row.layer);
    EXPECT_EQ(run.Shown(run.rangeBox), row.message == Message::Range);
    EXPECT_EQ(run.Shown(run.numericBox), row.message == Message::Numeric);
    // A number in range is shown, grid first, also when it is the current layer.
    const auto grids = run.Calls(kFillRect, kGrid), labels = run.Calls(kFillRect, kLabel);
    ASSERT_EQ(grids.size(), row.drawn ? 1u : 0u);
    ASSERT_EQ(labels.size(), row.drawn ? 1u : 0u);
    if (row.drawn) {
      EXPECT_LT(grids[0], labels[0]);
    }
  }
}

TEST(DisplayAndPrint, LeaveCellsAndLayerAndEndWithTheGrid) {
  const struct {
    const char* what;
    std::string script;
    void (*command)();
    std::size_t pages;
  } rows[] = {
      {"Display", "key Enter\n", DisplayCommand, 0},
      {"Print", "", PrintCommand, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    CellSpace before{};
    CommandRun run(row.script, [&] {
      SetCell(8, 8, 8, 1);
      SetCell(2, 3, 4, 1);
      SetCell(14, 14, 14, 1);
      CurrentLayer = 4;
      before = Cells;
      row.command();
    });
    ASSERT_EQ(run.status, 0) << run.pc.out;
    EXPECT_EQ(Cells, before);
    EXPECT_EQ(CurrentLayer, 4);
    // The picture's cubes came first; the grid replaces them.
    const auto grids = run.Calls(kFillRect, kGrid);
    ASSERT_FALSE(grids.empty());
    const auto& calls = run.pc.machine->gfx->calls;
    std::size_t lastTriangle = 0;
    for (std::size_t i = run.from; i < calls.size(); ++i)
      if (calls[i].function == kFillTriangle) lastTriangle = i;
    EXPECT_GT(lastTriangle, run.from);
    EXPECT_GT(grids.back(), lastTriangle);
    std::size_t pages = 0;
    for (std::size_t i = run.from; i < calls.size(); ++i) pages += calls[i].function == kPrintPage;
    EXPECT_EQ(pages, row.pages);
  }
}

}  // namespace
