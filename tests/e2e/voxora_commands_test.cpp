// Voxora's Goto, Display and Print commands and its opening about box, run as a user runs them:
// headless scripts on display type 3 (8 x 14 character cells, 640 x 350), snapshots compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;

// Display type 3: where things are on the screen.
constexpr int kW = 8, kH = 14;
constexpr int kCellW = 38, kCellH = 18;
constexpr int kGridLeft = 30, kGridTop = 26, kGridRight = 602, kGridBottom = 298;

std::string ClickAt(int x, int y) {
  return "click left " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
std::string ClickTitle(int column) {
  return ClickAt(column * kW + 4, kH / 2);
}
constexpr int kQuit = 2, kPlus = 29, kMinus = 32, kGoto = 35, kDisplay = 41, kPrint = 50;

std::string ClickCell(int column, int row) {
  return "click right " + std::to_string(4 * kW + (column - 1) * kCellW + kCellW / 2) + " " +
         std::to_string(2 * kH + (row - 1) * kCellH + kCellH / 2) + "\n";
}
std::string Repeat(const std::string& s, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += s;
  return all;
}

// The "Continue" buttons and the input box's parts.
const std::string kAboutContinue = ClickAt(319, 234);
const std::string kMessageContinue = ClickAt(319, 188);
const std::string kWaitContinue = ClickAt(319, 327);
const std::string kInputField = ClickAt(230, 150);
const std::string kInputOk = ClickAt(240, 182);
const std::string kInputCancel = ClickAt(352, 182);

// The about box's panel, in whole bytes.
constexpr int kPanelLeft = 128, kPanelTop = 116, kPanelRight = 511, kPanelBottom = 262;

support::RunResult RunVoxora(const std::string& script,
                             std::vector<std::pair<std::string, std::string>> env = {}) {
  env.emplace_back("PC_DISPLAY", "3");
  support::RunSpec spec;
  spec.program = "voxora";
  spec.args = {support::FontDir()};
  spec.env = std::move(env);
  spec.script = script;
  return support::Run(spec);
}

support::Picture Shot(const support::RunResult& r, const std::string& name) {
  return support::ReadPicture(r.cwd + "/" + name);
}

// Pixels that differ between two snapshots inside [x1..x2] x [y1..y2], and outside it.
struct Difference {
  int inside = 0, outside = 0;
};
Difference Compare(const support::Picture& a, const support::Picture& b, int x1, int y1, int x2,
                   int y2) {
  Difference d;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const bool in = x >= x1 && x <= x2 && y >= y1 && y <= y2;
      (in ? d.inside : d.outside) += a.At(x, y) != b.At(x, y);
    }
  return d;
}

// The opening about box is dismissed, one cell set on layer 1 and layer 3 shown.
const std::string kAtLayerThree = kAboutContinue + ClickCell(6, 6) + Repeat(ClickTitle(kPlus), 2);

// The main screen at `layer` after the same start, reached with "+" alone.
support::Picture LayerScreen(int layer) {
  const auto r = RunVoxora(kAboutContinue + ClickCell(6, 6) + Repeat(ClickTitle(kPlus), layer - 1) +
                           "snapshot layer.png\n" + ClickTitle(kQuit));
  EXPECT_EQ(r.status, 0) << r.err;
  return Shot(r, "layer.png");
}

enum class Message { None, Range, Numeric };

