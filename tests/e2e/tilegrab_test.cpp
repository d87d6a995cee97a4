// Tilegrab run as a user runs it: headless scripts, a screen file, the two files it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/glyphgrab/screen_picture.h"
#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;
using capture_test::Click;

// A 4-byte header and 70 rows of 13 bytes: 4 + 910 = 914. A row of 100 pixels at 8 to a byte needs
// 13 bytes, with 4 bits left over.
constexpr std::size_t kPictureBytes = 914;

// A folder with a screen file and the same screen in memory, so that a test can compare captured
// pixels with their source. Both members are initialized before the constructor's body uses them.
struct Folder {
  std::string dir = support::FreshDir("tilegrab-e2e");
  capture_test::ScreenPicture screen = capture_test::SpeckledScreen();
  Folder() { EXPECT_TRUE(capture_test::WriteScreenFile(dir + "/SCREEN.PNG", screen)); }
};

support::RunResult RunTilegrab(const Folder& f, std::vector<std::string> args,
                               const std::string& script,
                               std::vector<std::pair<std::string, std::string>> env = {}) {
  support::RunSpec spec;
  spec.program = "tilegrab";
  spec.args = std::move(args);
  spec.env = std::move(env);
  spec.script = script;
  spec.cwd = f.dir;
  return support::Run(spec);
}

// The status tells how far a run got: 2 for a wrong number of arguments, 1 for a size that is not
// a number or is out of range, 3 for sizes accepted. The limits show in the pairs 101 refused for
// the width, and 70 accepted but 71 refused for the height.
TEST(Tilegrab, Arguments) {
  const std::string usage =
      "Usage Tilegrab [Screen File] [Pic File] [HSize] [VSize]\n"
      "Active keys are I and mouse. Pic File must have no extension.\n";
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  // Accepted sizes lead into graphics, where the empty script soon runs out (status 3).
  const std::vector<Row> rows = {
      {{}, 2, usage},
      {{"SCREEN.PNG"}, 2, usage},
      {{"SCREEN.PNG", "T"}, 2, usage},
      {{"SCREEN.PNG", "T", "50"}, 2, usage},
      {{"SCREEN.PNG", "T", "50", "50", "50"}, 2, usage},
      {{"SCREEN.PNG", "T", "5O", "50"}, 1, "Fatal error\n"},
      {{"SCREEN.PNG", "T", "50x", "50"}, 1, "Fatal error\n"},
      {{"SCREEN.PNG", "T", "-1", "50"}, 1, "Fatal error\n"},
      {{"SCREEN.PNG", "T", "101", "50"}, 1, "Fatal error\n"},
      {{"SCREEN.PNG", "T", "50", "71"}, 1, "Fatal error\n"},
      {{"SCREEN.PNG", "T", "", "50"}, 1, "Fatal error\n"},
      {{"SCREEN.PNG", "T", "50", "+"}, 1, "Fatal error\n"},
      {{"SCREEN.PNG", "T", "-", "50"}, 1, "Fatal error\n"},
      {{"SCREEN.PNG", "T", "+50", "50"}, 3, ""},
      {{"SCREEN.PNG", "T", "$32", "50"}, 3, ""},
      {{"SCREEN.PNG", "T", " 50", "50"}, 3, ""},
      {{"SCREEN.PNG", "T", "50", "70"}, 3, ""},
  };
  Folder f;
  for (const Row& row : rows) {
    std::string line;
    // The brackets make an empty argument and a leading blank visible in a failure message, as []
    // and [ 50].
    for (const auto& a : row.args) line += "[" + a + "]";
    const auto r = RunTilegrab(f, row.args, "", {{"PC_LOG", f.dir + "/log"}});
    EXPECT_EQ(r.status, row.status) << line;
    EXPECT_EQ(r.out, row.out) << line;
  }
  // The failures came before graphics: the kernel was never asked for anything, so the log
  // holds program ends only.
  std::istringstream log(support::FileText(f.dir + "/log"));
  // rfind with position 0 can match only at the start of the line, so this is a prefix test.
  for (std::string l; std::getline(log, l);) EXPECT_EQ(l.rfind("exit ", 0), 0u) << l;
}

