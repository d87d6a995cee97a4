/*
 * Runs GlyphgrabMain as a whole on a headless machine fed by a script of keys and mouse events,
 * and judges it by its exit status, its printed text, the saved font file and the recorded
 * graphics calls. Run and RunWith build a new machine for each run, which stays in pc so that its
 * calls can be searched afterwards. The capture rectangle starts at 24 by 36 and a key changes it
 * by one pixel, which is where the expected glyph sizes come from.
 */
#include "glyphgrab/glyphgrab.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "formats/font_file.h"
#include "machine/kernel_functions.h"
#include "tests/glyphgrab/screen_picture.h"
#include "tests/support/e2e.h"
#include "tests/support/test_pc.h"

namespace {

using capture_test::Click;
using capture_test::Repeat;
namespace fs = std::filesystem;

using namespace kernel_functions::utility_numbering;

// The reference for bytes no capture should have touched, built by the same function that lays out
// an empty font file.
std::vector<uint8_t> BlankFont() {
  std::vector<uint8_t> font(kFontFileSize);
  BuildBlankFont(font.data());
  return font;
}

// Glyphgrab on a headless machine, in a folder of its own with a speckled screen file.
class GlyphgrabTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(capture_test::WriteScreenFile(screenFile, screen)); }

  int Run(const std::string& script, int displayType = 1, const pc::Settings& settings = {}) {
    return RunWith({screenFile, fontFile}, script, displayType, settings);
  }

  // Takes the arguments without the program name, which is put in front here, so an empty list
  // still gives the program its own name.
  int RunWith(std::vector<std::string> args, const std::string& script, int displayType = 1,
              const pc::Settings& settings = {}) {
    args.insert(args.begin(), "glyphgrab");
    pc.reset();  // one machine at a time: the newest is the current one
    pc = std::make_unique<support::TestPc>(displayType, script, pc::gfx::Numbering::Utility,
                                           settings, args);
    // The program can end by returning or by a MachineOff thrown from inside it; either way the
    // caller gets the exit status.
    try {
      return pc->machine->Run(GlyphgrabMain);
    } catch (const pc::MachineOff& off) {
      return off.status;
    }
  }

  // The texts written at `column` of row 25, in order.
  std::vector<std::string> TextsAt(int column) const {
    // A text is the run of kWriteChar calls directly after a matching kSetTextPos; any other call
    // ends it. Column 1 holds the key line and column 50 the counter, so each can be followed by
    // itself.
    std::vector<std::string> texts;
    const auto& calls = pc->machine->gfx->calls;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].function != kSetTextPos || calls[i].regs.bx != column) continue;
      EXPECT_EQ(calls[i].regs.cx, 25);
      std::string text;
      for (std::size_t j = i + 1; j < calls.size() && calls[j].function == kWriteChar; ++j) {
        text += char(calls[j].regs.bx);
      }
      texts.push_back(text);
    }
    return texts;
  }

  int CallCount(uint16_t function) const {
    int n = 0;
    for (const auto& c : pc->machine->gfx->calls) n += c.function == function;
    return n;
  }

  // Whether the record's glyph matches the screen in the rectangle of width x height at (x, y).
  void ExpectGlyph(const std::vector<uint8_t>& font, int code, int x, int y, int width,
                   int height) const {
    // The assertions leave only this method when they fail, so a caller looping over codes goes on
    // to the next one. Screen colours count as set when they are not 0, the same rule the glyph
    // follows.
    const uint8_t* record = GlyphRecordAddress(font.data(), code);
    ASSERT_EQ(GlyphWidthLess1(record), width - 1) << "code " << code;
    ASSERT_EQ(GlyphHeight(record), height) << "code " << code;
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col) {
        ASSERT_EQ(GlyphPixel(record, col, row), screen.At(x + col, y + row) != 0)
            << "code " << code << " pixel " << col << "," << row;
      }
  }

  // The members are initialised in the order they are declared, so dir has to stay ahead of the
  // two paths built from it.
  std::string dir = support::FreshDir("glyphgrab");
  std::string screenFile = dir + "/SCREEN.PNG";
  std::string fontFile = dir + "/OUT.FON";
  capture_test::ScreenPicture screen = capture_test::SpeckledScreen();
  std::unique_ptr<support::TestPc> pc;
};

