// Voxora in the real window on a virtual X server, driven by xdotool: its screens against the
// headless snapshots of the same input as a script, closing the window, and the recording of
// the run (PC_RECORD) replayed headless to the same screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "frontend/headless.h"
#include "machine/exit_status.h"
#include "tests/frontend/window_compare.h"
#include "tests/frontend/window_fixture.h"
#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;
using test::Child;
using test::EnvChanges;

constexpr int kStartMs = 15'000;
constexpr int kShowMs = 8'000;
// Where the pointer rests while a screen is compared: on the grid, away from every box.
constexpr int kRestX = 500, kRestY = 300;

// One thing the user does, in the window (xdotool) and in a script.
struct Act {
  enum Kind { RightClick, LeftClick, Keys, Text } kind;
  int x = 0, y = 0;    // screen pixel of a click
  std::string xdo;     // xdotool key names, or the text to type
  std::string script;  // the script line of a key or a text
};

Act Cell(int column, int row) {
  // Display 3: the grid starts at (32, 28), cells 38 x 18.
  return {Act::RightClick, 32 + (column - 1) * 38 + 19, 28 + (row - 1) * 18 + 9, "", ""};
}

// The screens compared, each after its acts and with the pointer at rest.
struct Stage {
  const char* name;
  std::vector<Act> acts;
};

const std::vector<Stage>& Stages() {
  static const std::vector<Stage> stages = {
      {"about", {}},
      {"cells",
       {{Act::Keys, 0, 0, "Return", "key Enter"}, Cell(1, 1), Cell(2, 1), Cell(2, 2), Cell(3, 3)}},
      {"goto", {{Act::Keys, 0, 0, "alt+g", "key Alt+G"}, {Act::Keys, 0, 0, "Return", "key Enter"}}},
      {"layer",
       {{Act::LeftClick, 230, 150, "", ""},  // the input field
        {Act::Text, 0, 0, "5", "type 5"},
        {Act::Keys, 0, 0, "Return", "key Enter"}}},
  };
  return stages;
}

std::string ScriptLine(const Act& a) {
  switch (a.kind) {
    case Act::RightClick:
    case Act::LeftClick:
      return std::string("click ") + (a.kind == Act::RightClick ? "right " : "left ") +
             std::to_string(a.x) + " " + std::to_string(a.y);
    case Act::Keys:
    case Act::Text:
      return a.script;
  }
  return {};
}

std::string Rest() {
  return "move " + std::to_string(kRestX) + " " + std::to_string(kRestY) + "\n";
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const Stage& s : Stages()) names.push_back(s.name);
  return names;
}

// Every stage's screen, from the same input run headless.
std::vector<support::Picture> HeadlessScreens() {
  std::string script;
  for (const Stage& s : Stages()) {
    for (const Act& a : s.acts) script += ScriptLine(a) + "\n";
    script += Rest() + "snapshot " + s.name + ".png\n";
  }
  return test::HeadlessScreens(script, Names());
}

class VoxoraWindowTest : public test::VoxoraWindowFixture {
 protected:
  void SetUp() override { StartSession("voxora-window"); }

  void MoveTo(Window w, int x, int y) {
    int rx = 0, ry = 0;
    ASSERT_TRUE(test::RootPoint(x_, w, d_, x, y, rx, ry));
    ASSERT_EQ(x_.Xdotool({"mousemove", std::to_string(rx), std::to_string(ry)}), 0);
  }

  void Do(Window w, const Act& a) {
    switch (a.kind) {
      case Act::RightClick:
      case Act::LeftClick:
        MoveTo(w, a.x, a.y);
        ASSERT_EQ(x_.Xdotool({"click", a.kind == Act::RightClick ? "3" : "1"}), 0);
        break;
      case Act::Keys:
        ASSERT_EQ(x_.Xdotool({"key", a.xdo}), 0);
        break;
      case Act::Text:
        ASSERT_EQ(x_.Xdotool({"type", a.xdo}), 0);
        break;
    }
  }

  // Drives every stage and checks that the window shows the headless screen after it;
  // `afterStage` runs once it does.
  void DriveStages(Window w, const std::vector<support::Picture>& screens,
                   const std::function<void(std::size_t)>& afterStage) {
    for (std::size_t i = 0; i < Stages().size(); ++i) {
      const Stage& s = Stages()[i];
      SCOPED_TRACE(s.name);
      for (const Act& a : s.acts) ASSERT_NO_FATAL_FAILURE(Do(w, a));
      ASSERT_NO_FATAL_FAILURE(MoveTo(w, kRestX, kRestY));
      std::string first;
      ASSERT_EQ(
          test::DifferencesWithin(x_, w, d_, screens[i], std::pair{kRestX, kRestY}, first, kShowMs),
          0)
          << first;
      afterStage(i);
    }
  }
};

