// The input recording: the script line of every key the window gives, the waits that put each
// replayed command where the user's input came, and what a press is preceded by.
#include "frontend/record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "frontend/headless.h"
#include "frontend/pc_keys.h"
#include "frontend/window_keys.h"
#include "machine/dos.h"
#include "tests/support/e2e.h"
#include "tests/support/test_pc.h"

namespace {

using pc::Key;
using pc::Recorder;

// The key a one-line script gives the program.
std::optional<Key> KeyOfLine(const std::string& line) {
  std::string error;
  const auto script = pc::ParseScript(line + "\n", error);
  if (!script || script->size() != 1) return std::nullopt;
  const pc::ScriptCommand& c = script->front();
  if (c.kind == pc::ScriptCommand::Key) return c.key;
  if (c.kind == pc::ScriptCommand::Type && script->Text(c).size() == 1) {
    const char ch = script->Text(c)[0];
    return Key{uint8_t(ch), pc::LetterScan(ch)};
  }
  return std::nullopt;
}

TEST(RecordKeys, EveryKeyTheWindowGivesReplaysAsItselfOrIsNamedUnreplayable) {
  std::vector<Key> window;
  for (char c = ' '; c < 0x7F; ++c) {
    for (const Key k : pc::PcKeysForText(std::string(1, c))) window.push_back(k);
  }
  for (const SDL_Keycode sym :
       {SDLK_RETURN, SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_TAB, SDLK_UP, SDLK_DOWN, SDLK_LEFT,
        SDLK_RIGHT, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_HOME, SDLK_a, SDLK_m, SDLK_z}) {
    for (const uint16_t mod : {KMOD_NONE, KMOD_LSHIFT, KMOD_LALT, KMOD_LCTRL}) {
      if (const auto k = pc::PcKeyForKeyDown(sym, mod)) window.push_back(*k);
    }
  }
  ASSERT_GT(window.size(), 100u);
  for (const Key k : window) {
    const auto line = pc::ScriptLineForKey(k);
    ASSERT_TRUE(line) << int(k.character) << " " << int(k.scan);
    const auto back = KeyOfLine(*line);
    ASSERT_TRUE(back) << *line;
    EXPECT_EQ(back->character, k.character) << *line;
    EXPECT_EQ(back->scan, k.scan) << *line;
  }

  struct Row {
    Key key;
    const char* line;  // nullptr: no name in a script
  };
  for (const Row& r :
       {Row{{'#', 0}, "type #"}, Row{{' ', 0x39}, "key Space"}, Row{{13, 0x1C}, "key Enter"},
        Row{{13, 0x32}, "key Ctrl+M"}, Row{{0, 15}, "key BackTab"}, Row{{0, 0x22}, "key Alt+G"},
        Row{{0, 59}, nullptr},     // F1
        Row{{0, 79}, nullptr},     // End
        Row{{0x82, 0}, nullptr}})  // é
  {
    const auto line = pc::ScriptLineForKey(r.key);
    EXPECT_EQ(line.value_or("(none)"), r.line ? r.line : "(none)") << int(r.key.scan);
  }
}

class RecordTest : public ::testing::Test {
 protected:
  std::unique_ptr<Recorder> Create() {
    std::string error;
    auto r = Recorder::Create("Test", path_, error);
    EXPECT_TRUE(r) << error;
    if (r) r->Begin();
    return r;
  }
  // The recorded lines without the comments.
  std::vector<std::string> Commands() const {
    std::istringstream in(support::FileText(path_));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind('#', 0) != 0) lines.push_back(line);
    }
    return lines;
  }

  const std::string path_ = ::testing::TempDir() + "record_" + std::to_string(getpid()) + "_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                            ".txt";
  void TearDown() override { std::remove(path_.c_str()); }
};