TEST_F(GlyphgrabTest, WrongNumberOfArgumentsGivesTheUsageLinesAndLeavesTheKernelAlone) {
  const std::string usage =
      "Usage Glyphgrab [Screen File] [Font File]\nActive keys are 4, 8, 6, 2, Q, I and mouse\n";
  // None, one and three arguments: exactly two are accepted.
  const std::vector<std::vector<std::string>> argumentLists = {
      {}, {screenFile}, {screenFile, fontFile, "extra"}};
  for (const auto& args : argumentLists) {
    EXPECT_EQ(RunWith(args, "key Q\n"), 2) << args.size() << " arguments";
    EXPECT_EQ(pc->out, usage);
    EXPECT_TRUE(pc->machine->gfx->calls.empty());
  }
  // With both faults at once the usage text and status 2 win over the missing kernel, so the
  // arguments are checked first.
  pc::Settings noKernel;
  noKernel.kernelInstalled = false;
  EXPECT_EQ(RunWith({}, "", 1, noKernel), 2);
  EXPECT_EQ(pc->out, usage);
}

TEST_F(GlyphgrabTest, WithoutTheKernelItSaysSoAndWritesNothing) {
  pc::Settings noKernel;
  noKernel.kernelInstalled = false;
  EXPECT_EQ(Run("key Q\n", 1, noKernel), 1);
  EXPECT_EQ(pc->out, "Kernel not installed\n");
  EXPECT_FALSE(fs::exists(fontFile));
}

TEST_F(GlyphgrabTest, QuitAtOnceSavesTheBlankFont) {
  EXPECT_EQ(Run("key Q\n"), 0);
  EXPECT_EQ(support::FileBytes(fontFile), BlankFont());
  EXPECT_EQ(pc->machine->gfx->state().mode, 0) << "graphics left";
  EXPECT_EQ(pc->out, "");
  // One entry means the key line was written a single time during the run.
  EXPECT_EQ(TextsAt(1), std::vector<std::string>{"Q)uit and save  I)nvert  8, 2, 4, 6 resize"});
  EXPECT_EQ(TextsAt(50), std::vector<std::string>{"Character No.0"});
  EXPECT_EQ(CallCount(kGetImage), 0);
}

TEST_F(GlyphgrabTest, ANineByFourteenCaptureFillsItsRecordAndNothingElse) {
  for (int displayType : {1, 2, 3, 4}) {
    SCOPED_TRACE("display type " + std::to_string(displayType));
    const int x = 101, y = 43;
    // 24 - 15 = 9 columns and 36 - 22 = 14 rows. The lower-case q quits as well as the capital.
    EXPECT_EQ(Run(Repeat("key 4", 15) + Repeat("key 8", 22) + Click(x, y) + "key q\n", displayType),
              0);
    const std::vector<uint8_t> font = support::FileBytes(fontFile);
    ASSERT_EQ(font.size(), kFontFileSize);
    ExpectGlyph(font, 0, x, y, 9, 14);
    const uint8_t* record = GlyphRecordAddress(font.data(), 0);
    // 9 pixels take 2 bytes a row, 28 for 14 rows, after the 4 header bytes. The rest of the
    // record must still be zero as in the blank font.
    for (std::size_t i = 4 + 28; i < kGlyphRecordSize; ++i) EXPECT_EQ(record[i], 0) << i;
    // Every other byte is the blank font's, whatever the display's planes.
    const std::vector<uint8_t> blank = BlankFont();
    EXPECT_TRUE(std::equal(font.begin() + GlyphRecordOffset(1), font.end(),
                           blank.begin() + GlyphRecordOffset(1)));
    // The offset table at the start of the file is compared separately, since a capture must not
    // change where the glyphs are found.
    EXPECT_TRUE(std::equal(font.begin(), font.begin() + kGlyphOffsetsSize, blank.begin()));
    EXPECT_EQ(TextsAt(50), (std::vector<std::string>{"Character No.0", "Character No.1"}));
  }
}

