/*
 * Runs Tilegrab's main function on a headless machine, with a script as its user, and checks the
 * files, text and graphics calls it leaves. The fixture writes a known screen picture to a fresh
 * folder; Run and RunWith start the program on it and keep the machine in `pc`, so that a test can
 * look into it until the next run. The expected pictures are worked out from the same `screen` the
 * file was written from, so the two must be changed together. A full run takes 32 captures, and
 * the tests of failures check that nothing half done stays behind.
 */
#include "tilegrab/tilegrab.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "machine/kernel_functions.h"
#include "tests/glyphgrab/screen_picture.h"
#include "tests/support/e2e.h"
#include "tests/support/test_pc.h"

namespace {

using capture_test::Click;
using capture_test::Repeat;
namespace fs = std::filesystem;

using namespace kernel_functions::utility_numbering;

// A header of 4 bytes and 70 rows of 13 bytes: 100 pixels at one bit each need 12.5 bytes, rounded
// up to 13, and 4 + 70 * 13 = 914. A file of 32 pictures therefore has 32 * 914 = 29248 bytes.
constexpr std::size_t kPictureBytes = 914;

// The low byte comes first: 0x63, 0x00 is 99.
uint16_t Word(const std::vector<uint8_t>& bytes, std::size_t at) {
  return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

// Pictures count from 1, and the leftmost pixel of a byte is its highest bit. Pixel (10, 3) of
// picture 2 is in byte 914 + 4 + 39 + 1 = 958, under the mask 0x80 >> 2 = 0x20.
bool PicturePixel(const std::vector<uint8_t>& file, int picNo, int x, int y) {
  const std::size_t at = kPictureBytes * (picNo - 1) + 4 + 13 * y + x / 8;
  return (file[at] & (0x80 >> (x % 8))) != 0;
}

// A script of 32 captures, picture n taken at `place(n)`.
template <typename Place>
std::string ThirtyTwoCaptures(Place place) {
  std::string script;
  // n counts from 1 as `picNo` does, so a test can pass the same place(n) to ExpectPicture.
  for (int n = 1; n <= 32; ++n) {
    const auto [x, y] = place(n);
    script += Click(x, y);
  }
  return script;
}

// Tilegrab on a headless machine, in a folder of its own with a speckled screen file.
class TilegrabTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(capture_test::WriteScreenFile(screenFile, screen)); }

  // The usual command line. `base` has no extension: the tests find the results at `base` with
  // .PIC and .DEF added.
  int Run(const std::string& hSize, const std::string& vSize, const std::string& script,
          int displayType = 1, const pc::Settings& settings = {}) {
    return RunWith({screenFile, base, hSize, vSize}, script, displayType, settings);
  }

  int RunWith(std::vector<std::string> args, const std::string& script, int displayType = 1,
              const pc::Settings& settings = {}) {
    // The program's name goes in front as argument 0, so the lists the tests pass hold only what a
    // user would type after it.
    args.insert(args.begin(), "tilegrab");
    pc.reset();  // one machine at a time: the newest is the current one
    pc = std::make_unique<support::TestPc>(displayType, script, pc::gfx::Numbering::Utility,
                                           settings, args);
    try {
      // A run ends either by returning or by switching the machine off with an exception; both
      // give their status here, and `pc` stays for the checks.
      return pc->machine->Run(TilegrabMain);
    } catch (const pc::MachineOff& off) {
      return off.status;
    }
  }

  int CallCount(uint16_t function) const {
    int n = 0;
    for (const auto& c : pc->machine->gfx->calls) n += c.function == function;
    return n;
  }

