#include "frontend/headless.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "machine/exit_status.h"
#include "machine/machine.h"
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
  EXPECT_EQ((*ok)[7].text, " a b ");
  EXPECT_EQ((*ok)[8].ms, 100u);
  EXPECT_EQ((*ok)[9].text, "out.png");

  const auto indented = pc::ParseScript("  type a#b\n", error);
  ASSERT_TRUE(indented) << error;
  EXPECT_EQ((*indented)[0].text, "a#b");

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
  const std::string longWord(10'000'000, 'x');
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
    if (m.mouse.x() != lastX) {
      lastX = m.mouse.x();
      changes.emplace_back(m.clockUs, lastX);
    }
  }
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].first, 10u);  // the first look
  EXPECT_EQ(changes[1].first - changes[0].first, 30'000u);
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

TEST(Snapshot, IsAnIndexedPngOfTheScreenSizeForEveryDisplay) {
  for (int type = 1; type <= 4; ++type) {
    pc::Settings s;
    s.displayType = type;
    pc::Machine m(s, {"test", pc::gfx::Numbering::Main}, {"test"});
    dos::Registers r;
    m.Interrupt(0x66, r);  // enter graphics
    m.gfx->state().pages[0][5] = uint8_t(type == 1 || type == 2 ? 1 : 12);
    const std::string path = ::testing::TempDir() + "snap" + std::to_string(type) + ".png";
    ASSERT_TRUE(pc::WriteSnapshot(m.console(), path));

    const support::Picture pic = support::ReadPicture(path);
    const pc::gfx::DisplayInfo d = pc::gfx::DisplayFor(type);
    EXPECT_EQ(pic.width, d.width) << "an indexed picture of the screen's size";
    EXPECT_EQ(pic.height, d.height);
    ASSERT_EQ(pic.pixels.size(), m.gfx->ShownPixels().size());
    EXPECT_EQ(pic.At(5, 0), m.gfx->ShownPixels()[5]);
    EXPECT_EQ(pic.At(4, 0), 0);
  }
}

}  // namespace