TEST(VoxoraGoto, AnswersTable) {
  const struct {
    const char* what;
    std::string answer;  // what the user does in the open input box
    Message message;
    int layer;  // shown afterwards
  } rows[] = {
      {"15", kInputField + "type 15\nkey Enter\n", Message::None, 15},
      {"0", kInputField + "type 0\nkey Enter\n", Message::Range, 3},
      {"16", kInputField + "type 16\nkey Enter\n", Message::Range, 3},
      {"-1", kInputField + "type -1\nkey Enter\n", Message::Range, 3},
      {"x", kInputField + "type x\nkey Enter\n", Message::Numeric, 3},
      {"1x", kInputField + "type 1x\nkey Enter\n", Message::Numeric, 3},
      {"7 (trailing blank)", kInputField + "type 7 \nkey Enter\n", Message::Numeric, 3},
      {"three blanks", kInputField + "type    \nkey Enter\n", Message::Numeric, 3},
      {"empty answer", kInputField + "key Backspace\nkey Enter\n", Message::None, 3},
      {"Cancel", kInputField + "type 9\n" + kInputCancel, Message::None, 3},
      {"Escape", kInputField + "type 9\nkey Esc\n", Message::None, 3},
      {" 7 (leading blank)", kInputField + "type  7\nkey Enter\n", Message::None, 7},
      {"the current layer's own number", kInputField + "type 3\n" + kInputOk, Message::None, 3},
      {"Enter at once: the initial text", "key Enter\n", Message::None, 3},
      {"$F", kInputField + "type $F\nkey Enter\n", Message::None, 15},
      {"Space types a blank", kInputField + "key Space\nkey 7\nkey Enter\n", Message::None, 7},
      {"Tab starts the field afresh", kInputField + "type 9\nkey Tab\nkey 7\nkey Enter\n",
       Message::None, 7},
  };
  const support::Picture layer3 = LayerScreen(3), layer7 = LayerScreen(7),
                         layer15 = LayerScreen(15);
  std::vector<support::Picture> rangeBoxes, numericBoxes;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string dismiss = row.message == Message::None ? "" : kMessageContinue;
    const auto r =
        RunVoxora(kAtLayerThree + ClickTitle(kGoto) + "snapshot input.png\n" + row.answer +
                  "snapshot message.png\n" + dismiss + "snapshot after.png\n" + ClickTitle(kQuit));
    ASSERT_EQ(r.status, 0) << r.err;
    const support::Picture input = Shot(r, "input.png"), message = Shot(r, "message.png"),
                           after = Shot(r, "after.png");
    ASSERT_GT(after.width, 0);
    // The input box was open, over the middle of the screen only.
    const Difference open = Compare(input, layer3, 192, 0, 439, 210);
    EXPECT_GT(open.inside, 0);

    const support::Picture& expected = row.layer == 15 ? layer15 : row.layer == 7 ? layer7 : layer3;
    EXPECT_EQ(after.pixels, expected.pixels) << "layer " << row.layer << " on the screen";
    if (row.message == Message::None) {
      EXPECT_EQ(message.pixels, after.pixels) << "no message box";
    } else {
      // The message box stands over the middle of the screen alone.
      const Difference d = Compare(message, layer3, 0, 132, 639, 230);
      EXPECT_GT(d.inside, 0);
      (row.message == Message::Range ? rangeBoxes : numericBoxes).push_back(message);
    }
  }
  // The same message each time for one kind of error, a different one for the other.
  for (const auto& box : rangeBoxes) EXPECT_EQ(box.pixels, rangeBoxes.front().pixels);
  for (const auto& box : numericBoxes) EXPECT_EQ(box.pixels, numericBoxes.front().pixels);
  ASSERT_FALSE(rangeBoxes.empty());
  ASSERT_FALSE(numericBoxes.empty());
  EXPECT_NE(rangeBoxes.front().pixels, numericBoxes.front().pixels);
}

TEST(VoxoraGoto, MessageBoxAnswersOnlyContinue) {
  // Escape, Space and Tab leave the message box open; Enter closes it like a click.
  const auto r = RunVoxora(kAtLayerThree + ClickTitle(kGoto) + kInputField +
                           "type 0\nkey Enter\nsnapshot open.png\nkey Esc\nkey Space\nkey Tab\n"
                           "snapshot still.png\nkey Enter\nsnapshot after.png\n" +
                           ClickTitle(kQuit));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Shot(r, "open.png").pixels, Shot(r, "still.png").pixels);
  EXPECT_EQ(Shot(r, "after.png").pixels, LayerScreen(3).pixels);
}

TEST(VoxoraGoto, ByKeyboardFromTheMenuBar) {
  // Alt+G opens Goto on the bar and Enter chooses it.
  const auto r = RunVoxora(kAtLayerThree + "key Alt+G\nkey Enter\n" + kInputField +
                           "type 7\nkey Enter\nsnapshot after.png\n" + ClickTitle(kQuit));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Shot(r, "after.png").pixels, LayerScreen(7).pixels);
}

// Cells on layers 1 and 2, layer 1 shown.
const std::string kSomeCells = kAboutContinue + ClickCell(6, 6) + ClickCell(7, 6) +
                               ClickCell(7, 7) + ClickTitle(kPlus) + ClickCell(8, 8) +
                               ClickCell(9, 8) + "snapshot layer2.png\n" + ClickTitle(kMinus);