  // The numbers written at column 1 of row 25, in order, and whether graphics were still on.
  std::vector<std::string> PicNumbers() const {
    std::vector<std::string> texts;
    const auto& calls = pc->machine->gfx->calls;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      // Text positions set after graphics are left do not count as picture numbers.
      if (calls[i].function == kLeaveGraphics) break;
      if (calls[i].function != kSetTextPos) continue;
      EXPECT_EQ(calls[i].regs.bx, 1);
      EXPECT_EQ(calls[i].regs.cx, 25);
      std::string text;
      // A number is the unbroken run of characters written right after the position is set: '1'
      // and '2' give "12", and any other call ends it.
      for (std::size_t j = i + 1; j < calls.size() && calls[j].function == kWriteChar; ++j) {
        text += char(calls[j].regs.bx);
      }
      texts.push_back(text);
    }
    return texts;
  }

  // Picture `picNo` holds the screen's width x height pixels at (x, y) in its top-left corner
  // and is blank elsewhere.
  void ExpectPicture(const std::vector<uint8_t>& file, int picNo, int x, int y, int width,
                     int height) const {
    const std::size_t start = kPictureBytes * (picNo - 1);
    // The header is the same whatever the size of the capture: a small one still fills a whole
    // picture of 100 x 70.
    ASSERT_EQ(Word(file, start), 99) << "picture " << picNo;
    ASSERT_EQ(Word(file, start + 2), 70) << "picture " << picNo;
    for (int row = 0; row < 70; ++row)
      for (int col = 0; col < 100; ++col) {
        // The screen is read only inside the captured rectangle; outside it the pixel must be 0.
        // With a capture of 37 x 29, pixel (36, 28) is the last one compared with the screen. Any
        // colour but 0 counts as set.
        const bool inside = col < width && row < height;
        ASSERT_EQ(PicturePixel(file, picNo, col, row), inside && screen.At(x + col, y + row) != 0)
            << "picture " << picNo << " pixel " << col << "," << row;
      }
  }

  // Members are initialised in this order, and the two paths below are built from `dir`, so it
  // must stay first.
  std::string dir = support::FreshDir("tilegrab");
  std::string screenFile = dir + "/SCREEN.PNG";
  std::string base = dir + "/TILES";
  capture_test::ScreenPicture screen = capture_test::SpeckledScreen();
  std::unique_ptr<support::TestPc> pc;
};

TEST_F(TilegrabTest, WrongNumberOfArgumentsGivesTheUsageLines) {
  const std::string usage =
      "Usage Tilegrab [Screen File] [Pic File] [HSize] [VSize]\n"
      "Active keys are I and mouse. Pic File must have no extension.\n";
  // No argument up to three, and five: the counts on both sides of the four that are accepted.
  const std::vector<std::vector<std::string>> argumentLists = {
      {}, {"a"}, {"a", "b"}, {"a", "b", "50"}, {"a", "b", "50", "50", "e"}};
  for (const auto& args : argumentLists) {
    EXPECT_EQ(RunWith(args, ""), 2) << args.size() << " arguments";
    EXPECT_EQ(pc->out, usage);
    EXPECT_TRUE(pc->machine->gfx->calls.empty());
  }
}

TEST_F(TilegrabTest, ABadSizeIsAFatalErrorBeforeGraphics) {
  struct Row {
    std::string hSize, vSize;
  };
  // The first value has the letter O for a zero. 101 and 71 are one past the largest sizes, 100
  // and 70; the others are negative, empty, or a sign or "$" with no digits after it.
  const std::vector<Row> rows = {{"5O", "50"}, {"50x", "50"}, {"-1", "50"}, {"101", "50"},
                                 {"50", "71"}, {"", "50"},    {"50", ""},   {"+", "50"},
                                 {"50", "-"},  {"$", "50"},   {"50", "-1"}};
  for (const Row& row : rows) {
    EXPECT_EQ(Run(row.hSize, row.vSize, ""), 1) << row.hSize << " " << row.vSize;
    EXPECT_EQ(pc->out, "Fatal error\n");
    EXPECT_TRUE(pc->machine->gfx->calls.empty());
  }
}

// An accepted size shows in the rectangle the program draws.
TEST_F(TilegrabTest, SizesAreReadWithSignHexadecimalAndLeadingBlanks) {
  struct Row {
    std::string hSize, vSize;
    int width, height;
  };
  // "$" starts a hexadecimal number, in small letters too: $32 is 50, $a is 10 and $46 is 70. Zero
  // is accepted in either direction.
  const std::vector<Row> rows = {{"+50", "70", 50, 70},
                                 {"$32", "$a", 50, 10},
                                 {" 50", "  +1", 50, 1},
                                 {"100", "0", 100, 0},
                                 {"0", "$46", 0, 70}};
  for (const Row& row : rows) {
    // No capture is made and the status is not checked: the rectangle drawn before the run ends is
    // all this test needs.
    Run(row.hSize, row.vSize, "key x\n");
    EXPECT_EQ(pc->out, "") << row.hSize << " " << row.vSize;
    const auto& calls = pc->machine->gfx->calls;
    const auto frame = std::find_if(calls.begin(), calls.end(),
                                    [](const auto& c) { return c.function == kFrameRect; });
    ASSERT_NE(frame, calls.end());
    // The corners belong to the rectangle, so a width of 50 gives a difference of 49. A size of 0
    // gives -1, which the cast to 16 signed bits restores if a register has wrapped round.
    EXPECT_EQ(int16_t(frame->regs.dx - frame->regs.bx), row.width - 1) << row.hSize;
    EXPECT_EQ(int16_t(frame->regs.si - frame->regs.cx), row.height - 1) << row.vSize;
  }
}

