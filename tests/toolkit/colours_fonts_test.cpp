/*
 * Checks how the toolkit sets up its colours and fonts at the start of a program. SchemeFor and
 * RunFontSetUp each run a small program on a test machine that starts the kernel binding and then
 * calls the set-up functions; the tests read the colours and fonts from global variables and the
 * rest from recorded kernel calls. The globals keep the values of the latest run, so the order of
 * runs and checks matters.
 */
#include "toolkit/colours_fonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kernel/main_edition.h"
#include "machine/kernel_functions.h"
#include "tests/support/e2e.h"
#include "tests/support/test_pc.h"

namespace {

using namespace kernel_functions::main_numbering;

namespace fs = std::filesystem;

std::vector<int16_t> SchemeFor(int displayType) {
  support::TestPc pc(displayType);
  pc.machine->Run([] {
    kernel_main::StartBinding();
    SetUpColours();
  });
  // Copies the globals while they belong to this display type, so that schemes of different types
  // can be compared side by side.
  return {WindowColour,      WindowFrameColour,      TextColour,
          HighlightColour,   BackdropColour,         MenuBarColour,
          PullDownColour,    MenuLineColour,         ScrollTroughColour,
          ScrollThumbColour, ScrollThumbFrameColour, ControlFrameColour};
}

// The two-colour displays share one scheme and the colour displays another; every colour is
// one the display has, and what must stand out does: texts and frames on what they are drawn
// on, and the exclusive-or highlight, which must change every colour it marks and keep the
// marked text readable.
TEST(ColourScheme, FollowsTheDisplayTypeAndKeepsEverythingVisible) {
  EXPECT_EQ(SchemeFor(1), SchemeFor(2));
  EXPECT_EQ(SchemeFor(3), SchemeFor(4));
  EXPECT_NE(SchemeFor(1), SchemeFor(3));
  for (int type = 1; type <= 4; ++type) {
    SCOPED_TRACE("display type " + std::to_string(type));
    const int colours = type <= 2 ? 2 : 16;
    // This call also leaves the globals set for the current type, and the checks further down in
    // the loop read them. Without it they would test the colours of an earlier run.
    for (int16_t c : SchemeFor(type)) {
      EXPECT_GE(c, 0);
      EXPECT_LT(c, colours);
    }
    const struct {
      const char* what;
      int16_t drawn, on;
    } differ[] = {
        {"text on a window", TextColour, WindowColour},
        {"text on the menu bar", TextColour, MenuBarColour},
        {"text on a pull-down menu", TextColour, PullDownColour},
        {"a window frame", WindowFrameColour, WindowColour},
        {"a control's outline", ControlFrameColour, WindowColour},
        {"a menu line", MenuLineColour, PullDownColour},
        {"the thumb's outline", ScrollThumbFrameColour, ScrollThumbColour},
    };
    for (const auto& d : differ) EXPECT_NE(d.drawn, d.on) << d.what;
    EXPECT_NE(HighlightColour, 0) << "exclusive-or with 0 shows nothing";
    for (int16_t fill : {WindowColour, MenuBarColour, PullDownColour}) {
      EXPECT_LT(fill ^ HighlightColour, colours);
      // Exclusive-or with the same value keeps different colours different, so this holds as long
      // as the text differs from the fill. On two colours, text 0 on fill 1 marked with 1 becomes
      // text 1 on fill 0.
      EXPECT_NE(TextColour ^ HighlightColour, fill ^ HighlightColour) << "highlighted text";
    }
  }
  const std::vector<int16_t> colour = SchemeFor(3);
  EXPECT_GT(std::set<int16_t>(colour.begin(), colour.end()).size(), 2u)
      << "the colour displays use colour";
}

TEST(FontDirectoryPrefix, AddsOneSeparatorOnlyWhereNeeded) {
  // A name that ends in a backslash, a slash or a colon is already separated from what follows. An
  // empty one stays empty, because a lone separator would point to the root instead of the current
  // folder.
  const struct {
    const char* parameter;
    const char* prefix;
  } rows[] = {
      {"C:\\FONTS", "C:\\FONTS\\"}, {"C:\\FONTS\\", "C:\\FONTS\\"}, {"A:", "A:"},
      {"fonts", "fonts\\"},         {"fonts/", "fonts/"},           {"", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(FontDirectoryPrefix(row.parameter), row.prefix);
}

// Runs the font set-up with the given command line; `out` gets the text screen.
struct FontRun {
  int status = -1;
  std::string out;
  int loadFontCalls = 0;
  std::vector<uint16_t> functions;  // kernel function codes after the last LoadFont
  // The font of the last kSelectFont call, taken from es and di; earlier selections are
  // overwritten.
  dos::FarPtr selected;
};

FontRun RunFontSetUp(int displayType, std::vector<std::string> args) {
  // The program name takes the first place, so an empty list means a command line without
  // parameters.
  args.insert(args.begin(), "voxora");
  support::TestPc pc(displayType, "", pc::gfx::Numbering::Main, {}, args);
  FontRun run;
  run.status = pc.machine->Run([] {
    kernel_main::StartBinding();
    SetUpColours();
    SetUpFonts();
  });
  run.out = pc.out;
  for (const auto& call : pc.machine->gfx->calls) {
    if (call.function == kLoadFont) ++run.loadFontCalls;
    if (call.function == kSelectFont) run.selected = {call.regs.es, call.regs.di};
  }
  return run;
}

TEST(FontSetUp, NamesTheMissingFileWithItsDirectory) {
  // The normal font depends on the display: STD9X14 on type 1, STD8X14 on type 3 and STD8X8 on
  // types 2 and 4. The directory part is what FontDirectoryPrefix makes of the parameter.
  const struct {
    int displayType;
    std::vector<std::string> args;
    const char* line;
  } rows[] = {
      {3, {"C:\\FONTS"}, "C:\\FONTS\\STD8X14.FON not found\n"},
      {3, {"C:\\FONTS\\"}, "C:\\FONTS\\STD8X14.FON not found\n"},
      {3, {"A:"}, "A:STD8X14.FON not found\n"},
      {1, {"nofonts"}, "nofonts\\STD9X14.FON not found\n"},
      {2, {"nofonts/"}, "nofonts/STD8X8.FON not found\n"},
      {4, {"nofonts"}, "nofonts\\STD8X8.FON not found\n"},
      // No parameter, or more than one: the plain names in the current folder.
      {3, {}, "STD8X14.FON not found\n"},
      {3, {PC_FONT_DIR, PC_FONT_DIR}, "STD8X14.FON not found\n"},
  };
  // In an empty folder, where the drive letters and relative names find nothing.
  const auto previous = fs::current_path();
  // The current folder belongs to the whole process, so it is put back after the loop. The checks
  // inside are EXPECTs, which do not return early and skip that.
  fs::current_path(support::FreshDir("font_names"));
  for (const auto& row : rows) {
    const FontRun run = RunFontSetUp(row.displayType, row.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, row.line);
    EXPECT_EQ(run.loadFontCalls, 1) << "the bold font is not tried after the normal one failed";
  }
  fs::current_path(previous);
}

TEST(FontSetUp, LoadsBothFontsAndSelectsTheNormalOne) {
  for (int displayType = 1; displayType <= 4; ++displayType) {
    const FontRun run = RunFontSetUp(displayType, {PC_FONT_DIR});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.loadFontCalls, 2);
    // Compared as linear addresses, because different segment and offset pairs can mean the same
    // place in memory.
    EXPECT_EQ(dos::Linear(run.selected), dos::Linear(NormalFont));
    EXPECT_NE(dos::Linear(NormalFont), dos::Linear(BoldFont));
  }
}

TEST(FontSetUp, DosNamesOfTheDirectoryAllWork) {
  // The machine maps "/" and "\" alike and a drive letter to the current folder.
  const std::string dir = support::FreshDir("font_dos_names");
  fs::create_directory(dir + "/fonts");
  // The fonts are copied below the new folder so that the relative names in the list have
  // something to find.
  for (const auto& entry : fs::directory_iterator(PC_FONT_DIR))
    fs::copy_file(entry.path(), dir + "/fonts/" + entry.path().filename().string());
  const auto previous = fs::current_path();
  fs::current_path(dir);
  for (const char* parameter : {"fonts", "fonts/", "fonts\\", "A:fonts"}) {
    const FontRun run = RunFontSetUp(3, {parameter});
    EXPECT_EQ(run.status, 0) << parameter << ": " << run.out;
  }
  fs::current_path(dir + "/fonts");
  // "A:" gets no separator and so means the current folder of the drive, which is why the test
  // first moves into the folder with the fonts.
  EXPECT_EQ(RunFontSetUp(3, {"A:"}).status, 0);
  fs::current_path(previous);
}

TEST(FontSetUp, AMissingBoldFontIsNamedAfterTheNormalOneLoaded) {
  const std::string dir = support::FreshDir("font_no_bold");
  // With just the normal font in the folder the first load succeeds and the second fails, which
  // shows in the two LoadFont calls counted below.
  fs::copy_file(fs::path(PC_FONT_DIR) / "STD8X14.FON", fs::path(dir) / "STD8X14.FON");
  const FontRun run = RunFontSetUp(3, {dir});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, dir + "\\STDB8X14.FON not found\n");
  EXPECT_EQ(run.loadFontCalls, 2);
}

}  // namespace
