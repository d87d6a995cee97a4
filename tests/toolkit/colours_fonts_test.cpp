#include "toolkit/colours_fonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/main_edition.h"
#include "tests/support/e2e.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;

struct SchemeRow {
  int displayType;
  std::vector<int16_t> colours;  // in the order of the header's declarations
};

std::vector<int16_t> CurrentScheme() {
  return {WindowColour,      WindowFrameColour,      TextColour,
          HighlightColour,   BackdropColour,         MenuBarColour,
          PullDownColour,    MenuLineColour,         ScrollTroughColour,
          ScrollThumbColour, ScrollThumbFrameColour, ControlFrameColour};
}

TEST(ColourScheme, FollowsTheDisplayType) {
  const std::vector<int16_t> mono = {1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0};
  const std::vector<int16_t> colour = {15, 9, 0, 15, 15, 11, 15, 0, 3, 15, 0, 1};
  const SchemeRow rows[] = {{1, mono}, {2, mono}, {3, colour}, {4, colour}};
  for (const auto& row : rows) {
    support::TestPc pc(row.displayType);
    pc.machine->Run([] {
      kernel_main::StartBinding();
      SetUpColours();
    });
    EXPECT_EQ(CurrentScheme(), row.colours) << "display type " << row.displayType;
    if (row.displayType <= 2) {
      for (int16_t c : CurrentScheme()) EXPECT_TRUE(c == 0 || c == 1);
    }
  }
}

TEST(FontDirectoryPrefix, AddsOneSeparatorOnlyWhereNeeded) {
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
  dos::FarPtr selected;
};

FontRun RunFontSetUp(int displayType, std::vector<std::string> args) {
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
    if (call.function == 91) ++run.loadFontCalls;
    if (call.function == 89) run.selected = {call.regs.es, call.regs.di};
  }
  return run;
}

TEST(FontSetUp, NamesTheMissingFileWithItsDirectory) {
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
    EXPECT_EQ(dos::Linear(run.selected), dos::Linear(NormalFont));
    EXPECT_NE(dos::Linear(NormalFont), dos::Linear(BoldFont));
  }
}

TEST(FontSetUp, DosNamesOfTheDirectoryAllWork) {
  // The machine maps "/" and "\" alike and a drive letter to the current folder.
  const std::string dir = support::FreshDir("font_dos_names");
  fs::create_directory(dir + "/fonts");
  for (const auto& entry : fs::directory_iterator(PC_FONT_DIR))
    fs::copy_file(entry.path(), dir + "/fonts/" + entry.path().filename().string());
  const auto previous = fs::current_path();
  fs::current_path(dir);
  for (const char* parameter : {"fonts", "fonts/", "fonts\\", "A:fonts"}) {
    const FontRun run = RunFontSetUp(3, {parameter});
    EXPECT_EQ(run.status, 0) << parameter << ": " << run.out;
  }
  fs::current_path(dir + "/fonts");
  EXPECT_EQ(RunFontSetUp(3, {"A:"}).status, 0);
  fs::current_path(previous);
}

TEST(FontSetUp, AMissingBoldFontIsNamedAfterTheNormalOneLoaded) {
  const std::string dir = support::FreshDir("font_no_bold");
  fs::copy_file(fs::path(PC_FONT_DIR) / "STD8X14.FON", fs::path(dir) / "STD8X14.FON");
  const FontRun run = RunFontSetUp(3, {dir});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, dir + "\\STDB8X14.FON not found\n");
  EXPECT_EQ(run.loadFontCalls, 2);
}

}  // namespace