// On the colour displays a pixel of any colour but 0 is set in the glyph.
TEST_F(GlyphgrabTest, AColourCaptureIsReducedToOnePlane) {
  // Colours 0 to 15 in just the 24 by 36 pixels to be captured, so that many set pixels have bits
  // in some planes and not in others.
  for (int y = 100; y < 136; ++y)
    for (int x = 200; x < 224; ++x) screen.Set(x, y, uint8_t(capture_test::Scramble(x, y) % 16));
  // SetUp has already written the plain speckled picture, so the file must be written again for
  // the program to see the new colours.
  ASSERT_TRUE(capture_test::WriteScreenFile(screenFile, screen));
  for (int displayType : {3, 4}) {
    EXPECT_EQ(Run(Click(200, 100) + "key Q\n", displayType), 0);
    const std::vector<uint8_t> font = support::FileBytes(fontFile);
    ASSERT_EQ(font.size(), kFontFileSize);
    ExpectGlyph(font, 0, 200, 100, 24, 36);
    const std::vector<uint8_t> blank = BlankFont();
    // With 16 colours the image has up to 432 bytes of pixels, 4 planes of 3 bytes for 36 rows,
    // against 108 in the record. Anything spilling over would land in the records that follow.
    EXPECT_TRUE(std::equal(font.begin() + GlyphRecordOffset(1), font.end(),
                           blank.begin() + GlyphRecordOffset(1)))
        << "the capture stays inside its record";
  }
}

TEST_F(GlyphgrabTest, TheRectangleStaysBetweenOneByOneAndTwentyFourByThirtySix) {
  struct Row {
    std::string keys;
    int width, height;
  };
  // The rows try the upper limit, exactly the lower one (24 - 23 and 36 - 35), key presses beyond
  // it, growth again from 1 to 2, and a shrink by one followed by two steps of growth. Presses
  // past a limit must not be saved up: the last row would otherwise end above 24 by 36.
  const std::vector<Row> rows = {
      {"key 6\nkey 2\n", 24, 36},
      {Repeat("key 4", 23) + Repeat("key 8", 35), 1, 1},
      {Repeat("key 4", 30) + Repeat("key 8", 40), 1, 1},
      {Repeat("key 4", 23) + "key 6\n" + Repeat("key 8", 35) + "key 2\n", 2, 2},
      {"key 4\nkey 8\nkey 6\nkey 6\nkey 2\nkey 2\n", 24, 36},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Run(row.keys + Click(300, 200) + "key Q\n"), 0);
    const std::vector<uint8_t> font = support::FileBytes(fontFile);
    ASSERT_EQ(font.size(), kFontFileSize);
    ExpectGlyph(font, 0, 300, 200, row.width, row.height);
    // The rectangle on the screen has the same size.
    const auto& calls = pc->machine->gfx->calls;
    // Searched from the end, because the outline is drawn again during the run and only the last
    // one has the final size.
    const auto last = std::find_if(calls.rbegin(), calls.rend(),
                                   [](const auto& c) { return c.function == kFrameRect; });
    ASSERT_NE(last, calls.rend());
    // The frame's corners are both part of it, so a width of 24 gives a difference of 23 and a
    // width of 1 gives 0.
    EXPECT_EQ(last->regs.dx - last->regs.bx, row.width - 1);
    EXPECT_EQ(last->regs.si - last->regs.cx, row.height - 1);
  }
}

TEST_F(GlyphgrabTest, TheCaptureIsTakenWhereTheButtonComesUp) {
  // The press at 50,60 and the stop at 70,90 must leave no trace: one capture, at the place of the
  // release.
  EXPECT_EQ(Run("move 50 60\npress left\nmove 70 90\nmove 211 137\nrelease left\nkey Q\n"), 0);
  const std::vector<uint8_t> font = support::FileBytes(fontFile);
  ASSERT_EQ(font.size(), kFontFileSize);
  ExpectGlyph(font, 0, 211, 137, 24, 36);
  EXPECT_EQ(CallCount(kGetImage), 1);
}

// The key is handled first, then the button found down in the same pass.
TEST_F(GlyphgrabTest, QuitWithTheLeftButtonHeldCapturesOnceThenSaves) {
  // Built by hand instead of through Run, because the button and the key have to be down before
  // the program starts. The script then supplies the move and the release, and the glyph is
  // expected from the release position.
  pc::Settings settings;
  auto run = [&] {
    pc.reset();
    pc = std::make_unique<support::TestPc>(
        1, "move 120 80\nrelease left\n", pc::gfx::Numbering::Utility, settings,
        std::vector<std::string>{"glyphgrab", screenFile, fontFile});
    pc->machine->mouse.SetButtons(1);
    pc->machine->keyboard.Push({'Q', 0x10});
    return pc->machine->Run(GlyphgrabMain);
  };
  EXPECT_EQ(run(), 0);
  const std::vector<uint8_t> font = support::FileBytes(fontFile);
  ASSERT_EQ(font.size(), kFontFileSize);
  ExpectGlyph(font, 0, 120, 80, 24, 36);
  EXPECT_EQ(CallCount(kGetImage), 1);
}

