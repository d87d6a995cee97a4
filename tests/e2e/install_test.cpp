// `cmake --install` into a prefix of its own, and the installed programs run from elsewhere as a
// user would run them: Voxora with the installed font folder, the manual pages through man.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "machine/exit_status.h"
#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;

// The single quotes keep blanks and other shell characters in a path literal inside the
// std::system commands below. The path itself must hold no single quote, which would end the
// quoting.
std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

class Install : public ::testing::Test {
 protected:
  // One installation per test process, made by the first test that needs it.
  static void SetUpTestSuite() {
    // The folder has to exist before the command runs: its log lies inside it, and the shell opens
    // that log before it starts cmake. The build tree to install from is taken to be the parent of
    // the programs' folder.
    prefix_ = fs::path(support::FreshDir("prefix"));
    const fs::path build = fs::path(support::BinDir()).parent_path();
    const fs::path log = prefix_ / "install.log";
    status_ = std::system(("cmake --install " + Quoted(build) + " --prefix " + Quoted(prefix_) +
                           " > " + Quoted(log) + " 2>&1")
                              .c_str());
    log_ = support::FileText(log);
  }
  // A fatal failure here skips the test's body, so after a failed installation each test reports
  // the install log instead of a string of missing files.
  void SetUp() override { ASSERT_EQ(status_, 0) << log_; }

  static fs::path prefix_;
  static int status_;
  static std::string log_;
};

fs::path Install::prefix_;
// Not zero at the start, so SetUp passes only once a command has really returned 0.
int Install::status_ = -1;
std::string Install::log_;

const char* const kPrograms[] = {"voxora", "glyphgrab", "tilegrab", "fontbuild"};
const char* const kFonts[] = {"STD9X14.FON",  "STD8X8.FON",  "STD8X14.FON",
                              "STDB9X14.FON", "STDB8X8.FON", "STDB8X14.FON"};

TEST_F(Install, PutsProgramsFontsAndManualPagesInPlace) {
  for (const char* program : kPrograms) {
    const fs::path path = prefix_ / "bin" / program;
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_exec, fs::perms::none) << path;
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/man/man1" / (std::string(program) + ".1")))
        << program;
  }
  for (const char* font : kFonts) {
    const fs::path installed = prefix_ / "share/voxora/fonts" / font;
    // The comparison ties the installed copy to the source font byte for byte. The size below it
    // is a separate, fixed expectation that does not depend on the source folder.
    EXPECT_EQ(support::FileText(installed), support::FileText(fs::path(support::FontDir()) / font))
        << installed;
    EXPECT_EQ(fs::file_size(installed), 29184u) << installed;
  }
}

TEST_F(Install, InstalledVoxoraStartsFromAnotherFolderWithTheInstalledFonts) {
  support::RunSpec spec;
  spec.program = (prefix_ / "bin/voxora").string();
  spec.args = {(prefix_ / "share/voxora/fonts").string()};
  spec.env = {{"PC_DISPLAY", "3"}};
  // The script holds no quit, so the run is expected to end with kExitScriptUsedUp rather than 0.
  spec.script = "key Enter\nsnapshot open.png\n";  // Enter closes the opening about box
  const support::RunResult installed = support::Run(spec);
  EXPECT_EQ(installed.status, pc::kExitScriptUsedUp)
      << "the script runs out while Voxora waits: " << installed.err;
  EXPECT_EQ(installed.out, "");
  ASSERT_NE(installed.cwd, prefix_.string());

  const support::Picture p = support::ReadPicture(installed.cwd + "/open.png");
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 350);
  // The menu bar: 14 rows of its colour (11) with black title text, a black line beneath.
  int bar = 0, text = 0;
  // Rows 0 to 14 are counted, 640 x 15 = 9600 pixels. The two counts must add up to exactly that,
  // so a single pixel of a third colour fails the test.
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 640; ++x) {
      bar += p.At(x, y) == 11;
      text += p.At(x, y) == 0;
    }
  }
  EXPECT_EQ(bar + text, 640 * 15);
  EXPECT_GT(text, 100) << "the titles are drawn";
  // ASSERT rather than EXPECT: a missing line gives one failure, not 640.
  for (int x = 0; x < 640; ++x) ASSERT_EQ(p.At(x, 15), 0) << x;

  // The same screen as the program in the build tree draws.
  spec.program = "voxora";
  // Only the program and its font folder change; display type and script carry over from the first
  // run, so the two pictures can be compared pixel for pixel.
  spec.args = {support::FontDir()};
  const support::RunResult built = support::Run(spec);
  ASSERT_EQ(built.status, pc::kExitScriptUsedUp) << built.err;
  EXPECT_EQ(support::ReadPicture(built.cwd + "/open.png").pixels, p.pixels);
}

TEST_F(Install, InstalledUtilitiesAnswerWithTheirUsage) {
  const struct {
    const char* program;
    int status;
    const char* firstLine;  // on standard output, or standard error for fontbuild
  } rows[] = {
      {"glyphgrab", 2, "Usage Glyphgrab [Screen File] [Font File]"},
      {"tilegrab", 2, "Usage Tilegrab [Screen File] [Pic File] [HSize] [VSize]"},
      {"fontbuild", 2, "usage: fontbuild"},
  };
  for (const auto& row : rows) {
    support::RunSpec spec;
    spec.program = (prefix_ / "bin" / row.program).string();
    const support::RunResult r = support::Run(spec);
    EXPECT_EQ(r.status, row.status) << row.program << ": " << r.err;
    // Both streams are joined because the usage goes to a different one depending on the program.
    EXPECT_NE((r.out + r.err).find(row.firstLine), std::string::npos) << row.program;
  }
}

TEST_F(Install, EveryManualPageRendersWithoutWarnings) {
  if (std::system("command -v man > /dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
  for (const char* program : kPrograms) {
    const fs::path page = prefix_ / "share/man/man1" / (std::string(program) + ".1");
    const fs::path out = prefix_ / (std::string(program) + ".txt");
    const fs::path err = prefix_ / (std::string(program) + ".err");
    // -l makes man read the named file instead of searching its own path for an installed page,
    // and MANWIDTH fixes the line width whatever the terminal.
    const int status = std::system(("MANWIDTH=80 man --warnings -l " + Quoted(page) + " > " +
                                    Quoted(out) + " 2> " + Quoted(err))
                                       .c_str());
    EXPECT_EQ(status, 0) << program;
    // The exit status alone does not show a formatting warning; an empty error stream does.
    EXPECT_EQ(support::FileText(err), "") << program;
    const std::string text = support::FileText(out);
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "EXAMPLES"}) {
      EXPECT_NE(text.find(section), std::string::npos) << program << " lacks " << section;
    }
    EXPECT_NE(text.find(program), std::string::npos) << program;
  }
}

}  // namespace