TEST_F(TilegrabTest, ThirtyTwoCapturesMakeThePictureAndDefinitionFiles) {
  for (int displayType : {1, 2, 3, 4}) {
    SCOPED_TRACE("display type " + std::to_string(displayType));
    pc::Settings settings;
    // Each display type logs to a file of its own, so the tones counted below come from one run.
    settings.logFile = dir + "/log" + std::to_string(displayType);
    // The places go from (22, 7) to (549, 131). The last capture ends at column 585 and row 159,
    // still on the screen and above the rows checked last.
    auto place = [](int n) { return std::pair{5 + 17 * n, 3 + 4 * n}; };
    EXPECT_EQ(Run("37", "29", ThirtyTwoCaptures(place), displayType, settings), 0);
    const std::vector<uint8_t> pictures = support::FileBytes(base + ".PIC");
    ASSERT_EQ(pictures.size(), 29248u);
    for (int n = 1; n <= 32; ++n) {
      const auto [x, y] = place(n);
      ExpectPicture(pictures, n, x, y, 37, 29);
    }
    EXPECT_EQ(support::FileBytes(base + ".DEF"),
              (std::vector<uint8_t>{0x20, 0x00, 0x64, 0x00, 0x46, 0x00, 0x92, 0x03, 0x40, 0x72}));
    EXPECT_EQ(pc->out, "");

    // The number of the next picture after every capture, 33 at the end, while graphics are on.
    const std::vector<std::string> numbers = PicNumbers();
    // One more than the captures, as "1" is shown before the first of them.
    ASSERT_EQ(numbers.size(), 33u);
    for (int n = 1; n <= 33; ++n) EXPECT_EQ(numbers[n - 1], std::to_string(n));

    // A beep after every capture.
    std::istringstream log(support::FileText(settings.logFile));
    int tones = 0;
    for (std::string line; std::getline(log, line);) {
      if (line.rfind("tone", 0) == 0) {
        EXPECT_EQ(line, "tone 800 Hz 10 ms");
        ++tones;
      }
    }
    EXPECT_EQ(tones, 32);
    // The shown page was never drawn on for the framing: the picture is intact but for the
    // rectangle, which stays where the last capture was taken.
    const auto [lastX, lastY] = place(32);
    for (int y = 0; y < 190; y += 3)  // above the text row on every display
      for (int x = 0; x < 640; x += 5) {
        // The rectangle of the last capture is left out whole, columns 549 to 585 and rows 131 to
        // 159, not only its outline.
        if (x >= lastX && x < lastX + 37 && y >= lastY && y < lastY + 29) continue;
        ASSERT_EQ(pc->Pixel(x, y) != 0, screen.At(x, y) != 0) << x << "," << y;
      }
  }
}

TEST_F(TilegrabTest, AWholeFrameCaptureAndAOnePixelCapture) {
  EXPECT_EQ(Run("100", "70", ThirtyTwoCaptures([](int n) { return std::pair{3 * n, 2 * n}; })), 0);
  std::vector<uint8_t> pictures = support::FileBytes(base + ".PIC");
  ASSERT_EQ(pictures.size(), 29248u);
  for (int n = 1; n <= 32; ++n) ExpectPicture(pictures, n, 3 * n, 2 * n, 100, 70);

  // A place where the screen pixel is set, so the one pixel shows.
  int x = 200, y = 100;
  while (screen.At(x, y) == 0) ++x;
  // The place does not depend on n: the 32 captures take the same pixel, which the search above
  // made sure is set.
  EXPECT_EQ(Run("1", "1", ThirtyTwoCaptures([&](int) { return std::pair{x, y}; })), 0);
  pictures = support::FileBytes(base + ".PIC");
  ASSERT_EQ(pictures.size(), 29248u);
  for (int n = 1; n <= 32; ++n) {
    ExpectPicture(pictures, n, x, y, 1, 1);
    EXPECT_TRUE(PicturePixel(pictures, n, 0, 0));
  }
}

TEST_F(TilegrabTest, TheCaptureIsTakenWhereTheButtonComesUp) {
  // These lines are a capture by themselves, pressed at (40, 40) and released at (251, 133). The
  // first of the 32 that follow is therefore picture 2, at (10, 100), and the last one is more
  // than the file needs.
  std::string script = "move 40 40\npress left\nmove 80 60\nmove 251 133\nrelease left\n";
  script += ThirtyTwoCaptures([](int n) { return std::pair{10 * n, 100}; });
  EXPECT_EQ(Run("64", "48", script), 0);
  const std::vector<uint8_t> pictures = support::FileBytes(base + ".PIC");
  ASSERT_EQ(pictures.size(), 29248u);
  ExpectPicture(pictures, 1, 251, 133, 64, 48);
  ExpectPicture(pictures, 2, 10, 100, 64, 48);
}

