// The gallery's patterns do what the gallery says of them, under the program's own rule; the
// cell-list tool refuses what is no cell list.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "app/cell_space.h"

namespace {

using Cell = std::tuple<int, int, int>;  // column, row, layer
using Pattern = std::set<Cell>;

// A file that fails to open only records a failure and gives an empty set, so the size assertion
// in each caller is what stops the test. Duplicate cells collapse into one.
Pattern Read(const std::string& name) {
  std::ifstream in(std::string(PC_GALLERY_DIR) + "/" + name);
  EXPECT_TRUE(in) << name;
  Pattern p;
  std::string line;
  while (std::getline(in, line)) {
    // Without a '#', find gives npos and substr keeps the whole line; a line of comment alone
    // becomes empty and adds no cell.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    int c = 0, r = 0, l = 0;
    if (words >> c >> r >> l) p.insert({c, r, l});
  }
  return p;
}

// The cell space outlives a test, so it is cleared first, or cells left by an earlier pattern
// would join this one.
void Set(const Pattern& p) {
  ClearCells();
  for (const auto& [c, r, l] : p) SetCell(int16_t(c), int16_t(r), int16_t(l), 1);
}

Pattern Live() {
  Pattern p;
  for (int c = 1; c <= kCells; ++c)
    for (int r = 1; r <= kCells; ++r)
      for (int l = 1; l <= kCells; ++l)
        if (GetCell(int16_t(c), int16_t(r), int16_t(l)) == 1) p.insert({c, r, l});
  return p;
}

// Nothing wraps or is cut at the edges: a cell moved beyond kCells stays in the set, which then
// cannot equal Live().
Pattern Moved(const Pattern& p, int dc, int dr, int dl) {
  Pattern q;
  for (const auto& [c, r, l] : p) q.insert({c + dc, r + dr, l + dl});
  return q;
}

TEST(GalleryPatterns, TheGliderMovesOneRowAndOneLayerEveryFourGenerations) {
  const Pattern glider = Read("glider.cells");
  ASSERT_EQ(glider.size(), 10u);
  Set(glider);
  for (int n = 1; n <= 8; ++n) {
    NextGeneration();
    // Integer division gives the shift: 1 at generation 4, 2 at 8. Between them it stays at the
    // last full step, so generations 5 to 7 must differ from the pattern shifted by 1.
    if (n % 4 == 0) {
      EXPECT_EQ(Live(), Moved(glider, 0, n / 4, n / 4)) << "generation " << n;
    } else {
      EXPECT_NE(Live(), Moved(glider, 0, n / 4, n / 4)) << "generation " << n;
    }
  }
}

TEST(GalleryPatterns, TheOscillatorHasPeriodTwo) {
  const Pattern oscillator = Read("oscillator.cells");
  ASSERT_EQ(oscillator.size(), 7u);
  Set(oscillator);
  NextGeneration();
  const Pattern second = Live();
  EXPECT_EQ(second.size(), 7u);
  EXPECT_NE(second, oscillator);
  // Two generations are done after the first pass, so n = 0 checks generation 2 against the start
  // and n = 1 checks generation 3 against the second phase.
  for (int n = 0; n < 10; ++n) {
    NextGeneration();
    EXPECT_EQ(Live(), n % 2 == 0 ? oscillator : second) << "generation " << n + 2;
  }
}

TEST(GalleryPatterns, TheLongLifeLivesThrough84GenerationsAndDiesInThe85th) {
  const Pattern start = Read("long_life.cells");
  ASSERT_EQ(start.size(), 32u);
  Set(start);
  // Holding the start as well makes a return to it count as a repeat.
  std::set<Pattern> seen = {start};
  for (int n = 1; n <= 84; ++n) {
    NextGeneration();
    const Pattern now = Live();
    ASSERT_FALSE(now.empty()) << "generation " << n;
    EXPECT_TRUE(seen.insert(now).second) << "generation " << n << " repeats an earlier one";
  }
  NextGeneration();
  EXPECT_TRUE(Live().empty());
}

TEST(CellScriptTool, RefusesWhatIsNoCellListWithOneLineAndStatusTwo) {
  const std::string dir = ::testing::TempDir();
  const struct {
    const char* text;
    const char* line;
  } rows[] = {
      {"1 2\n", "line 1: a cell is \"column row layer\", each 1 to 15"},
      {"# nothing\n\n", "holds no cell"},
      {"3 3 3\n16 1 1\n", "line 2: a cell is \"column row layer\", each 1 to 15"},
      {"0 1 1\n", "line 1: a cell is"},
  };
  for (const auto& row : rows) {
    const std::string file = dir + "/cells_test.cells";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool opens the file.
    std::ofstream(file) << row.text;
    // popen reads standard output alone; 2>&1 brings error messages into the same pipe.
    const std::string command = "python3 " PC_CELLSCRIPT " " + file + " 2>&1";
    std::FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string said;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), int(buffer.size()), out) != nullptr) said += buffer.data();
    // pclose waits for the tool to end, so the file is removed only afterwards.
    const int status = ::pclose(out);
    std::remove(file.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2) << row.text;
    EXPECT_NE(said.find(row.line), std::string::npos) << said;
    // Empty output would pass here too, as npos equals size_t 0 - 1; the check before it rules
    // that out.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
  }
}

}  // namespace
