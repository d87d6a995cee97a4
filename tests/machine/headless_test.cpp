#include "frontend/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "machine/exit_status.h"
#include "machine/gfx/printer.h"
#include "machine/machine.h"
#include "tests/machine/sync_count.h"
#include "tests/support/e2e.h"
#include "tests/support/picture.h"

namespace {

TEST(Script, ParsesEveryCommandAndRejectsBadLines) {
  std::string error;
  const auto ok = pc::ParseScript(
      "# comment\nmove 1 2\npress left\nrelease right\nclick middle 3 4\nkey Alt+G\n"
      "type  a b \nwait 100  # pause\nsnapshot out.png\n\n",
      error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(ok->size(), 10u);
  EXPECT_EQ((*ok)[3].kind, pc::ScriptCommand::Move);
  EXPECT_EQ((*ok)[5].kind, pc::ScriptCommand::Release);
  EXPECT_EQ((*ok)[5].button, 4);
  EXPECT_EQ(ok->Text((*ok)[7]), " a b ");
  EXPECT_EQ((*ok)[8].value, 100u);
  EXPECT_EQ(ok->Text((*ok)[9]), "out.png");
  EXPECT_EQ((*ok)[0].X(), 1);
  EXPECT_EQ((*ok)[0].Y(), 2);
  EXPECT_EQ((*ok)[3].X(), 3);
  EXPECT_EQ((*ok)[3].Y(), 4);
  const auto far = pc::ParseScript("move -32768 32767\nmove 32767 -1\n", error);
  ASSERT_TRUE(far) << error;
  EXPECT_EQ((*far)[0].X(), -32768);
  EXPECT_EQ((*far)[0].Y(), 32767);
  EXPECT_EQ((*far)[1].X(), 32767);
  EXPECT_EQ((*far)[1].Y(), -1);

  const auto indented = pc::ParseScript("  type a#b\n", error);
  ASSERT_TRUE(indented) << error;
  EXPECT_EQ(indented->Text((*indented)[0]), "a#b");

  for (const char* bad : {"move 1", "press up", "key F13", "jump", "wait x", "snapshot",
                          "click left 1", "type\tabc"}) {
    EXPECT_FALSE(pc::ParseScript(std::string("move 0 0\n") + bad + "\n", error)) << bad;
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
  }
}

// An error line quotes at most 80 characters of what it did not know, a control character
// written out so that a NUL cannot cut the line; a byte-order mark before the first command is
// no part of it.
TEST(Script, ErrorLinesQuoteShortAndVisiblyAndAByteOrderMarkIsIgnored) {
  const std::string longWord(10'000'000, 'x');  // NOLINT(bugprone-string-constructor)
  const struct {
    std::string source;
    std::string error;  // empty: parsed
  } rows[] = {
      {"\xEF\xBB\xBFkey Q\n", ""},
      {"\xEF\xBB\xBF# a comment first\nkey Q\n", ""},
      {"key Q\n\xEF\xBB\xBFkey Q\n", "line 2: unknown command '\xEF\xBB\xBFkey'"},
      {std::string("jum\0p 1\n", 8), "line 1: unknown command 'jum\\x00p'"},
      {std::string("key A\x01\n"), "line 1: unknown key 'A\\x01'"},
      {longWord + "\n", "line 1: unknown command '" + std::string(80, 'x') + "...'"},
      {"key " + longWord + "\n", "line 1: unknown key '" + std::string(80, 'x') + "...'"},
  };
  for (const auto& row : rows) {
    std::string error;
    const auto parsed = pc::ParseScript(row.source, error);
    EXPECT_EQ(parsed.has_value(), row.error.empty()) << row.error;
    if (!row.error.empty()) {
      EXPECT_EQ(error, row.error);
    }
    if (parsed) {
      EXPECT_EQ((*parsed)[0].kind, pc::ScriptCommand::Key);
    }
  }
}

// A line ends at a line feed, at a carriage return alone, or at the two together (one end).
TEST(Script, ACarriageReturnAloneEndsALineAndWithALineFeedOne) {
  const struct {
    std::string source;
    std::string error;  // empty: parsed, into the keys Q and A
  } rows[] = {
      {"key Q\rkey A\r", ""},
      {"key Q\r\nkey A", ""},
      {"key Q\n\rkey A\r\n", ""},
      {"key Q\rkey A\rmove 1\r", "line 3: move takes X Y"},
      {"key Q\r\n\r\nkey A\r\nmove 1\r\n", "line 4: move takes X Y"},
      {"key Q\r\rkey A\n\nmove 1", "line 5: move takes X Y"},
  };
  for (const auto& row : rows) {
    std::string error;
    const auto parsed = pc::ParseScript(row.source, error);
    EXPECT_EQ(parsed.has_value(), row.error.empty()) << error;
    if (!row.error.empty()) {
      EXPECT_EQ(error, row.error);
      continue;
    }
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].key.character, 'Q');
    EXPECT_EQ((*parsed)[1].key.character, 'A');
  }
  std::string error;
  const auto typed = pc::ParseScript("type ab\rtype cd\r\nsnapshot s.png\r", error);
  ASSERT_TRUE(typed) << error;
  ASSERT_EQ(typed->size(), 3u);
  EXPECT_EQ(typed->Text((*typed)[0]), "ab");
  EXPECT_EQ(typed->Text((*typed)[1]), "cd");
  EXPECT_EQ(typed->Text((*typed)[2]), "s.png");
}