// On the colour displays a pixel of any colour but 0 is set in the picture.
TEST_F(TilegrabTest, AColourCaptureIsReducedToOnePlane) {
  // Colours 0 to 15 over the whole screen. The file SetUp wrote is then replaced, so that it
  // agrees with `screen` again.
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) screen.Set(x, y, uint8_t(capture_test::Scramble(x, y) % 16));
  ASSERT_TRUE(capture_test::WriteScreenFile(screenFile, screen));
  for (int displayType : {3, 4}) {
    auto place = [](int n) { return std::pair{11 * n, 3 * n}; };
    EXPECT_EQ(Run("100", "70", ThirtyTwoCaptures(place), displayType), 0);
    const std::vector<uint8_t> pictures = support::FileBytes(base + ".PIC");
    ASSERT_EQ(pictures.size(), 29248u);
    for (int n = 1; n <= 32; ++n) {
      const auto [x, y] = place(n);
      ExpectPicture(pictures, n, x, y, 100, 70);
    }
  }
}

TEST_F(TilegrabTest, LowerCaseIAndTheRightButtonDoNothing) {
  // Besides a plain right click, the left button is pressed and released while the right one is
  // held, and that must not capture either.
  EXPECT_EQ(Run("20", "20",
                "key i\nmove 50 50\npress right\nrelease right\n"
                "press right\npress left\nrelease left\nrelease right\nkey PgUp\n"),
            3);  // the script runs out while the program still waits
  EXPECT_EQ(CallCount(kInvertScreen), 0);
  EXPECT_EQ(CallCount(kGetImage), 0);
  // The number never moved on from the first picture.
  EXPECT_EQ(PicNumbers(), std::vector<std::string>{"1"});
  Run("20", "20", "key I\n");
  // The capital letter does invert the screen, so the count of 0 above comes from the small letter
  // and not from a call that CallCount cannot see.
  EXPECT_EQ(CallCount(kInvertScreen), 1);
}

TEST_F(TilegrabTest, AScreenFileThatCannotBeLoadedEndsTheRunBeforeAnyCapture) {
  const std::string missing = dir + "/NOSUCH.PNG";
  // RunWith is used because Run would pass the fixture's good screen file.
  EXPECT_EQ(RunWith({missing, base, "10", "10"}, Click(20, 20)), 1);
  EXPECT_EQ(pc->out, missing + " not found\n");
  EXPECT_EQ(pc->machine->gfx->state().mode, 0);
  EXPECT_EQ(CallCount(kGetImage), 0);
}

TEST_F(TilegrabTest, APictureFileThatCannotBeCreatedLeavesNoFiles) {
  const std::string missingFolder = dir + "/NOFOLDER/TILES";
  // The script has its full 32 captures, so the run fails over the file and not because the script
  // ran out, which would give 3.
  EXPECT_EQ(RunWith({screenFile, missingFolder, "10", "10"}, ThirtyTwoCaptures([](int n) {
                      return std::pair{n, n};
                    })),
            1);
  EXPECT_EQ(pc->out, "Fatal error\n");
  EXPECT_EQ(pc->machine->gfx->state().mode, 0);
  EXPECT_FALSE(fs::exists(dir + "/NOFOLDER"));
}

// The disk fills up while the picture file is written: the write comes up short.
TEST_F(TilegrabTest, AShortWriteOfThePictureFileKeepsTheEarlierFilesAndWritesNoDefinition) {
  { std::ofstream(base + ".PIC") << "earlier pictures"; }
  // Taken once the earlier picture file is there, so the list holds that file and the screen file.
  const auto before = support::FileNames(dir);
  int status = 0;
  {
    // 1000 bytes is less than the 29248 of a full picture file, so the write begins and then stops
    // short. The limit holds for the whole process and ends with this block, before the results
    // are checked.
    const support::FileSizeLimit nearlyFull(1000);
    status = Run("10", "10", ThirtyTwoCaptures([](int n) { return std::pair{n, n}; }));
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(pc->out, "Fatal error\n");
  EXPECT_EQ(support::FileText(base + ".PIC"), "earlier pictures");
  EXPECT_FALSE(fs::exists(base + ".DEF"));
  // The same names as before also means that no temporary file of the failed write remains.
  EXPECT_EQ(support::FileNames(dir), before) << "nothing left behind";
}

}  // namespace
