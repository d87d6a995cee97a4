/*
 * Checks the cellular automaton on the 15 x 15 x 15 cell space, whose cells count from 1 in each
 * direction. Most tests load a start, run NextGeneration and read the space back through Alive or
 * GetCell; the last compares the raw array with a slow model of the rule. The space is one global
 * shared by all tests, so each test clears or overwrites it before it relies on its contents.
 */
#include "app/cell_space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace {

using Cell = std::tuple<int, int, int>;

void Load(const std::vector<Cell>& cells) {
  ClearCells();
  for (auto [c, r, l] : cells) SetCell(int16_t(c), int16_t(r), int16_t(l), 1);
}

// Visits column, row, layer in ascending order, so the result is already sorted as tuples compare.
std::vector<Cell> Alive() {
  std::vector<Cell> out;
  for (int c = 1; c <= 15; ++c)
    for (int r = 1; r <= 15; ++r)
      for (int l = 1; l <= 15; ++l)
        if (GetCell(int16_t(c), int16_t(r), int16_t(l)) == 1) out.emplace_back(c, r, l);
  return out;
}

TEST(CellSpace, StorageOrderHasTheLayerFastest) {
  ClearCells();
  SetCell(2, 3, 4, 1);
  // Each index counts from 0 here: (2, 3, 4) lies at 225 + 30 + 3 = 258.
  EXPECT_EQ(Cells[1 * 225 + 2 * 15 + 3], 1);
  int alive = 0;
  for (uint8_t v : Cells) alive += v;
  EXPECT_EQ(alive, 1);
  ClearCells();
  for (uint8_t v : Cells) ASSERT_EQ(v, 0);
}

struct StepCase {
  const char* name;
  std::vector<Cell> before;
  std::vector<Cell> after;
};

TEST(CellSpace, NextGenerationCases) {
  std::vector<Cell> block;
  // Each of the 8 cells touches the other 7, too many to survive, and a dead cell beside a face
  // sees only 4, too few for a birth.
  for (int c = 7; c <= 8; ++c)
    for (int r = 7; r <= 8; ++r)
      for (int l = 7; l <= 8; ++l) block.emplace_back(c, r, l);
  // Three columns of two cells, all touching one another: each cell has 5 neighbours and lives on.
  // The dead cells at (8, 7) see all 6, one too many for a birth.
  const std::vector<Cell> stable = {{8, 8, 7}, {9, 7, 7}, {9, 8, 7},
                                    {8, 8, 8}, {9, 7, 8}, {9, 8, 8}};
  const StepCase cases[] = {
      {"empty stays empty", {}, {}},
      {"a single cell dies", {{8, 8, 8}}, {}},
      {"shell cells count for the interior, then die",
       {{7, 7, 1}, {7, 8, 1}, {7, 9, 1}, {8, 7, 1}, {8, 8, 1}},
       {{7, 8, 2}, {8, 8, 2}}},
      {"a 2x2x2 block dies", block, {}},
      {"six cells are stable", stable, stable},
  };
  for (const StepCase& c : cases) {
    Load(c.before);
    NextGeneration();
    std::vector<Cell> expected = c.after;
    // Alive answers in sorted order, while the cases list cells in any order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Alive(), expected) << c.name;
  }
}

TEST(CellSpace, TheShellIsDeadAfterEveryStep) {
  // A shell cell with 4 live neighbours would survive in the interior; a full space leaves
  // every shell cell with enough neighbours to be born or survive by the rule alone.
  for (const std::vector<Cell>& start :
       {std::vector<Cell>{{1, 8, 8}, {1, 7, 8}, {1, 9, 8}, {1, 8, 7}, {1, 8, 9}},
        std::vector<Cell>{
            {15, 8, 8}, {15, 7, 8}, {15, 9, 8}, {15, 8, 7}, {15, 8, 9}, {14, 8, 8}}}) {
    Load(start);
    NextGeneration();
    for (auto [c, r, l] : Alive()) {
      EXPECT_FALSE(c == 1 || c == 15 || r == 1 || r == 15 || l == 1 || l == 15)
          << c << "," << r << "," << l;
    }
  }
}

// A cell at (8, 8, 8) with n live neighbours taken from its 26 in a fixed order.
TEST(CellSpace, SurvivalAndBirthByNeighbourCount) {
  std::vector<Cell> around;
  for (int dc = -1; dc <= 1; ++dc)
    for (int dr = -1; dr <= 1; ++dr)
      for (int dl = -1; dl <= 1; ++dl)
        if (dc || dr || dl) around.emplace_back(8 + dc, 8 + dr, 8 + dl);
  for (int n = 0; n <= 8; ++n) {
    for (bool alive : {true, false}) {
      std::vector<Cell> cells(around.begin(), around.begin() + n);
      if (alive) cells.emplace_back(8, 8, 8);
      Load(cells);
      NextGeneration();
      const bool expected = alive ? (n == 4 || n == 5) : n == 5;
      // Only the centre is checked, as the neighbours live or die by their own counts.
      EXPECT_EQ(GetCell(8, 8, 8) == 1, expected) << "neighbours " << n << " alive " << alive;
    }
  }
}

// The rule written out cell by cell: the step must give the same space from any start, at any
// density, step after step.
TEST(CellSpace, NextGenerationMatchesTheRuleCellByCell) {
  std::mt19937 random(25);
  for (int trial = 0; trial < 400; ++trial) {
    // Densities run from 0/19, an empty space, to 19/19, a full one, 20 trials each.
    std::bernoulli_distribution alive((trial % 20) / 19.0);
    // Fills the shell too, so the first step must count live shell cells as neighbours.
    for (auto& cell : Cells) cell = alive(random) ? 1 : 0;
    for (int step = 0; step < 3; ++step) {
      // Starts all dead, and the loops from 2 to 14 leave the shell so. It must be complete before
      // NextGeneration changes the cells it is computed from.
      CellSpace expected{};
      for (int c = 2; c <= 14; ++c)
        for (int r = 2; r <= 14; ++r)
          for (int l = 2; l <= 14; ++l) {
            int count = 0;
            for (int dc = -1; dc <= 1; ++dc)
              for (int dr = -1; dr <= 1; ++dr)
                for (int dl = -1; dl <= 1; ++dl)
                  if (dc || dr || dl)
                    count += GetCell(int16_t(c + dc), int16_t(r + dr), int16_t(l + dl));
            const bool was = GetCell(int16_t(c), int16_t(r), int16_t(l)) == 1;
            expected[std::size_t(CellIndex(int16_t(c), int16_t(r), int16_t(l)))] =
                uint8_t(was ? (count == 4 || count == 5) : count == 5);
          }
      NextGeneration();
      ASSERT_EQ(Cells, expected) << "trial " << trial << " step " << step;
    }
  }
}

}  // namespace
