#include "app/perspective.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/cell_space.h"
#include "app/layer_view.h"
#include "kernel/main_edition.h"
#include "tests/support/e2e.h"
#include "tests/support/test_pc.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/save_stack.h"

namespace {

using namespace kernel_main;

// A machine in graphics with Voxora's colours, fonts and grid geometry, the cell space empty
// and the screen covered with a picture of lines that the perspective must leave alone outside
// the grid area (`background`, taken before the body runs).
struct PerspectivePc {
  explicit PerspectivePc(int displayType, const pc::Settings& settings = {})
      : pc(displayType, "", pc::gfx::Numbering::Main, settings, {"voxora", PC_FONT_DIR}) {}

  // The run must end as `status` says: 0 unless the test makes it fail.
  int Run(const std::function<void()>& body, int status = 0) {
    const int result = pc.machine->Run([&] {
      StartBinding();
      StartSaveStack();
      SetUpColours();
      SetUpFonts();
      EnterGraphics();
      ClearCells();
      ComputeCellSize();
      FillRect(0, 0, MaxX(), MaxY(), 0);
      for (int16_t x = 0; x <= MaxX(); x = int16_t(x + 5))
        DrawLine(x, 0, int16_t(MaxX() - x), MaxY(), int16_t(x % 3 + 1));
      background = pc.machine->gfx->state().pages[0];
      body();
    });
    EXPECT_EQ(result, status) << pc.out;
    return result;
  }