// A long script costs little more than its text: each command takes 8 bytes, the texts one
// block, and both are allocated once.
TEST(Script, ALongScriptIsHeldInLittleMoreThanItsText) {
  EXPECT_EQ(sizeof(pc::ScriptCommand), 8u);
  std::string source;
  for (int i = 0; i < 20000; ++i) source += i % 2 == 0 ? "key Q\n" : "click left 1 2\ntype ab\n";
  std::string error;
  const auto parsed = pc::ParseScript(source, error);
  ASSERT_TRUE(parsed) << error;
  ASSERT_EQ(parsed->size(), 10000u * 5);
  EXPECT_LE(parsed->commands.capacity(), parsed->size() + parsed->size() / 8);
  EXPECT_LE(parsed->texts.capacity(), source.size());
  EXPECT_EQ(parsed->Text((*parsed)[4]), "ab");
}

// Each command takes effect at the first look 30 ms after the previous one; wait adds to that.
TEST(Script, CommandsTakeEffectInMachineTime) {
  std::string error;
  auto script = pc::ParseScript("move 5 5\nmove 6 6\nwait 100\nmove 7 7\n", error);
  pc::HeadlessFrontend front(std::move(*script));
  pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
  m.SetFrontend(&front);
  std::vector<std::pair<uint64_t, int>> changes;
  int lastX = m.mouse.x();
  while (!front.Finished()) {
    m.Look();
    // Only changes of x are noted, which is why each move in the script goes to a different
    // column.
    if (m.mouse.x() != lastX) {
      lastX = m.mouse.x();
      changes.emplace_back(m.clockUs, lastX);
    }
  }
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].first, 10u);  // the first look
  EXPECT_EQ(changes[1].first - changes[0].first, 30'000u);
  // The 30 ms step plus the scripted 100 ms wait.
  EXPECT_EQ(changes[2].first - changes[1].first, 130'000u);
}

TEST(Script, AProgramStillWaitingAfterTheScriptIsSwitchedOff) {
  std::string error;
  pc::HeadlessFrontend front(*pc::ParseScript("key a\n", error));
  pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
  m.SetFrontend(&front);
  try {
    m.Run([] {
      for (;;) dos::ReadKey();
    });
    FAIL() << "the machine did not stop";
  } catch (const pc::MachineOff& off) {
    EXPECT_EQ(off.status, pc::kExitScriptUsedUp);
    EXPECT_GE(m.clockUs, 10'000'000u);
    EXPECT_LT(m.clockUs, 10'100'000u);
  }
}

// What a program saw, and when: one line for each change it noticed.
struct Seen {
  std::vector<std::string> lines;
  uint64_t endUs = 0;
  int status = -1;  // the exit code, or the machine's status when it was switched off
  uint64_t looks = 0;
};

void Note(std::vector<std::string>& lines, const std::string& what) {
  lines.push_back(std::to_string(pc::Machine::Current().clockUs) + " " + what);
}

dos::Registers Mouse(uint16_t function, uint16_t bx = 0) {
  dos::Registers r;
  r.ax = function;
  r.bx = bx;
  dos::Intr(0x33, r);
  return r;
}

// Runs `body` on a machine driven by `script`, every look one by one or not.
Seen RunBothWays(const std::string& script, bool everyLook,
                 const std::function<void(std::vector<std::string>&)>& body) {
  std::string error;
  auto commands = pc::ParseScript(script, error);
  EXPECT_TRUE(commands) << error;
  pc::HeadlessFrontend front(std::move(*commands), everyLook);
  pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
  m.SetFrontend(&front);
  Seen seen;
  try {
    seen.status = m.Run([&] { body(seen.lines); });
  } catch (const pc::MachineOff& off) {
    seen.status = off.status;
  }
  seen.endUs = m.clockUs;
  seen.looks = front.LooksTaken();
  return seen;
}

// A waiting program's looks are passed by the clock; everything it sees, and when, is what it
// sees with every look taken one by one: polling loops of one, two or three looks, with delays,
// with press counts, reading keys, a tone on, runs of the same look that end by themselves, and
// the end when the script is used up.
TEST(Script, TheClockPassesAWaitingProgramsLooksAndItSeesTheSame) {
  const std::string script =
      "move 10 10\nclick left 100 50\nwait 250\nkey a\nclick right 7 9\ntype xy\nwait 1234\n"
      "press middle\nwait 5\nrelease middle\nmove 600 300\nwait 40000\nkey q\n";
  // Mouse state and keys, noted when they change.
  auto watch = [](std::vector<std::string>& seen, int& x, int& y, int& b) {
    const dos::Registers r = Mouse(3);
    if (r.cx != x || r.dx != y || r.bx != b) {
      x = r.cx, y = r.dx, b = r.bx;
      Note(seen, "mouse " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(b));
    }
  };
  const struct {
    const char* name;
    std::function<void(std::vector<std::string>&)> body;
  } rows[] = {
      {"mouse and keyboard",
       [&](std::vector<std::string>& seen) {
         int x = -1, y = -1, b = -1;
         for (;;) {
           watch(seen, x, y, b);
           if (dos::KeyPressed()) Note(seen, std::string("key ") + dos::ReadKey());
         }
       }},
      {"a delay in the loop",
       [&](std::vector<std::string>& seen) {
         int x = -1, y = -1, b = -1;
         for (;;) {
           if (dos::KeyPressed()) Note(seen, std::string("key ") + dos::ReadKey());
           dos::Delay(7);
           watch(seen, x, y, b);
           dos::Delay(1);
         }
       }},
      {"press counts",
       [&](std::vector<std::string>& seen) {
         for (;;) {
           for (uint16_t button = 0; button < 3; ++button) {
             const dos::Registers r = Mouse(5, button);
             if (r.bx != 0) Note(seen, "presses " + std::to_string(button));
           }
           if (dos::KeyPressed()) Note(seen, std::string("key ") + dos::ReadKey());
         }
       }},
      {"keys only, the tone on",
       [&](std::vector<std::string>& seen) {
         dos::Sound(440);
         for (;;) Note(seen, std::string("key ") + dos::ReadKey());
       }},
      {"a run of the same look after a press",
       [&](std::vector<std::string>& seen) {
         int x = -1, y = -1, b = -1;
         for (;;) {
           watch(seen, x, y, b);
           // As the menu bar reads the mouse once for each title: the run ends by itself.
           if (b != 0) {
             for (int i = 0; i < pc::HeadlessFrontend::kQuietLooksFirst - 2; ++i) Mouse(3);
             Note(seen, "after the run");
           }
           if (dos::KeyPressed()) Note(seen, std::string("key ") + dos::ReadKey());
         }
       }},
      {"the script used up",
       [&](std::vector<std::string>& seen) {
         for (;;) {
           const char k = dos::ReadKey();
           Note(seen, std::string("key ") + k);
           if (k == 'q') dos::Delay(3);
         }
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Seen slow = RunBothWays(script, true, row.body);
    const Seen fast = RunBothWays(script, false, row.body);
    EXPECT_EQ(fast.lines, slow.lines);
    EXPECT_EQ(fast.endUs, slow.endUs);
    EXPECT_EQ(fast.status, slow.status);
    EXPECT_EQ(slow.status, 3) << "the script ends every run";
    EXPECT_GT(slow.lines.size(), 3u);
    // 50 s of machine time, most of it waiting: one by one that is thousands of rounds.
    EXPECT_GT(slow.looks, 10'000u);
    EXPECT_LT(fast.looks * 50, slow.looks) << fast.looks << " looks";
  }
}

TEST(Snapshot, IsAnIndexedPngOfTheScreenSizeForEveryDisplay) {
  for (int type = 1; type <= 4; ++type) {
    pc::Settings s;
    s.displayType = type;
    pc::Machine m(s, {"test", pc::gfx::Numbering::Main}, {"test"});
    dos::Registers r;
    m.Interrupt(0x66, r);  // enter graphics
    // Pixel 5 of the top row is set and its left neighbour stays 0, so a picture shifted by one
    // column would fail the checks below.
    m.gfx->state().pages[0][5] = uint8_t(type == 1 || type == 2 ? 1 : 12);
    const std::string path = ::testing::TempDir() + "snap" + std::to_string(type) + ".png";
    ASSERT_TRUE(pc::WriteSnapshot(m.console(), path));

    const support::Picture pic = support::ReadPicture(path);
    const pc::gfx::DisplayInfo d = pc::gfx::DisplayFor(type);
    EXPECT_EQ(pic.width, d.width) << "an indexed picture of the screen's size";
    EXPECT_EQ(pic.height, d.height);
    // Stops the test on a size mismatch, before single pixels are looked up.
    ASSERT_EQ(pic.pixels.size(), m.gfx->ShownPixels().size());
    EXPECT_EQ(pic.At(5, 0), m.gfx->ShownPixels()[5]);
    EXPECT_EQ(pic.At(4, 0), 0);
  }
}

// A script's snapshot is made again by running the script again: it is saved whole under its name
// without waiting for the disk. A printed page, a file of the program's, still waits for it.
TEST(Snapshot, IsSavedWithoutSyncsWhereAPrintedPageIsSynced) {
  pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
  dos::Registers r;
  m.Interrupt(0x66, r);  // enter graphics
  m.gfx->state().pages[0][5] = 12;
  const std::string dir = support::FreshDir("snapshot-sync");
  std::ofstream(dir + "/snap.png") << "the earlier snapshot";
  support::SyncCount before = support::SyncsSoFar();
  ASSERT_TRUE(pc::WriteSnapshot(m.console(), dir + "/snap.png"));
  EXPECT_EQ(support::SyncsSince(before), (support::SyncCount{0, 0}));
  EXPECT_EQ(support::ReadPicture(dir + "/snap.png").At(5, 0), 12);
  EXPECT_EQ(support::FileNames(dir), std::vector<std::string>{"snap.png"}) << "nothing beside it";

  before = support::SyncsSoFar();
  std::string error;
  const pc::gfx::DisplayInfo d = m.console().Display();
  EXPECT_EQ(pc::gfx::PrintPage(dir, d, m.console().ShownPage(), error), dir + "/PAGE0001.PNG")
      << error;
  EXPECT_EQ(support::SyncsSince(before), (support::SyncCount{1, 1}));
}

}  // namespace