TEST(Tilegrab, ThirtyTwoCaptures) {
  Folder f;
  std::string script;
  for (int n = 1; n <= 32; ++n) {
    // A step of 13 shifts the left edge by 5 bits within a byte each time, so the captures start
    // at all eight bit positions. The last one starts at (416, 160).
    script += Click(13 * n, 5 * n);
    if (n == 1) script += "snapshot first.png\n";
  }
  const auto r =
      RunTilegrab(f, {"SCREEN.PNG", "TILES", "50", "40"}, script, {{"PC_LOG", f.dir + "/log"}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::vector<uint8_t> pictures = support::FileBytes(f.dir + "/TILES.PIC");
  ASSERT_EQ(pictures.size(), 29248u);
  for (int n = 1; n <= 32; ++n) {
    const std::size_t start = kPictureBytes * (n - 1);
    // Both header numbers have their low byte first. The first is one less than the 100 pixels of
    // a row, while the second is the full 70 rows.
    ASSERT_EQ(pictures[start] | pictures[start + 1] << 8, 99) << n;
    ASSERT_EQ(pictures[start + 2] | pictures[start + 3] << 8, 70) << n;
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 100; ++x) {
        // The leftmost pixel is the highest bit. Pixel (9, 1) is in byte 4 + 13 + 1 = 18 of its
        // picture, under mask 0x40.
        const bool bit = pictures[start + 4 + 13 * y + x / 8] & (0x80 >> (x % 8));
        // A picture keeps its full 100 by 70 whatever size was asked for, and everything outside
        // the 50 by 40 captured must be 0. The size tests come first, so the screen is read only
        // inside the captured area.
        const bool expected = x < 50 && y < 40 && f.screen.At(13 * n + x, 5 * n + y) != 0;
        ASSERT_EQ(bit, expected) << "picture " << n << " pixel " << x << "," << y;
      }
  }
  EXPECT_EQ(support::FileBytes(f.dir + "/TILES.DEF"),
            (std::vector<uint8_t>{0x20, 0x00, 0x64, 0x00, 0x46, 0x00, 0x92, 0x03, 0x40, 0x72}));

  std::istringstream log(support::FileText(f.dir + "/log"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(log, l);) lines.push_back(l);
  // One tone for each of the 32 captures and one line for the end of the program.
  ASSERT_EQ(lines.size(), 33u);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(lines[i], "tone 800 Hz 10 ms");
  EXPECT_EQ(lines[32], "exit 0");
}

TEST(Tilegrab, AFailedPictureFileLeavesNoShortFileAndNoDefinition) {
  Folder f;
  std::string script;
  for (int n = 1; n <= 32; ++n) script += Click(5 * n, 5 * n);
  // The files of the folder but the run's own (.stdout, .stderr, .script).
  const auto names = [&] {
    std::vector<std::string> n = support::FileNames(f.dir);
    // The screen file stays in the list, so the later comparison also shows that it was not
    // removed.
    std::erase_if(n, [](const std::string& name) { return name.front() == '.'; });
    return n;
  };
  // Has to be taken before the run, as the state the failed run must leave.
  const auto before = names();
  // The disk fills up while the picture file is written.
  const auto r = support::Run({.program = "tilegrab",
                               .args = {"SCREEN.PNG", "TILES", "10", "10"},
                               .script = script,
                               .cwd = f.dir,
                               .fileSizeLimit = 1000});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Fatal error\n");
  EXPECT_FALSE(fs::exists(f.dir + "/TILES.PIC"));
  // The definition alone would fit under the 1000 bytes, so its absence shows that it is not
  // written once the pictures have failed.
  EXPECT_FALSE(fs::exists(f.dir + "/TILES.DEF"));
  // Comparing the whole list also catches a partly written file under some other name, which the
  // two checks above would miss.
  EXPECT_EQ(names(), before) << "nothing left behind";
}

}  // namespace