TEST_F(VoxoraWindowTest, ShowsWhatTheSameScriptShowsAndClosingTheWindowEndsWith130) {
  const std::vector<support::Picture> screens = HeadlessScreens();
  ASSERT_FALSE(HasFailure());
  Child voxora = StartVoxora({});
  const Window w = x_.FindWindow("Voxora", kStartMs);
  ASSERT_NE(w, 0u) << voxora.errors();
  int wx = 0, wy = 0, ww = 0, wh = 0;
  ASSERT_TRUE(x_.Geometry(w, wx, wy, ww, wh));
  EXPECT_EQ(ww, 640);
  EXPECT_EQ(wh, 480);
  DriveStages(w, screens, [](std::size_t) {});

  x_.RequestClose(w);
  EXPECT_EQ(voxora.Wait(kStartMs), pc::kExitWindowClosed) << voxora.errors();
  EXPECT_EQ(voxora.errors(), "Voxora: the window was closed\n");
}

TEST_F(VoxoraWindowTest, ARecordedRunReplaysHeadlessToTheSameScreens) {
  const std::vector<support::Picture> screens = HeadlessScreens();
  ASSERT_FALSE(HasFailure());
  const std::string record = dir_ + "/input.txt";
  Child voxora = StartVoxora({{"PC_RECORD", record}});
  const Window w = x_.FindWindow("Voxora", kStartMs);
  ASSERT_NE(w, 0u) << voxora.errors();

  // The recording as it stood when each screen showed; F12 on the cells screen.
  std::vector<std::size_t> linesAt;
  DriveStages(w, screens, [&](std::size_t stage) {
    linesAt.push_back(test::Lines(record).size());
    if (std::string(Stages()[stage].name) != "cells") return;
    ASSERT_EQ(x_.Xdotool({"key", "F12"}), 0);
    support::Picture shot;
    for (int tries = 0; tries < 100 && shot.width == 0; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      shot = support::ReadPicture(dir_ + "/SCREEN01.PNG");
    }
    EXPECT_EQ(shot.pixels, screens[stage].pixels) << "the screenshot shows the cells";
  });
  ASSERT_EQ(linesAt.size(), Stages().size());
  x_.RequestClose(w);
  EXPECT_EQ(voxora.Wait(kStartMs), pc::kExitWindowClosed);
  EXPECT_NE(voxora.errors().find("Voxora: screenshot written to SCREEN01.PNG\n"), std::string::npos)
      << voxora.errors();

  // What the file holds: a script, every press right after a move to where it happened, and
  // the keys by their names.
  const std::vector<std::string> lines = test::Lines(record);
  std::ostringstream text;
  for (const std::string& l : lines) text << l << "\n";
  std::string error;
  const auto parsed = pc::ParseScript(text.str(), error);
  ASSERT_TRUE(parsed) << error << "\n" << text.str();
  std::vector<std::string> presses, keys;
  std::string lastMove;
  int waits = 0;
  for (const std::string& l : lines) {
    if (l.rfind("move ", 0) == 0) lastMove = l.substr(5);
    if (l.rfind("press ", 0) == 0) presses.push_back(l.substr(6) + " at " + lastMove);
    if (l.rfind("key ", 0) == 0 || l.rfind("type ", 0) == 0) keys.push_back(l);
    waits += l.rfind("wait ", 0) == 0;
  }
  EXPECT_EQ(presses, (std::vector<std::string>{"right at 51 37", "right at 89 37", "right at 89 55",
                                               "right at 127 73", "left at 230 150"}))
      << text.str();
  EXPECT_EQ(keys, (std::vector<std::string>{"key Enter", "key Alt+G", "key Enter", "type 5",
                                            "key Enter"}))
      << text.str();
  EXPECT_GT(waits, 3) << text.str();
  EXPECT_NE(text.str().find("# F12: screenshot SCREEN01.PNG\n"), std::string::npos);
  EXPECT_EQ(lines.back(), "# the recording ends here");

  // The replay, with a snapshot wherever the window showed a screen.
  const std::string replay = test::ReplayScript(lines, linesAt, Names());
  const support::RunResult r = test::RunVoxoraHeadless(replay);
  EXPECT_EQ(r.status, pc::kExitScriptUsedUp) << r.err;
  for (std::size_t i = 0; i < Stages().size(); ++i) {
    const support::Picture got =
        support::ReadPicture(r.cwd + "/replay-" + Stages()[i].name + ".png");
    EXPECT_EQ(got.width, screens[i].width) << Stages()[i].name;
    EXPECT_TRUE(got.pixels == screens[i].pixels) << Stages()[i].name << ": replay in " << r.cwd;
  }
  if (!HasFailure()) fs::remove_all(r.cwd);
}

TEST(VoxoraRecord, ARecordingThatCannotBeCreatedIsRefusedAtStart) {
  support::RunSpec spec;
  spec.program = "voxora";
  spec.args = {support::FontDir()};
  spec.env = {{"PC_RECORD", "nofolder/input.txt"}};
  spec.window = true;
  const support::RunResult r = support::Run(spec);
  EXPECT_EQ(r.status, pc::kExitBadSetting);
  EXPECT_EQ(r.err, "Voxora: PC_RECORD: cannot write nofolder/input.txt\n");
  EXPECT_EQ(r.out, "");
  fs::remove_all(r.cwd);
}

}  // namespace
