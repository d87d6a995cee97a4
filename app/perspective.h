// The perspective view of the whole cell space: every live cell as a small cube seen from a
// fixed viewpoint slightly left of and below the grid, so that each cube shows its front, bottom
// and left faces. The picture replaces the layer grid inside the grid area; printing composes it
// alone on the hidden page and hands that page to the kernel.
//
// Model coordinates: the cube of cell (column c, row r, layer l) has its smallest corner at
// (20(c-1) - 150, 20(r-1) - 150, 20(l-1) - 150) and edge 16; x grows to the right, y downward,
// z away from the viewer. All view arithmetic is in double precision.
#pragma once

#include <array>
#include <cstdint>

constexpr double kCellPitch = 20.0;
constexpr double kFirstCellOffset = 150.0;  // subtracted on each axis
constexpr double kCubeEdge = 0.8 * kCellPitch;
constexpr double kFirstRotationDegrees = 20.0;    // about the x axis
constexpr double kSecondRotationDegrees = -20.0;  // about the y axis
constexpr double kViewDistance = 500.0;           // added to the rotated z
constexpr double kFocalFactor = 500.0;
constexpr double kAspectFactor = 0.7;  // vertical

// The shaded bottom face's pattern on the two-colour displays: a checkerboard.
constexpr std::array<uint8_t, 8> kShadePattern{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

// What a picture needs to know of the screen, asked of the kernel once per picture rather than
// at every corner.
struct PerspectiveScreen {
  int16_t maxX = 0;
  int16_t maxY = 0;
  int16_t displayMode = 0;  // 1 and 2 shade the bottom face with the checkerboard
};
PerspectiveScreen CurrentPerspectiveScreen();

struct ScreenPoint {
  int16_t x = 0;
  int16_t y = 0;
};

// The two view rotations about the model origin: +20 degrees about the x axis, then -20 degrees
// about the y axis.
void RotatePoint(double& x, double& y, double& z);

// Screen coordinates of a rotated point at `depth` (rotated z + 500), truncated toward zero,
// about the picture centre (maxX / 2, maxY / 2) taken in floating point.
int16_t ProjectX(double x, double focal, double depth, int16_t maxX);
int16_t ProjectY(double y, double focal, double depth, int16_t maxY);

// Corners P0..P6 of the cube with smallest corner (x, y, z) and edges (sx, sy, sz), on the
// screen: P0 (x, y, z), P1 +sx, P2 +sy, P3 +sx +sy, P4 +sz, P5 +sy +sz, P6 +sx +sy +sz. The
// eighth corner is hidden from the viewpoint.
std::array<ScreenPoint, 7> CubeCorners(double x, double y, double z, double sx, double sy,
                                       double sz, const PerspectiveScreen& screen);

// Paints the front face in the backdrop colour, the bottom face (checkered on the two-colour
// displays, colour 5 on the colour displays) and the left face in colour 0, then five edges.
void DrawCube(double x, double y, double z, double sx, double sy, double sz,
              const PerspectiveScreen& screen);

// Clears the grid area and draws every live cell, farthest first, clipped to the grid area.
void DrawPerspective();

// Prints the picture DrawPerspective has just drawn, alone on a blank page in the backdrop
// colour. The screen keeps showing the picture. Ends the program with "Out of memory" when the
// picture cannot be saved while the page is blanked.
void PrintPerspective();
