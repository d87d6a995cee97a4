// Clicks of no length in the real window on a virtual X server: a press and its release sent at
// once, as a trackpad tap or `xdotool click` gives them. Every one is seen, on the menu bar as
// on the grid, and the recording of them replays headless to the same screens.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/frontend/window_compare.h"
#include "tests/frontend/window_fixture.h"
#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;
using test::Child;

constexpr int kStartMs = 15'000;
constexpr int kShowMs = 8'000;
constexpr int kRestX = 500, kRestY = 300;
// Each round starts Voxora afresh; the last one records.
constexpr int kRounds = 3;

// One click of no length at a screen pixel of display 3.
struct Click {
  int x = 0, y = 0;
  unsigned button = 1;  // X buttons: 1 left, 3 right
};

Click Plus() {
  return {29 * 8 + 4, 7, 1};  // the title "+", column 29 of the menu bar
}

Click Cell(int column, int row) {
  return {32 + (column - 1) * 38 + 19, 28 + (row - 1) * 18 + 9, 3};
}

// The screens compared, each after its clicks (or its key) and with the pointer at rest.
struct Stage {
  const char* name;
  std::vector<Click> clicks;
  const char* key = nullptr;  // xdotool's name; the script's is `key Enter`
};

const std::vector<Stage>& Stages() {
  static const std::vector<Stage> stages = {
      {"opened", {}, "Return"},
      {"layer11", std::vector<Click>(10, Plus())},
      {"cells", {Cell(1, 1), Cell(2, 1), Cell(3, 3), Cell(15, 15)}},
  };
  return stages;
}

std::string ScriptOf(const Click& c) {
  return std::string("click ") + (c.button == 3 ? "right " : "left ") + std::to_string(c.x) + " " +
         std::to_string(c.y) + "\n";
}

const std::string kRest = "move " + std::to_string(kRestX) + " " + std::to_string(kRestY) + "\n";

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const Stage& s : Stages()) names.push_back(s.name);
  return names;
}

std::vector<support::Picture> HeadlessScreens() {
  std::string script;
  for (const Stage& s : Stages()) {
    if (s.key != nullptr) script += "key Enter\n";
    for (const Click& c : s.clicks) script += ScriptOf(c);
    script += kRest + "snapshot " + s.name + ".png\n";
  }
  return test::HeadlessScreens(script, Names());
}

class InstantClickTest : public test::VoxoraWindowFixture {
 protected:
  void SetUp() override { StartSession("instant-click"); }

  // On the connection the clicks go through, so that each click comes where it should.
  void MoveTo(Window w, int x, int y) {
    int rx = 0, ry = 0;
    ASSERT_TRUE(test::RootPoint(x_, w, d_, x, y, rx, ry));
    ASSERT_TRUE(x_.MovePointer(rx, ry)) << "no test extension in the X server";
  }

  // Waits until the window shows `screen`, and checks that it stays so: a click seen twice
  // would go on past it.
  void Shows(Window w, const support::Picture& screen) {
    for (int look = 0; look < 2; ++look) {
      std::string first;
      ASSERT_EQ(test::DifferencesWithin(x_, w, d_, screen, std::pair{kRestX, kRestY}, first,
                                        look == 0 ? kShowMs : 0),
                0)
          << first;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
};

TEST_F(InstantClickTest, EveryClickOfNoLengthIsSeenAndReplaysFromTheRecording) {
  const std::vector<support::Picture> screens = HeadlessScreens();
  ASSERT_FALSE(HasFailure());
  const std::string record = dir_ + "/input.txt";
  std::vector<std::size_t> linesAt;  // the recording's length as each screen showed
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool recording = round == kRounds - 1;
    test::EnvChanges env;
    if (recording) env["PC_RECORD"] = record;
    Child voxora = StartVoxora(env);
    const Window w = x_.FindWindow("Voxora", kStartMs);
    ASSERT_NE(w, 0u) << voxora.errors();
    for (std::size_t i = 0; i < Stages().size(); ++i) {
      const Stage& s = Stages()[i];
      SCOPED_TRACE(s.name);
      if (s.key != nullptr) {
        ASSERT_EQ(x_.Xdotool({"key", s.key}), 0);
      }
      for (std::size_t n = 0; n < s.clicks.size(); ++n) {
        const Click& c = s.clicks[n];
        if (n == 0 || c.x != s.clicks[n - 1].x || c.y != s.clicks[n - 1].y) {
          ASSERT_NO_FATAL_FAILURE(MoveTo(w, c.x, c.y));
        }
        ASSERT_TRUE(x_.InstantClick(c.button)) << "no test extension in the X server";
        // Some clicks come back to back, some with a pause between.
        if (n % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(60));
      }
      ASSERT_NO_FATAL_FAILURE(MoveTo(w, kRestX, kRestY));
      ASSERT_NO_FATAL_FAILURE(Shows(w, screens[i]));
      if (recording) linesAt.push_back(test::Lines(record).size());
    }
    x_.RequestClose(w);
    EXPECT_EQ(voxora.Wait(kStartMs), 130) << voxora.errors();
  }

  // The recording, with a snapshot wherever the window showed a screen, replays to them.
  const std::string replay = test::ReplayScript(test::Lines(record), linesAt, Names());
  const support::RunResult r = test::RunVoxoraHeadless(replay);
  EXPECT_EQ(r.status, 3) << r.err;
  for (std::size_t i = 0; i < Stages().size(); ++i) {
    const support::Picture got =
        support::ReadPicture(r.cwd + "/replay-" + Stages()[i].name + ".png");
    EXPECT_TRUE(got.width > 0 && got.pixels == screens[i].pixels)
        << Stages()[i].name << ": replay of\n"
        << replay;
  }
  if (!HasFailure()) fs::remove_all(r.cwd);
}

}  // namespace
