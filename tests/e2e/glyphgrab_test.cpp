// Glyphgrab run as a user runs it: headless scripts, a screen file, the font file it writes.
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
using capture_test::Repeat;

constexpr std::size_t kFontBytes = 29184;
constexpr std::size_t kRecordStart = 512;
constexpr std::size_t kRecordBytes = 112;

// Low byte first: the bytes 0x50 0x01 read as 0x150, which is 336. The caller makes sure that at +
// 1 lies inside the vector.
uint16_t Word(const std::vector<uint8_t>& bytes, std::size_t at) {
  return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

// The font before any capture: offsets 112 * c, every record a blank 24 x 36 image.
std::vector<uint8_t> BlankFont() {
  // 29184 bytes are 512 for the table of 256 two-byte offsets plus 256 records of 112. Whatever is
  // not set below stays zero, including the high bytes of both size words.
  std::vector<uint8_t> font(kFontBytes, 0);
  for (int c = 0; c < 256; ++c) {
    // Offsets count from the end of the table, not from the start of the file. Code 3 gives 336,
    // stored as 0x50 0x01; the largest, 112 * 255 = 28560, still fits in 16 bits.
    font[2 * c] = uint8_t(112 * c);
    font[2 * c + 1] = uint8_t((112 * c) >> 8);
    // The first word holds the width less one, so 23 means 24 columns, while the second holds the
    // height itself. Three bytes a row times 36 rows, plus these 4 bytes, fill the 112 exactly.
    font[kRecordStart + kRecordBytes * c] = 23;
    font[kRecordStart + kRecordBytes * c + 2] = 36;
  }
  return font;
}

// Tells whether a pixel is set in a code's record, which it finds by its fixed place rather than
// through the offset table. Rows are whole bytes with the leftmost pixel in the top bit. With a
// width word of 8, a row takes 8 / 8 + 1 = 2 bytes, so pixel (8, 1) is the 0x80 bit of image byte
// 3. Nothing is range-checked, so check the font's size first.
bool GlyphBit(const std::vector<uint8_t>& font, int code, int x, int y) {
  const std::size_t record = kRecordStart + kRecordBytes * code;
  const int rowBytes = Word(font, record) / 8 + 1;
  return (font[record + 4 + rowBytes * y + x / 8] & (0x80 >> (x % 8))) != 0;
}

// The constructor body needs both members, which are initialised in the order declared. It uses
// EXPECT because a fatal ASSERT returns from its function and cannot stand in a constructor.
struct Folder {
  std::string dir = support::FreshDir("glyphgrab-e2e");
  capture_test::ScreenPicture screen = capture_test::SpeckledScreen();
  Folder() { EXPECT_TRUE(capture_test::WriteScreenFile(dir + "/SCREEN.PNG", screen)); }
};

// The program runs inside the test's folder, so plain names such as OUT.FON in the arguments land
// there and can be read back through f.dir.
support::RunResult RunGlyphgrab(const Folder& f, const std::string& script,
                                std::vector<std::string> args = {"SCREEN.PNG", "OUT.FON"},
                                std::vector<std::pair<std::string, std::string>> env = {}) {
  support::RunSpec spec;
  spec.program = "glyphgrab";
  spec.args = std::move(args);
  spec.env = std::move(env);
  spec.script = script;
  spec.cwd = f.dir;
  return support::Run(spec);
}

TEST(Glyphgrab, WrongNumberOfArgumentsPrintsTheUsageLines) {
  const std::string usage =
      "Usage Glyphgrab [Screen File] [Font File]\nActive keys are 4, 8, 6, 2, Q, I and mouse\n";
  Folder f;
  // Two arguments are the accepted count, so none, one and three are tried. Each must give the
  // same answer with the kernel off, which shows that the arguments are checked before the kernel.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"A"}, {"A", "B", "C"}}) {
    for (const char* kernel : {"on", "off"}) {
      std::vector<std::pair<std::string, std::string>> env;
      if (std::string(kernel) == "off") env.emplace_back("PC_KERNEL", "off");
      const auto r = RunGlyphgrab(f, "key Q\n", args, env);
      EXPECT_EQ(r.status, 2) << args.size() << " arguments, kernel " << kernel;
      EXPECT_EQ(r.out, usage);
    }
  }
}