// What a replay of the recording makes of the user's input, in machine time after the first
// look: the same times wherever the input came at least 30 ms apart.
TEST_F(RecordTest, AReplayGivesTheProgramEachInputWhenTheUserGaveIt) {
  constexpr uint64_t kStart = 1'000'000;
  {
    auto r = Create();
    r->Start(kStart);
    r->Moved(10, 20);
    r->Flush(kStart + 500'000);
    r->Buttons(kStart + 500'000, 10, 20, 0, 1);                // in the same look as the move
    r->Buttons(kStart + 520'000, 10, 20, 1, 0);                // 20 ms later: comes 30 ms later
    r->Typed(kStart + 1'000'000, {'a', pc::LetterScan('a')});  // back on time
    r->Moved(30, 40);
    r->Moved(31, 41);  // two in one look: the last counts
    r->Flush(kStart + 1'010'000);
    r->Typed(kStart + 1'100'000, {0, 59});  // F1: a comment only
    r->Typed(kStart + 1'250'000, {0, 0x22});
    r->Flush(kStart + 1'300'000);  // nothing moved: nothing written
    r->Finish(kStart + 2'000'000);
  }
  EXPECT_EQ(Commands(), (std::vector<std::string>{
                            "wait 500", "move 10 20", "press left", "release left", "wait 410",
                            "type a", "move 31 41", "wait 190", "key Alt+G", "wait 720"}));
  EXPECT_NE(support::FileText(path_).find("# key 0 59 "), std::string::npos)
      << support::FileText(path_);
  EXPECT_NE(support::FileText(path_).find("# the recording ends here\n"), std::string::npos);

  // The replay, watched by a program that polls as the programs do.
  support::TestPc pc(3, support::FileText(path_));
  struct Seen {
    std::string what;
    uint64_t us;
  };
  std::vector<Seen> seen;
  pc.machine->Run([&] {
    pc::Machine& m = *pc.machine;
    m.Look();
    const uint64_t first = m.clockUs;
    int x = m.mouse.x(), y = m.mouse.y();
    uint16_t buttons = 0;
    while (seen.size() < 6) {
      dos::Registers r;
      r.ax = 3;  // the mouse read: a look
      dos::Intr(0x33, r);
      const uint64_t at = m.clockUs - first;
      if (r.cx != x || r.dx != y) {
        x = r.cx;
        y = r.dx;
        seen.push_back({"move " + std::to_string(x) + " " + std::to_string(y), at});
      }
      if (r.bx != buttons) {
        buttons = r.bx;
        seen.push_back({"buttons " + std::to_string(buttons), at});
      }
      while (!m.keyboard.Empty()) {
        const Key k = m.keyboard.Pop();
        seen.push_back({"key " + std::to_string(k.character) + " " + std::to_string(k.scan), at});
      }
    }
    dos::Halt(0);
  });
  struct Expected {
    const char* what;
    uint64_t us;
  };
  const Expected expected[] = {{"move 10 20", 500'000},   {"buttons 1", 530'000},
                               {"buttons 0", 560'000},    {"key 97 30", 1'000'000},
                               {"move 31 41", 1'030'000}, {"key 0 34", 1'250'000}};
  ASSERT_GE(seen.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(seen[i].what, expected[i].what);
    EXPECT_NEAR(double(seen[i].us), double(expected[i].us), 100) << expected[i].what;
  }
}

TEST_F(RecordTest, APressComesWhereItHappenedAndABurstKeepsItsOrder) {
  {
    auto r = Create();
    r->Start(0);
    // The driver centred the pointer; the user pressed without moving.
    r->Buttons(100'000, 320, 175, 0, 2);
    r->Buttons(110'000, 320, 175, 2, 0);
    r->Moved(5, 6);
    r->Buttons(120'000, 5, 6, 0, 5);  // two buttons in one change
    r->Buttons(125'000, 5, 6, 5, 4);
    r->Typed(125'000, {13, 0x1C});
    r->Typed(125'000, {'x', pc::LetterScan('x')});
  }
  EXPECT_EQ(Commands(), (std::vector<std::string>{
                            "wait 100", "move 320 175", "press right", "release right", "move 5 6",
                            "press left", "press middle", "release left", "key Enter", "type x"}));
}

// The file is checked at start but emptied only when the window opens: a run that never gets
// that far leaves an earlier recording as it was. The first look still sets the replay's start.
TEST_F(RecordTest, AnEarlierRecordingStaysUntilTheRecordingBegins) {
  std::ofstream(path_) << "move 1 2\n";
  std::string error;
  auto r = Recorder::Create("Test", path_, error);
  ASSERT_TRUE(r) << error;
  r->Start(0);
  EXPECT_EQ(support::FileText(path_), "move 1 2\n");
  r->Begin();
  r->Typed(100'000, {'b', pc::LetterScan('b')});
  r.reset();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"wait 100", "type b"}));
}

TEST_F(RecordTest, AFileThatCannotBeCreatedIsRefused) {
  std::string error;
  EXPECT_FALSE(Recorder::Create("Test", "/nonexistent-folder/rec.txt", error));
  EXPECT_EQ(error, "PC_RECORD: cannot write /nonexistent-folder/rec.txt");
}

}  // namespace

namespace {

// The page's recording control: the file so far and the tail give what Finish would write, at
// any moment and as often as asked; a heading replaces the line that names the file.
TEST(RecordTail, TheFileSoFarAndTheTailAreTheWholeRecordingAtThatMoment) {
  const std::string dir = ::testing::TempDir();
  const std::string kept = dir + "tail_kept_" + std::to_string(getpid()) + ".txt";
  const std::string finished = dir + "tail_finished_" + std::to_string(getpid()) + ".txt";
  constexpr uint64_t kStart = 2'000'000;
  std::string error;
  auto a = Recorder::Create("Test", kept, error, "Voxora session, display=1, no arguments");
  auto b = Recorder::Create("Test", finished, error, "Voxora session, display=1, no arguments");
  ASSERT_TRUE(a && b) << error;
  for (Recorder* r : {a.get(), b.get()}) {
    r->Begin();
    r->Start(kStart);
    r->Typed(kStart + 100'000, {13, 0x1C});
  }
  // Nothing but the end before the first command has a time to wait for.
  EXPECT_EQ(a->Tail(kStart + 110'000), "# the recording ends here\n");
  for (const uint64_t at : {kStart + 900'000, kStart + 1'700'000}) {
    b->Finish(at);
    EXPECT_EQ(support::FileText(kept) + a->Tail(at), support::FileText(finished)) << at;
    EXPECT_EQ(support::FileText(finished).substr(0, 41),
              "# Voxora session, display=1, no arguments")
        << support::FileText(finished);
    // The second round: a fresh finished recording to compare with.
    b = Recorder::Create("Test", finished, error, "Voxora session, display=1, no arguments");
    ASSERT_TRUE(b) << error;
    b->Begin();
    b->Start(kStart);
    b->Typed(kStart + 100'000, {13, 0x1C});
  }
  b.reset();
  a->Finish(kStart + 1'000'000);
  EXPECT_EQ(a->Tail(kStart + 1'500'000), "") << "a finished recording has no tail";
  std::remove(kept.c_str());
  std::remove(finished.c_str());
}

}  // namespace