TEST_F(GlyphgrabTest, TheRightButtonAloneOrWithTheLeftCapturesNothing) {
  // First the right button alone, then both with the left released while the right is still held.
  // Neither order may capture.
  EXPECT_EQ(Run("move 100 100\npress right\nrelease right\n"
                "press right\npress left\nrelease left\nrelease right\nkey Q\n"),
            0);
  EXPECT_EQ(support::FileBytes(fontFile), BlankFont());
  EXPECT_EQ(CallCount(kGetImage), 0);
}

TEST_F(GlyphgrabTest, CapitalIInvertsLowerCaseIDoesNothingAndLowerCaseQQuits) {
  EXPECT_EQ(Run("key i\nkey x\nkey Left\nkey q\n"), 0);
  EXPECT_EQ(CallCount(kInvertScreen), 0);
  EXPECT_EQ(support::FileBytes(fontFile), BlankFont());
  // The snapshot falls between the two inversions, so it shows the picture inverted once.
  EXPECT_EQ(Run("key I\nsnapshot " + dir + "/inverted.png\nkey I\nkey Q\n"), 0);
  EXPECT_EQ(CallCount(kInvertScreen), 2);
  // The shown picture is inverted, the rectangle outline aside.
  const support::Picture shot = support::ReadPicture(dir + "/inverted.png");
  ASSERT_GT(shot.width, 0);
  // The snapshot is read as 0 and 1, so a set pixel of the screen file must appear as 0 and a
  // clear one as 1.
  EXPECT_EQ(shot.At(10, 10), screen.At(10, 10) ? 0 : 1);
  EXPECT_EQ(shot.At(500, 300), screen.At(500, 300) ? 0 : 1);
}

// PgDn arrives as 0 and the scan code of Q; it is one key that does nothing.
TEST_F(GlyphgrabTest, AnExtendedKeyIsNoCommand) {
  // PgUp likewise carries the scan code of I. Were the second byte taken for a key of its own,
  // PgDn would quit before the click and PgUp would invert the screen, and the two counts below
  // would show it.
  EXPECT_EQ(Run("key PgDn\nkey PgUp\n" + Click(300, 200) + "key Q\n"), 0);
  EXPECT_EQ(CallCount(kGetImage), 1);
  EXPECT_EQ(CallCount(kInvertScreen), 0);
}

// 255 captures fill the codes 0 to 254; the counter then stays at 254 and later captures
// replace record 254 again, keeping what a larger capture left after a smaller image.
TEST_F(GlyphgrabTest, TheCounterStopsAt254AndRecord255StaysBlank) {
  // All 255 captures are taken from the same place at full size, so the records 0 to 254 start out
  // alike.
  std::string script = "move 10 20\n" + Repeat("press left\nrelease left", 255);
  // 24 - 20 = 4 columns and 36 - 30 = 6 rows for the capture number 256, taken from another place
  // so that it can be told from the others.
  script += Repeat("key 4", 20) + Repeat("key 8", 30) + Click(400, 150) + "key Q\n";
  EXPECT_EQ(Run(script), 0);
  const std::vector<uint8_t> font = support::FileBytes(fontFile);
  ASSERT_EQ(font.size(), kFontFileSize);
  for (int code = 0; code < 254; ++code) ExpectGlyph(font, code, 10, 20, 24, 36);
  ExpectGlyph(font, 254, 400, 150, 4, 6);

  // After the smaller image, record 254 still holds what the first capture into it left.
  const uint8_t* record254 = GlyphRecordAddress(font.data(), 254);
  const uint8_t* record0 = GlyphRecordAddress(font.data(), 0);
  // The small image uses the 4 header bytes and 6 rows of one byte. From byte 10 on, record 254
  // must equal record 0, which was captured from the same pixels as its first content.
  for (std::size_t i = 4 + 6; i < kGlyphRecordSize; ++i) {
    EXPECT_EQ(record254[i], record0[i]) << "byte " << i;
  }
  const std::vector<uint8_t> blank = BlankFont();
  EXPECT_TRUE(std::equal(font.begin() + GlyphRecordOffset(255), font.end(),
                         blank.begin() + GlyphRecordOffset(255)));

  const std::vector<std::string> counters = TextsAt(50);
  // One text at the start and one after each of the 256 captures. The 254th capture brings the
  // counter to 254, and the last two write the same number again.
  ASSERT_EQ(counters.size(), 257u);
  for (int i = 0; i <= 254; ++i) EXPECT_EQ(counters[i], "Character No." + std::to_string(i));
  EXPECT_EQ(counters[255], "Character No.254");
  EXPECT_EQ(counters[256], "Character No.254");
}