  support::TestPc pc;
  std::vector<uint8_t> background;
};

bool InArea(const CellRect& r, int x, int y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Pixels outside `area` that differ from the background.
int DrawnOutside(const PerspectivePc& p, const CellRect& area) {
  if (p.background.empty()) return -1;  // the run ended before drawing
  const auto& d = p.pc.machine->gfx->display();
  int n = 0;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      n += !InArea(area, x, y) && p.pc.Pixel(x, y) != p.background[std::size_t(y) * d.width + x];
  return n;
}

double CellModel(int16_t n) {
  return kCellPitch * (n - 1) - kFirstCellOffset;
}

std::array<ScreenPoint, 7> CellCorners(int16_t column, int16_t row, int16_t layer,
                                       const PerspectiveScreen& screen) {
  return CubeCorners(CellModel(column), CellModel(row), CellModel(layer), kCubeEdge, kCubeEdge,
                     kCubeEdge, screen);
}

// Twice the signed area of a, b, p: which side of the line a-b the point p lies on.
double Cross(ScreenPoint a, ScreenPoint b, double px, double py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// True when the pixel lies inside the convex quadrilateral and at least `margin` pixels from
// every side, so that edges drawn on its border cannot reach it.
bool DeepInside(const std::array<ScreenPoint, 4>& quad, int x, int y, double margin) {
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const ScreenPoint a = quad[i], b = quad[(i + 1) % 4];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length == 0) return false;
    const double side = Cross(a, b, x, y) / length;
    if (std::abs(side) < margin) return false;
    const int s = side > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

template <typename Check>
int ForDeepInside(const std::array<ScreenPoint, 4>& quad, Check check) {
  int n = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 720; ++x)
      if (DeepInside(quad, x, y, 1.5)) {
        check(x, y);
        ++n;
      }
  return n;
}

TEST(Perspective, CornersOfTheCentreCell) {
  const PerspectiveScreen screen{639, 349, 3};
  const ScreenPoint expected[7] = {{312, 165}, {327, 165}, {313, 176}, {329, 176},
                                   {307, 169}, {308, 179}, {323, 179}};
  const auto corners = CellCorners(8, 8, 8, screen);
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(corners[i].x, expected[i].x, 1) << "P" << i;
    EXPECT_NEAR(corners[i].y, expected[i].y, 1) << "P" << i;
  }
}

TEST(Perspective, RotationKeepsLengthsAndTurnsTheAxes) {
  // Rotations keep distances from the origin; +20 degrees about x lifts +z toward +y, and
  // -20 degrees about y turns +x toward +z.
  double x = 0, y = 0, z = 100;
  RotatePoint(x, y, z);
  EXPECT_NEAR(std::hypot(x, y, z), 100.0, 1e-9);
  EXPECT_NEAR(y, 100 * std::sin(20 * std::numbers::pi / 180), 1e-9);
  x = 100, y = 0, z = 0;
  RotatePoint(x, y, z);
  EXPECT_NEAR(y, 0.0, 1e-12);
  EXPECT_NEAR(z, 100 * std::sin(20 * std::numbers::pi / 180), 1e-9);
}

TEST(Perspective, ProjectionTruncatesTowardZero) {
  const struct {
    double value, depth;
    int16_t maxX, x;
    int16_t maxY, y;
  } rows[] = {
      {0, 500, 639, 319, 349, 174},       // the centre's halves are dropped
      {10, 500, 639, 329, 349, 181},      // 329.5 and 181.5
      {-10, 500, 639, 309, 349, 167},     // 309.5 and 167.5
      {-700, 500, 639, -380, 349, -315},  // below zero: toward zero, not down
      {1, 1000, 0, 0, 0, 0},              // 0.5 and 0.35
      {-1, 1000, 0, 0, 0, 0},             // -0.5 and -0.35
  };
  for (const auto& r : rows) {
    EXPECT_EQ(ProjectX(r.value, kFocalFactor, r.depth, r.maxX), r.x) << r.value;
    EXPECT_EQ(ProjectY(r.value, kFocalFactor, r.depth, r.maxY), r.y) << r.value;
  }
}

TEST(Perspective, CentreCubeFacesAndEdges) {
  PerspectivePc p(3);
  PerspectiveScreen screen;
  p.Run([&] {
    SetCell(8, 8, 8, 1);
    DrawPerspective();
    screen = CurrentPerspectiveScreen();
  });
  const auto& pc = p.pc;
  const auto [p0, p1, p2, p3, p4, p5, p6] = CellCorners(8, 8, 8, screen);
  // The screen corners are those of the picture: whatever is not backdrop lies in their box.
  int left = 9999, top = 9999, right = -1, bottom = -1;
  const CellRect area = GridArea();
  for (int y = area.top; y <= area.bottom; ++y)
    for (int x = area.left; x <= area.right; ++x)
      if (pc.Pixel(x, y) != BackdropColour) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_EQ(left, p4.x);
  EXPECT_EQ(top, p0.y);
  EXPECT_EQ(right, p3.x);
  EXPECT_EQ(bottom, p5.y);
  // Edges in colour 0: the front's top and bottom, the bottom face's back edge.
  for (int x = p0.x; x <= p1.x; ++x) EXPECT_EQ(pc.Pixel(x, p0.y), 0) << "P0-P1 at " << x;
  for (int x = p2.x; x <= p3.x; ++x) EXPECT_EQ(pc.Pixel(x, p2.y), 0) << "P2-P3 at " << x;
  for (int x = p5.x; x <= p6.x; ++x) EXPECT_EQ(pc.Pixel(x, p5.y), 0) << "P5-P6 at " << x;
  // Faces: the front in the backdrop colour, the bottom in 5, the left in 0.
  int n = ForDeepInside({p0, p1, p3, p2}, [&](int x, int y) {
    EXPECT_EQ(pc.Pixel(x, y), BackdropColour) << "front " << x << "," << y;
  });
  EXPECT_GT(n, 50);
  n = ForDeepInside({p0, p2, p5, p4}, [&](int x, int y) {
    EXPECT_EQ(pc.Pixel(x, y), 0) << "left " << x << "," << y;
  });
  EXPECT_GT(n, 5);
  EXPECT_EQ(pc.Pixel((p2.x + p6.x) / 2, (p2.y + p6.y) / 2 + 1), 5) << "bottom";
  EXPECT_EQ(DrawnOutside(p, area), 0);
}

TEST(Perspective, EmptySpaceGivesAPlainGridArea) {
  for (int displayType : {1, 2, 3, 4}) {
    PerspectivePc p(displayType);
    CellRect area;
    p.Run([&] {
      DrawPerspective();
      area = GridArea();
    });
    const int size = (area.right - area.left + 1) * (area.bottom - area.top + 1);
    EXPECT_EQ(p.pc.Count(area.left, area.top, area.right, area.bottom, uint8_t(BackdropColour)),
              size)
        << "display type " << displayType;
    EXPECT_EQ(DrawnOutside(p, area), 0);
  }
}

TEST(Perspective, NothingIsDrawnOutsideTheGridArea) {
  for (int displayType : {1, 2, 3, 4}) {
    SCOPED_TRACE("display type " + std::to_string(displayType));
    PerspectivePc p(displayType);
    CellRect area;
    int16_t clipRight = 0, clipBottom = 0;
    p.Run([&] {
      Cells.fill(1);
      DrawPerspective();
      area = GridArea();
      clipRight = GetClipRight();
      clipBottom = GetClipBottom();
    });
    EXPECT_EQ(DrawnOutside(p, area), 0);
    EXPECT_EQ(clipRight, p.pc.machine->gfx->display().width - 1) << "clip window given back";
    EXPECT_EQ(clipBottom, p.pc.machine->gfx->display().height - 1);
  }
}

TEST(Perspective, CubesAboveTheGridAreClippedAtItsTop) {
  // The cube of (8, 1, 1) reaches across the area's top row; that of (1, 1, 1) lies wholly
  // above it.
  const struct {
    int16_t column, row, layer;
    bool shows;
  } rows[] = {{8, 1, 1, true}, {1, 1, 1, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE("cell " + std::to_string(r.column) + "," + std::to_string(r.row) + "," +
                 std::to_string(r.layer));
    PerspectivePc p(3);
    PerspectiveScreen screen;
    CellRect area;
    p.Run([&] {
      SetCell(r.column, r.row, r.layer, 1);
      DrawPerspective();
      screen = CurrentPerspectiveScreen();
      area = GridArea();
    });
    const auto c = CellCorners(r.column, r.row, r.layer, screen);
    ASSERT_LT(c[0].y, area.top) << "the cube reaches above the grid area";
    ASSERT_EQ(c[5].y > area.top, r.shows);
    // Cut at the area's top row: there it shows its left face and its bottom.
    const int width = area.right - area.left + 1;
    EXPECT_EQ(
        p.pc.Count(area.left, area.top, area.right, area.top, uint8_t(BackdropColour)) < width,
        r.shows);
    EXPECT_EQ(p.pc.Count(area.left, area.top, area.right, area.top, 0) > 0, r.shows);
    EXPECT_EQ(p.pc.Count(area.left, area.top, area.right, area.top, 5) > 0, r.shows);
    EXPECT_EQ(DrawnOutside(p, area), 0);
  }
}

TEST(Perspective, BottomFaceByDisplayMode) {
  for (int displayType : {1, 2, 3, 4}) {
    SCOPED_TRACE("display type " + std::to_string(displayType));
    PerspectivePc p(displayType);
    PerspectiveScreen screen;
    p.Run([&] {
      // A cube high up shows much of its bottom; one behind it is covered by it.
      SetCell(8, 2, 8, 1);
      SetCell(8, 2, 9, 1);
      DrawPerspective();
      screen = CurrentPerspectiveScreen();
    });
    const auto c = CellCorners(8, 2, 8, screen);
    const bool checkered = displayType <= 2;
    const int n = ForDeepInside({c[2], c[3], c[6], c[5]}, [&](int x, int y) {
      const bool bit = (kShadePattern[y % 8] >> (7 - x % 8)) & 1;
      const uint8_t want = checkered ? (bit ? uint8_t(BackdropColour) : 0) : 5;
      EXPECT_EQ(p.pc.Pixel(x, y), want) << x << "," << y;
    });
    EXPECT_GT(n, 20);
  }
}

// The shown page after drawing the cells `live` names.
std::vector<uint8_t> Picture(int displayType, const std::function<void()>& live,
                             PerspectiveScreen* screen = nullptr) {
  PerspectivePc p(displayType);
  p.Run([&] {
    live();
    DrawPerspective();
    if (screen != nullptr) *screen = CurrentPerspectiveScreen();
  });
  return p.pc.machine->gfx->state().pages[0];
}

TEST(Perspective, NearerCubesCoverFartherOnes) {
  // A row of cubes one behind the other: the nearest one's front face and outline stand over
  // the ones behind exactly as when it is alone.
  for (int displayType : {1, 3}) {
    SCOPED_TRACE("display type " + std::to_string(displayType));
    PerspectiveScreen screen;
    const auto alone = Picture(
        displayType, [] { SetCell(8, 8, 5, 1); }, &screen);
    const auto crowded = Picture(displayType, [] {
      for (int16_t layer = 5; layer <= 15; ++layer) SetCell(8, 8, layer, 1);
    });
    const int width = screen.maxX + 1;
    const auto c = CellCorners(8, 8, 5, screen);
    int differences = 0, compared = 0;
    for (int y = std::max(c[0].y, c[1].y); y <= std::min(c[2].y, c[3].y); ++y)
      for (int x = std::max(c[0].x, c[2].x); x <= std::min(c[1].x, c[3].x); ++x, ++compared)
        differences += crowded[std::size_t(y) * width + x] != alone[std::size_t(y) * width + x];
    EXPECT_EQ(differences, 0);
    EXPECT_GT(compared, 100);
    EXPECT_TRUE(crowded != alone) << "the cubes behind show beside the nearest";
  }
}

TEST(Perspective, PrintsThePictureAloneOnABlankPage) {
  for (int displayType : {1, 3}) {
    for (const bool empty : {false, true}) {
      SCOPED_TRACE("display type " + std::to_string(displayType) + (empty ? ", empty" : ""));
      pc::Settings settings;
      settings.printDir = support::FreshDir("print");
      PerspectivePc p(displayType, settings);
      std::vector<uint8_t> before, after;
      CellSpace cellsBefore{}, cellsAfter{};
      CellRect area;
      int shown = -1, drawn = -1;
      ASSERT_EQ(p.Run([&] {
        // A menu bar and a label that the page must not show.
        FillRect(0, 0, MaxX(), CharHeight(), MenuBarColour);
        DrawText(8, 0, 2, TextColour, "Layer = 1");
        if (!empty) {
          for (int16_t i = 1; i <= 15; ++i) SetCell(i, i, 16 - i, 1);
          SetCell(1, 1, 1, 1);
          SetCell(15, 15, 15, 1);
        }
        DrawPerspective();
        area = GridArea();
        cellsBefore = Cells;
        before = p.pc.machine->gfx->state().pages[0];
        PrintPerspective();
        after = p.pc.machine->gfx->state().pages[0];
        cellsAfter = Cells;
        shown = p.pc.machine->gfx->state().shownPage;
        drawn = p.pc.machine->gfx->state().drawnPage;
      }),
                0);
      EXPECT_TRUE(before == after) << "the screen is unchanged";
      EXPECT_TRUE(cellsBefore == cellsAfter) << "the cell space is unchanged";
      EXPECT_EQ(shown, 0);
      EXPECT_EQ(drawn, 0);

      std::vector<std::filesystem::path> pages;
      for (const auto& e : std::filesystem::directory_iterator(settings.printDir))
        pages.push_back(e.path());
      ASSERT_EQ(pages.size(), 1u) << "one page printed";
      const support::Picture page = support::ReadPicture(pages[0].string());
      const auto& d = p.pc.machine->gfx->display();
      ASSERT_GT(page.width, 0);
      ASSERT_EQ(page.width % d.width, 0);
      ASSERT_GE(page.height, d.height);
      // Columns repeat a whole number of times; the rows are spread over the page's height.
      const int sx = page.width / d.width;
      const auto pageRow = [&](int y) { return (y * page.height + d.height - 1) / d.height; };
      int differences = 0, drawnInArea = 0;
      for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
          const uint8_t want =
              InArea(area, x, y) ? before[std::size_t(y) * d.width + x] : uint8_t(BackdropColour);
          differences += page.At(x * sx, pageRow(y)) != want;
          drawnInArea += InArea(area, x, y) && want != BackdropColour;
        }
      }
      EXPECT_EQ(differences, 0) << "the page holds the picture alone on the backdrop colour";
      EXPECT_EQ(drawnInArea > 0, !empty);
      std::filesystem::remove_all(settings.printDir);
    }
  }
}

TEST(Perspective, PrintingWithoutMemoryForThePictureEndsTheProgram) {
  pc::Settings settings;
  settings.printDir = support::FreshDir("print");
  settings.heapKb = 4;
  PerspectivePc p(3, settings);
  const int status = p.Run(
      [] {
        SetCell(8, 8, 8, 1);
        DrawPerspective();
        PrintPerspective();
      },
      1);
  EXPECT_EQ(status, 1);
  EXPECT_NE(p.pc.out.find("Out of memory"), std::string::npos) << p.pc.out;
  EXPECT_TRUE(std::filesystem::is_empty(settings.printDir)) << "nothing printed";
  std::filesystem::remove_all(settings.printDir);
}

}  // namespace
