// The fontbuild command: its options, and how it refuses bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/psf_fixtures.h"
#include "tools/fontbuild/cell_font.h"
#include "tools/fontbuild/font_outputs.h"
#include "tools/fontbuild/psf_font.h"

namespace {

// Status keeps -1 when the command did not exit normally, which none of the expected codes 0, 1
// and 2 can match.
struct RunResult {
  int status = -1;
  std::string stderr_text;
};

// Runs the command through the shell and collects its error output in a file inside the test's
// folder. The arguments are pasted in as they are, so callers put their own quotes around paths.
RunResult RunFontbuild(const fixtures::TempDir& dir, const std::string& args) {
  const std::string err = dir.File("stderr.txt");
  const std::string command = std::string("'") + FONTBUILD_PATH + "' " + args + " 2> '" + err + "'";
  const int raw = std::system(command.c_str());
  RunResult result;
  // std::system returns a wait status, not the exit code, and WEXITSTATUS has a meaning only after
  // a normal exit.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const std::vector<uint8_t> text = fixtures::ReadAll(err);
  result.stderr_text.assign(text.begin(), text.end());
  return result;
}

// Builds the expected file by calling the library directly. Widening must come before bold: a
// letter's pixel in column 7 then spreads into column 8. The other way round, column 8 of a letter
// would stay clear, because widening fills it only for line-drawing codes.
std::vector<uint8_t> Expected(const std::vector<uint8_t>& psf, bool nine, bool bold) {
  fontbuild::PsfFont source;
  std::string error;
  EXPECT_TRUE(fontbuild::ParsePsfFont(psf.data(), psf.size(), &source, &error)) << error;
  fontbuild::CellFont font;
  EXPECT_TRUE(fontbuild::MapToCodePage437({source}, &font, &error)) << error;
  if (nine) {
    EXPECT_TRUE(fontbuild::WidenTo9(&font, &error)) << error;
  }
  if (bold) fontbuild::MakeBold(&font);
  return fontbuild::BuildFontFile(font);
}

TEST(FontbuildCommand, OptionsSelectWidenedAndBoldFaces) {
  fixtures::TempDir dir;
  // One letter and one line-drawing code, because widening treats the ninth column differently for
  // the two. Row 1 of glyph 3 is 25 and row 0 of glyph 4 is 29; both are odd, so column 7 is set
  // in each.
  std::vector<fixtures::TableEntry> table(256);
  table[3].code_points = {0x41};
  table[4].code_points = {0x2554};  // C9h, a line-drawing code
  const std::vector<uint8_t> psf = fixtures::Psf1(14, false, table);
  fixtures::WriteGzip(dir.File("face.psf.gz"), psf);
  const struct {
    const char* options;
    bool nine, bold;
  } cases[] = {{"", false, false},
               {"--nine", true, false},
               {"--bold", false, true},
               {"--nine --bold", true, true},
               {"--bold --nine", true, true}};
  // All cases write to the same OUT.FON, so each run also has to replace the output of the one
  // before. The last two expect equal bytes, which means the order of the options makes no
  // difference.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string out = dir.File("OUT.FON");
    const RunResult run = RunFontbuild(
        dir, std::string(c.options) + " '" + out + "' '" + dir.File("face.psf.gz") + "'");
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    EXPECT_EQ(run.stderr_text, "");
    EXPECT_EQ(fixtures::ReadAll(out), Expected(psf, c.nine, c.bold));
  }
}

