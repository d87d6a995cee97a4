#include "app/perspective.h"

#include <cmath>
#include <numbers>

#include "app/cell_space.h"
#include "app/layer_view.h"
#include "kernel/main_edition.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/save_stack.h"

using namespace kernel_main;

namespace {

constexpr int16_t kEdgeColour = 0;
constexpr int16_t kLeftFaceColour = 0;
constexpr int16_t kBottomFaceColour = 5;  // on the colour displays
constexpr int16_t kShadeUnderColour = 0;  // between the checkerboard's dots

const double kRadiansPerDegree = std::numbers::pi / 180.0;
const double kCosFirst = std::cos(kFirstRotationDegrees * kRadiansPerDegree);
const double kSinFirst = std::sin(kFirstRotationDegrees * kRadiansPerDegree);
const double kCosSecond = std::cos(kSecondRotationDegrees * kRadiansPerDegree);
const double kSinSecond = std::sin(kSecondRotationDegrees * kRadiansPerDegree);

// The kernel takes a pattern by address, so the checkerboard needs a copy in PC memory.
void SelectShadePattern() {
  SetFillPattern(StaticCopy(kShadePattern));
}

void SetClipToGrid() {
  const CellRect area = GridArea();
  SetClip(area.left, area.top, area.right, area.bottom);
}

void Fill(ScreenPoint a, ScreenPoint b, ScreenPoint c, int16_t colour) {
  FillTriangle(a.x, a.y, b.x, b.y, c.x, c.y, colour);
}

void Shade(ScreenPoint a, ScreenPoint b, ScreenPoint c, int16_t colour) {
  PatternTriangle(a.x, a.y, b.x, b.y, c.x, c.y, colour);
}

void Line(ScreenPoint a, ScreenPoint b) {
  DrawLine(a.x, a.y, b.x, b.y, kEdgeColour);
}

}  // namespace

PerspectiveScreen CurrentPerspectiveScreen() {
  return {MaxX(), MaxY(), GetDisplayMode()};
}

void RotatePoint(double& x, double& y, double& z) {
  const double y1 = y * kCosFirst + z * kSinFirst;
  const double z1 = z * kCosFirst - y * kSinFirst;
  const double x2 = x * kCosSecond + z1 * kSinSecond;
  const double z2 = z1 * kCosSecond - x * kSinSecond;
  x = x2;
  y = y1;
  z = z2;
}

// The depth stays between 269 and 722 for every corner of the cell space, so the quotients are
// far inside 16 bits; the conversion truncates toward zero.
int16_t ProjectX(double x, double focal, double depth, int16_t maxX) {
  return int16_t(int32_t(x * focal / depth + maxX / 2.0));
}

int16_t ProjectY(double y, double focal, double depth, int16_t maxY) {
  return int16_t(int32_t(y * focal * kAspectFactor / depth + maxY / 2.0));
}

std::array<ScreenPoint, 7> CubeCorners(double x, double y, double z, double sx, double sy,
                                       double sz, const PerspectiveScreen& screen) {
  const double model[7][3] = {
      {x, y, z},      {x + sx, y, z},      {x, y + sy, z},           {x + sx, y + sy, z},
      {x, y, z + sz}, {x, y + sy, z + sz}, {x + sx, y + sy, z + sz},
  };
  std::array<ScreenPoint, 7> corners;
  for (int i = 0; i < 7; ++i) {
    double px = model[i][0], py = model[i][1], pz = model[i][2];
    RotatePoint(px, py, pz);
    const double depth = pz + kViewDistance;
    corners[i] = {ProjectX(px, kFocalFactor, depth, screen.maxX),
                  ProjectY(py, kFocalFactor, depth, screen.maxY)};
  }
  return corners;
}

void DrawCube(double x, double y, double z, double sx, double sy, double sz,
              const PerspectiveScreen& screen) {
  const auto [p0, p1, p2, p3, p4, p5, p6] = CubeCorners(x, y, z, sx, sy, sz, screen);
  SelectShadePattern();
  Fill(p2, p3, p1, BackdropColour);
  Fill(p2, p0, p1, BackdropColour);
  if (screen.displayMode == 1 || screen.displayMode == 2) {
    // The pattern paints only its set bits; the face is laid in colour 0 first so that it is
    // checkered wherever it lies and covers what is behind it, as the other faces do.
    Fill(p2, p3, p6, kShadeUnderColour);
    Fill(p2, p5, p6, kShadeUnderColour);
    Shade(p2, p3, p6, BackdropColour);
    Shade(p2, p5, p6, BackdropColour);
  } else {
    Fill(p2, p3, p6, kBottomFaceColour);
    Fill(p2, p5, p6, kBottomFaceColour);
  }
  Fill(p2, p5, p4, kLeftFaceColour);
  Fill(p2, p0, p4, kLeftFaceColour);
  // The left face's border is in its own colour and needs no line.
  Line(p3, p1);
  Line(p1, p0);
  Line(p2, p3);
  Line(p5, p6);
  Line(p6, p3);
}

void DrawPerspective() {
  HideMouse();
  const CellRect area = GridArea();
  SetClip(area.left, area.top, area.right, area.bottom);
  FillRect(area.left, area.top, area.right, area.bottom, BackdropColour);
  const PerspectiveScreen screen = CurrentPerspectiveScreen();
  // Farthest first, so that nearer cubes cover farther ones.
  for (int16_t layer = kCells; layer >= 1; --layer) {
    for (int16_t row = 1; row <= kCells; ++row) {
      for (int16_t column = kCells; column >= 1; --column) {
        if (GetCell(column, row, layer) != 1) continue;
        DrawCube(
            kCellPitch * (column - 1) - kFirstCellOffset, kCellPitch * (row - 1) - kFirstCellOffset,
            kCellPitch * (layer - 1) - kFirstCellOffset, kCubeEdge, kCubeEdge, kCubeEdge, screen);
      }
    }
  }
  SetClip(0, 0, MaxX(), MaxY());
  ShowMouse();
}

void PrintPerspective() {
  HideMouse();
  CopyPage(0, 1);
  SetPages(0, 1);
  SetClipToGrid();
  PushScreenArea();
  SetClip(0, 0, MaxX(), MaxY());
  FillRect(0, 0, MaxX(), MaxY(), BackdropColour);
  SetClipToGrid();
  PopScreenArea();
  SetClip(0, 0, MaxX(), MaxY());
  // The service prints the drawing page (1, set above) and looks at neither argument.
  PrintPage(1, 1);
  SetPages(0, 0);
  ShowMouse();
}