TEST(VoxoraDisplay, ShowsThePictureWithContinueThenTheGridAgain) {
  for (const std::string& cont : {kWaitContinue, std::string("key Enter\n")}) {
    SCOPED_TRACE(cont);
    const auto r = RunVoxora(kSomeCells + "snapshot before.png\n" + ClickTitle(kDisplay) +
                             "snapshot shown.png\n" + cont + "snapshot after.png\n" +
                             ClickTitle(kPlus) + "snapshot layer2-after.png\n" + ClickTitle(kQuit));
    ASSERT_EQ(r.status, 0) << r.err;
    const support::Picture before = Shot(r, "before.png"), shown = Shot(r, "shown.png");
    ASSERT_GT(shown.width, 0);

    // The picture replaces the grid: cubes in colour 0 and in colour 5 on the backdrop.
    int dark = 0, shaded = 0;
    for (int y = kGridTop; y <= kGridBottom; ++y)
      for (int x = kGridLeft; x <= kGridRight; ++x) {
        dark += shown.At(x, y) == 0;
        shaded += shown.At(x, y) == 5;
      }
    EXPECT_GT(dark, 0);
    EXPECT_GT(shaded, 0);
    EXPECT_NE(Compare(shown, before, kGridLeft, kGridTop, kGridRight, kGridBottom).inside, 0);

    // The "Continue" bar at the bottom, 20 cells wide; below the menu bar (where the title
    // stays highlighted) nothing else changed, and the label is as it was.
    const Difference bar = Compare(shown, before, 232, 307, 407, 347);
    EXPECT_GT(bar.inside, 0);
    int elsewhere = 0;
    for (int y = kH + 2; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x) {
        const bool inGrid = x >= kGridLeft && x <= kGridRight && y >= kGridTop && y <= kGridBottom;
        const bool inBar = x >= 232 && x <= 407 && y >= 307 && y <= 347;
        if (!inGrid && !inBar) elsewhere += shown.At(x, y) != before.At(x, y);
      }
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(Compare(shown, before, 65 * kW, 0, 639, kH).inside, 0);

    EXPECT_EQ(Shot(r, "after.png").pixels, before.pixels);
    EXPECT_EQ(Shot(r, "layer2-after.png").pixels, Shot(r, "layer2.png").pixels);
  }
}

TEST(VoxoraPrint, WritesAPageAndLeavesGridAndCellsAsTheyWere) {
  const std::string printDir = support::FreshDir("voxora_print_pages");
  const auto r = RunVoxora(kSomeCells + "snapshot before.png\n" + ClickTitle(kPrint) +
                               "snapshot after.png\n" + ClickTitle(kPrint) + ClickTitle(kPlus) +
                               "snapshot layer2-after.png\n" + ClickTitle(kQuit),
                           {{"PC_PRINT_DIR", printDir}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Shot(r, "after.png").pixels, Shot(r, "before.png").pixels);
  EXPECT_EQ(Shot(r, "layer2-after.png").pixels, Shot(r, "layer2.png").pixels);

  // One page per Print, each a picture on its own.
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(printDir)) pages.push_back(entry.path());
  ASSERT_EQ(pages.size(), 2u);
  for (const auto& page : pages) EXPECT_GT(fs::file_size(page), 0u) << page;
}

TEST(VoxoraOpening, AboutBoxFirstThenTheCommandsWork) {
  const struct {
    const char* what;
    std::string dismiss;
  } rows[] = {
      {"click Continue", kAboutContinue},
      {"Enter; Escape, Space and Tab do nothing",
       "key Esc\nkey Space\nkey Tab\nsnapshot still.png\nkey Enter\n"},
  };
  const support::Picture layer1 = LayerScreen(1);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const auto r = RunVoxora("snapshot open.png\n" + row.dismiss + "snapshot main.png\n" +
                             ClickCell(6, 6) + "snapshot edited.png\n" + ClickTitle(kPlus) +
                             "snapshot plus.png\n" + ClickTitle(kQuit));
    ASSERT_EQ(r.status, 0) << r.err;
    const support::Picture open = Shot(r, "open.png"), main = Shot(r, "main.png");
    ASSERT_GT(open.width, 0);
    // The panel over the grid, nothing else changed.
    const Difference d = Compare(open, main, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
    EXPECT_GT(d.inside, 0);
    EXPECT_EQ(d.outside, 0);
    if (row.dismiss != kAboutContinue) {
      EXPECT_EQ(Shot(r, "still.png").pixels, open.pixels);
    }
    // Afterwards the main screen works: a cell is set, "+" changes the layer.
    EXPECT_EQ(Shot(r, "edited.png").pixels, layer1.pixels);
    EXPECT_NE(Shot(r, "plus.png").pixels, main.pixels);
  }
}

}  // namespace