TEST(FontbuildCommand, RefusesBadSourcesWithOneLineAndKeepsTheOldOutput) {
  fixtures::TempDir dir;
  const std::vector<uint8_t> good = fixtures::Psf2(8, 8, 256, {});
  fixtures::WriteGzip(dir.File("good.psf.gz"), good);
  const std::vector<uint8_t> gz = fixtures::ReadAll(dir.File("good.psf.gz"));
  // A gzip file ends with 8 bytes of checksum and length, so this cut leaves the compressed data
  // whole and removes only what proves it complete.
  fixtures::WritePlain(dir.File("cut.psf.gz"), std::vector<uint8_t>(gz.begin(), gz.end() - 8));
  // One byte short: the header promises 256 glyphs of 8 bytes after its 32 bytes, 2080 in all, and
  // 2079 are there.
  fixtures::WritePlain(dir.File("short.psf"), std::vector<uint8_t>(good.begin(), good.end() - 1));
  fixtures::WritePlain(dir.File("text.psf"), {'n', 'o', 't', '\n'});
  fixtures::WritePlain(dir.File("wide.psf"), fixtures::Psf2(30, 8, 4, {}));
  // Its 8 x 14 cell is within the limits; the refusal comes from pairing it with the 8 x 8 font.
  fixtures::WritePlain(dir.File("tall.psf"), fixtures::Psf2(8, 14, 4, {}));
  const std::string out = dir.File("OUT.FON");
  const std::vector<uint8_t> old_output = {'o', 'l', 'd'};
  const struct {
    const char* what;
    std::string args;
  } cases[] = {
      {"truncated gzip", "'" + out + "' '" + dir.File("cut.psf.gz") + "'"},
      {"truncated glyphs", "'" + out + "' '" + dir.File("short.psf") + "'"},
      {"not a font", "'" + out + "' '" + dir.File("text.psf") + "'"},
      {"missing source", "'" + out + "' '" + dir.File("none.psf") + "'"},
      {"too wide for a font file", "'" + out + "' '" + dir.File("wide.psf") + "'"},
      {"sources of different cells",
       "'" + out + "' '" + dir.File("good.psf.gz") + "' '" + dir.File("tall.psf") + "'"},
      {"nine columns from a 30-wide face", "--nine '" + out + "' '" + dir.File("wide.psf") + "'"},
      {"output folder missing",
       "'" + dir.File("no/such/folder/OUT.FON") + "' '" + dir.File("good.psf.gz") + "'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written afresh for each case, so the comparison below shows that this very run left the
    // earlier output alone.
    fixtures::WritePlain(out, old_output);
    const RunResult run = RunFontbuild(dir, c.args);
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.stderr_text.empty());
    EXPECT_EQ(run.stderr_text.rfind("fontbuild: ", 0), 0u) << run.stderr_text;
    // The first newline must also be the last character, which allows exactly one line.
    EXPECT_EQ(run.stderr_text.find('\n'), run.stderr_text.size() - 1) << run.stderr_text;
    EXPECT_EQ(fixtures::ReadAll(out), old_output);
    // No temporary file may stay beside the output after a failed run.
    EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
  }
}

TEST(FontbuildCommand, BuiltinRefusesFontFilesOfTheWrongCell) {
  fixtures::TempDir dir;
  const std::string f8 = std::string(PC_FONT_DIR) + "/STD8X8.FON";
  const std::string f14 = std::string(PC_FONT_DIR) + "/STD8X14.FON";
  const std::string f9 = std::string(PC_FONT_DIR) + "/STD9X14.FON";
  const std::string out = dir.File("builtin.cpp");
  // The correct order, 8 x 8, 8 x 14, 9 x 14, has to work first, so that the later failure can
  // only come from the swapped files.
  ASSERT_EQ(
      RunFontbuild(dir, "--builtin '" + out + "' '" + f8 + "' '" + f14 + "' '" + f9 + "'").status,
      0);
  EXPECT_TRUE(std::filesystem::exists(out));
  // Removed so that the last check can tell that the refused run wrote nothing.
  std::filesystem::remove(out);
  const RunResult swapped =
      RunFontbuild(dir, "--builtin '" + out + "' '" + f8 + "' '" + f9 + "' '" + f14 + "'");
  EXPECT_EQ(swapped.status, 1);
  EXPECT_EQ(swapped.stderr_text.rfind("fontbuild: ", 0), 0u) << swapped.stderr_text;
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(FontbuildCommand, WrongCommandLinesGetTheUsage) {
  fixtures::TempDir dir;
  // In turn: no arguments, an output without a source, an unknown option, and two font files where
  // --builtin takes three. These exit with 2, whereas bad input files give 1.
  for (const char* args : {"", "OUT.FON", "--italic OUT.FON a.psf", "--builtin out.cpp a b"}) {
    SCOPED_TRACE(args);
    const RunResult run = RunFontbuild(dir, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.stderr_text.rfind("usage: fontbuild", 0), 0u) << run.stderr_text;
  }
}

}  // namespace
