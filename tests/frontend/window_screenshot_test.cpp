// The window's screenshot key F12: the shown page as a snapshot under a name never used
// before, and the key stays the window's.
#include "frontend/window_screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/frontend/window_compare.h"
#include "tests/frontend/x_session.h"
#include "tests/support/e2e.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;
using test::Child;

constexpr int kStartMs = 10'000;

// The probe's scene as the headless front end snapshots it.
support::Picture HeadlessScene() {
  support::RunSpec spec;
  spec.program = PC_WINDOW_PROBE;
  spec.args = {"scene"};
  // The probe answers q by halting with 0, so the run ends with that status before the script is
  // used up.
  spec.script = "snapshot scene.png\nkey q\n";
  const support::RunResult r = support::Run(spec);
  EXPECT_EQ(r.status, 0) << r.err;
  support::Picture p = support::ReadPicture(r.cwd + "/scene.png");
  fs::remove_all(r.cwd);
  return p;
}

TEST(WindowScreenshot, TakesTheFirstFreeNumberAndNeverReplacesAFile) {
  const std::string dir = support::FreshDir("screenshot");
  // With 01 and 03 taken, the first screenshot must fill the gap at 02, and the second must step
  // over both 02, just written, and 03 to reach 04.
  std::ofstream(dir + "/SCREEN01.PNG") << "an earlier file";
  std::ofstream(dir + "/SCREEN03.PNG") << "another";
  support::TestPc pc(3);
  // Sets the sixth pixel of the top row to colour 4. The page is not touched again, so both
  // screenshots must match expected.png byte for byte.
  pc.machine->gfx->state().pages[std::size_t(pc.machine->gfx->state().shownPage)][5] = 4;
  ASSERT_TRUE(pc.Snapshot(dir + "/expected.png"));

  std::string error;
  for (const char* expected : {"SCREEN02.PNG", "SCREEN04.PNG"}) {
    const auto path = pc::WriteScreenshot(pc.machine->console(), dir, error);
    ASSERT_TRUE(path) << error;
    EXPECT_EQ(*path, dir + "/" + expected);
    EXPECT_EQ(support::FileText(*path), support::FileText(dir + "/expected.png"));
  }
  EXPECT_EQ(support::FileText(dir + "/SCREEN01.PNG"), "an earlier file");
  EXPECT_EQ(support::FileText(dir + "/SCREEN03.PNG"), "another");

  // In a folder that does not exist the search must end with an error at the first name, not go on
  // trying higher numbers.
  EXPECT_FALSE(pc::WriteScreenshot(pc.machine->console(), dir + "/nofolder", error));
  EXPECT_EQ(error, dir + "/nofolder/SCREEN01.PNG: No such file or directory");
  fs::remove_all(dir);
}

TEST(WindowScreenshot, F12WritesTheShownPageAndIsNotAKeyOfTheProgram) {
  test::XSession x;
  std::string why;
  bool missing = false;
  // `missing` separates a server that is not installed, which skips the test, from one that failed
  // to start, which fails it.
  if (!x.Start(why, missing)) {
    if (missing) GTEST_SKIP() << why;
    FAIL() << why;
  }
  if (test::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
  const support::Picture scene = HeadlessScene();
  ASSERT_GT(scene.width, 0);
  const std::string dir = support::FreshDir("f12");
  std::ofstream(dir + "/SCREEN01.PNG") << "an earlier file";

  test::EnvChanges env = x.Env();
  env["PC_SCALE"] = "1";
  // The probe's working directory is set to the test's folder, because the screenshots are
  // expected there under bare file names.
  Child probe = Child::Start({"/usr/bin/env", "-C", dir, PC_WINDOW_PROBE, "scene"}, env);
  ASSERT_TRUE(probe.LineStarting("ready", kStartMs)) << probe.errors();
  const Window w = x.FindWindow("window_probe", kStartMs);
  ASSERT_NE(w, 0u);
  // The keys go to the window under the pointer.
  int rx = 0, ry = 0;
  ASSERT_TRUE(test::RootPoint(x, w, pc::gfx::DisplayFor(3), 100, 100, rx, ry));
  ASSERT_EQ(x.Xdotool({"mousemove", std::to_string(rx), std::to_string(ry)}), 0);
  // The probe's own report of the position shows that the pointer has reached the window, so the
  // keys sent next will not go elsewhere.
  ASSERT_TRUE(probe.LineStarting("mouse 100 100", kStartMs));

  // F12 comes once before the letters and once between them, so a leaked F12 key would show up as
  // a line ahead of either letter.
  ASSERT_EQ(x.Xdotool({"key", "F12", "a", "F12", "b"}), 0);
  // The program sees only the letters.
  EXPECT_EQ(probe.LineStarting("key", kStartMs), "key 97 30");
  // 98 is the character b and 48 its scan code 0x30, just as 97 and 30 (0x1E) stand for a.
  EXPECT_EQ(probe.LineStarting("key", kStartMs), "key 98 48");
  ASSERT_EQ(x.Xdotool({"key", "q"}), 0);
  EXPECT_EQ(probe.Wait(kStartMs), 0) << probe.errors();
  // The whole error output is compared after the probe has ended: one line for each press, in
  // order, numbered from 02 because 01 was there already.
  EXPECT_EQ(probe.errors(),
            "window_probe: screenshot written to SCREEN02.PNG\n"
            "window_probe: screenshot written to SCREEN03.PNG\n");
  for (const char* name : {"SCREEN02.PNG", "SCREEN03.PNG"}) {
    const support::Picture shot = support::ReadPicture(dir + "/" + name);
    EXPECT_EQ(shot.width, scene.width) << name;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both pixel arrays.
    EXPECT_TRUE(shot.pixels == scene.pixels) << name << ": the pointer is never in the picture";
  }
  EXPECT_EQ(support::FileText(dir + "/SCREEN01.PNG"), "an earlier file");
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