TEST(Glyphgrab, WithoutTheKernel) {
  Folder f;
  const auto r = RunGlyphgrab(f, "key Q\n", {"SCREEN.PNG", "OUT.FON"}, {{"PC_KERNEL", "off"}});
  // Status 1 tells this failure from the usage error's 2, and no font file may have been created
  // by then.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Kernel not installed\n");
  EXPECT_FALSE(fs::exists(f.dir + "/OUT.FON"));
}

TEST(Glyphgrab, QuitAtOnceWritesTheBlankFont) {
  Folder f;
  const auto r = RunGlyphgrab(f, "key Q\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(support::FileBytes(f.dir + "/OUT.FON"), BlankFont());
}

TEST(Glyphgrab, ANineByFourteenCapture) {
  Folder f;
  // 233 is 29 * 8 + 1, so the capture starts in the middle of a screen byte and its bits have to
  // be shifted into place.
  const int x = 233, y = 97;
  const auto r =
      RunGlyphgrab(f, Repeat("key 4", 15) + Repeat("key 8", 22) + "snapshot small.png\n" +
                          Click(x, y) + "snapshot captured.png\nkey Q\n");
  // Fatal checks here and on the size below, because the lines after them index straight into the
  // font.
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> font = support::FileBytes(f.dir + "/OUT.FON");
  ASSERT_EQ(font.size(), kFontBytes);
  // Fifteen presses of 4 take the width from 24 to 9, stored as 8; 22 presses of 8 take the height
  // from 36 to 14. The first click fills code 0.
  EXPECT_EQ(Word(font, kRecordStart), 8);
  EXPECT_EQ(Word(font, kRecordStart + 2), 14);
  for (int row = 0; row < 14; ++row)
    for (int col = 0; col < 9; ++col)
      ASSERT_EQ(GlyphBit(font, 0, col, row), f.screen.At(x + col, y + row) != 0)
          << col << "," << row;
  // Fourteen rows of 2 bytes use 28 bytes after the 4-byte header. The rest of the record must be
  // zero, and the records of codes 1 to 255 must still be blank.
  for (std::size_t i = 4 + 28; i < kRecordBytes; ++i) EXPECT_EQ(font[kRecordStart + i], 0) << i;
  const std::vector<uint8_t> blank = BlankFont();
  EXPECT_TRUE(std::equal(font.begin() + kRecordStart + kRecordBytes, font.end(),
                         blank.begin() + kRecordStart + kRecordBytes));

  // The screen shows the picture with the 9 x 14 outline at the mouse, in exclusive-or.
  const support::Picture shot = support::ReadPicture(r.cwd + "/captured.png");
  ASSERT_EQ(shot.width, 640);
  for (int col = 0; col < 9; ++col) {
    // Exclusive-or turns a lit pixel dark and a dark one lit, so on the outline the shot must be
    // the opposite of the source picture. Row 13 is the last of the 14.
    EXPECT_EQ(shot.At(x + col, y) != 0, f.screen.At(x + col, y) == 0) << "top edge " << col;
    EXPECT_EQ(shot.At(x + col, y + 13) != 0, f.screen.At(x + col, y + 13) == 0) << col;
  }
  EXPECT_EQ(shot.At(x + 4, y + 6) != 0, f.screen.At(x + 4, y + 6) != 0) << "inside untouched";
}

TEST(Glyphgrab, AFailedSaveKeepsTheEarlierFile) {
  Folder f;
  // Cannot be created: the folder does not exist.
  auto r = RunGlyphgrab(f, Click(20, 20) + "key Q\n", {"SCREEN.PNG", "NOFOLDER/OUT.FON"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Fatal Error\n");

  // A short write: the disk fills up while the font is written.
  { std::ofstream(f.dir + "/OUT.FON") << "the earlier font"; }
  // Listed once the earlier font is in place, so a temporary file left by the failed save would
  // show up as an extra name.
  const auto before = support::FileNames(f.dir);
  support::RunSpec spec{.program = "glyphgrab",
                        .args = {"SCREEN.PNG", "OUT.FON"},
                        .script = Click(20, 20) + "key Q\n",
                        .cwd = f.dir,
                        .fileSizeLimit = 1000};
  r = support::Run(spec);
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(support::FileText(f.dir + "/OUT.FON"), "the earlier font");
  EXPECT_EQ(support::FileNames(f.dir), before) << "nothing left behind";
}

// A glyph for every code: an outline with the code's bits across its middle rows.
bool DesignBit(int code, int x, int y) {
  // The border is the same for every code; the bits are what tell the glyphs apart. Bit 0 is on
  // row 3 and bit 7 on row 10, each four pixels wide. 'Q' is 81, or 0x51, so its rows 3, 7 and 9
  // are filled.
  if (x == 0 || x == 7 || y == 0 || y == 13) return true;
  if (y >= 3 && y <= 10 && x >= 2 && x <= 5) return (code >> (y - 3)) & 1;
  return false;
}

// Glyph `code` stands at (10 * (code % 64), 20 * (code / 64)) on the screen.
int DesignX(int code) {
  // Code 81 is in column 17 of its row, at x = 170. The last column starts at 630 and ends at 637,
  // inside the 640-pixel screen.
  return 10 * (code % 64);
}
int DesignY(int code) {
  // The added 2 moves all four rows of glyphs down: code 0 starts at y = 2 and code 81 at 22. The
  // clicks use the same two functions as the drawing, so they always agree.
  return 20 * (code / 64) + 2;
}

TEST(Glyphgrab, ACapturedFontShowsInVoxora) {
  ASSERT_TRUE(fs::exists(support::BinDir() + "/voxora")) << "voxora is not built";
  Folder f;
  capture_test::ScreenPicture glyphs;
  for (int code = 0; code < 256; ++code)
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x)
        if (DesignBit(code, x, y)) glyphs.Set(DesignX(code) + x, DesignY(code) + y, 15);
  ASSERT_TRUE(capture_test::WriteScreenFile(f.dir + "/GLYPHS.PNG", glyphs));

  // 8 x 14, then codes 0 to 254 each from its own place.
  std::string script = Repeat("key 4", 16) + Repeat("key 8", 22);
  // A click carries no code. Each one fills the next code in turn, so the loop has to run upwards
  // from 0 without a gap.
  for (int code = 0; code < 255; ++code) script += Click(DesignX(code), DesignY(code));
  script += "key Q\n";
  const std::string fonts = f.dir + "/fonts";
  fs::create_directory(fonts);
  // Saved under the name of the 8 x 14 font, so Voxora loads the captured glyphs in its place. The
  // folder must already exist, as a save into a missing one fails.
  auto r = RunGlyphgrab(f, script, {"GLYPHS.PNG", "fonts/STD8X14.FON"});
  ASSERT_EQ(r.status, 0) << r.err;
  // STD8X14.FON is left out of this list because the capture supplies it; copying onto an existing
  // file would also be an error.
  for (const char* name :
       {"STD9X14.FON", "STD8X8.FON", "STDB9X14.FON", "STDB8X8.FON", "STDB8X14.FON"}) {
    const std::string built = support::FontDir() + "/" + name;
    ASSERT_TRUE(fs::exists(built)) << built << " not built";
    fs::copy_file(built, fonts + "/" + name);
  }

  support::RunSpec spec;
  spec.program = "voxora";
  spec.args = {fonts};
  spec.env = {{"PC_DISPLAY", "3"}};
  // The snapshot comes before the click, so it shows the bar with no title pressed yet.
  spec.script = "snapshot open.png\nclick left 20 7\n";
  r = support::Run(spec);
  EXPECT_EQ(r.out, "");
  const support::Picture shot = support::ReadPicture(r.cwd + "/open.png");
  ASSERT_EQ(shot.width, 640);
  // The title "Quit" is drawn at (18, 1) in the captured glyphs: text colour 0 on the bar's 11.
  const std::string title = "Quit";
  for (std::size_t i = 0; i < title.size(); ++i)
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x) {
        // Letters are 8 pixels apart: the 'u' of "Quit" starts at 18 + 8 = 26. Every pixel of the
        // cell is compared, background included.
        const int px = 18 + 8 * int(i) + x, py = 1 + y;
        ASSERT_EQ(shot.At(px, py), DesignBit(title[i], x, y) ? 0 : 11)
            << title[i] << " pixel " << x << "," << y;
      }
}

}  // namespace