TEST_F(GlyphgrabTest, AScreenFileThatCannotBeLoadedEndsTheRunBeforeAnythingIsSaved) {
  const std::string missing = dir + "/NOSUCH.PNG";
  // The script's Q is still there, yet the run must end with status 1 before the key could save a
  // font.
  EXPECT_EQ(RunWith({missing, fontFile}, "key Q\n"), 1);
  EXPECT_EQ(pc->out, missing + " not found\n");
  EXPECT_EQ(pc->machine->gfx->state().mode, 0);
  EXPECT_FALSE(fs::exists(fontFile));
}

TEST_F(GlyphgrabTest, AFontFileThatCannotBeCreatedGivesFatalErrorInLowIntensity) {
  // The folder in this path does not exist, so creating the file fails, and the program is not to
  // make the folder itself. The click before it shows that the failure comes only at saving.
  const std::string target = dir + "/NOFOLDER/OUT.FON";
  EXPECT_EQ(RunWith({screenFile, target}, Click(30, 30) + "key Q\n"), 1);
  EXPECT_EQ(pc->out, "Fatal Error\n");
  EXPECT_TRUE(pc->machine->text.lowIntensity);
  EXPECT_EQ(pc->machine->gfx->state().mode, 0) << "graphics left first";
  EXPECT_FALSE(fs::exists(dir + "/NOFOLDER"));
}

// The disk fills up while the new font is written: the write comes up short.
TEST_F(GlyphgrabTest, AShortWriteKeepsTheEarlierFileAndEndsWithItsErrorCode) {
  { std::ofstream(fontFile) << "the earlier font"; }
  int status = 0;
  {
    // The limit holds only inside this block, so it is lifted again before the checks. 1000 bytes
    // let the file be created but are too few for the whole font.
    const support::FileSizeLimit nearlyFull(1000);
    status = Run(Click(30, 30) + "key Q\n");
  }
  // A short write has a status of its own and prints nothing, unlike a file that cannot be
  // created, which gives 1 and the failure line.
  EXPECT_EQ(status, 101);
  EXPECT_EQ(pc->out, "");
  EXPECT_EQ(pc->machine->gfx->state().mode, 0) << "graphics left";
  EXPECT_EQ(support::FileText(fontFile), "the earlier font");
  // Just the two known names: a partly written file under another name would show up here.
  EXPECT_EQ(support::FileNames(dir), (std::vector<std::string>{"OUT.FON", "SCREEN.PNG"}))
      << "nothing left behind";
}

// A folder of the font file's name cannot be written as a file: the failure line, and the
// folder stays.
TEST_F(GlyphgrabTest, AFolderAsTheFontFileGivesFatalError) {
  // The font file's path is taken by a folder before the run starts, so the failure comes at
  // saving, after a normal session.
  fs::create_directory(fontFile);
  EXPECT_EQ(Run("key Q\n"), 1);
  EXPECT_EQ(pc->out, "Fatal Error\n");
  EXPECT_TRUE(fs::is_directory(fontFile));
  EXPECT_EQ(support::FileNames(dir), (std::vector<std::string>{"OUT.FON", "SCREEN.PNG"}));
}

TEST_F(GlyphgrabTest, ASaveReplacesAnEarlierFileWhole) {
  { std::ofstream(fontFile) << std::string(40000, 'x'); }
  EXPECT_EQ(Run("key Q\n"), 0);
  // Compares length as well as content, so any tail of the 40000 old bytes would make it fail.
  EXPECT_EQ(support::FileBytes(fontFile), BlankFont());
  EXPECT_EQ(support::FileNames(dir), (std::vector<std::string>{"OUT.FON", "SCREEN.PNG"}));
}

// Without a mouse driver nothing can be captured; Q still saves.
TEST_F(GlyphgrabTest, WithoutAMouseOnlyQuitWorks) {
  pc::Settings noMouse;
  noMouse.mousePresent = false;
  // The resize keys are sent too, and the run must still reach Q and end with status 0.
  EXPECT_EQ(Run("key 4\nkey 8\nkey Q\n", 1, noMouse), 0);
  EXPECT_EQ(support::FileBytes(fontFile), BlankFont());
  EXPECT_EQ(CallCount(kGetImage), 0);
}

}  // namespace
