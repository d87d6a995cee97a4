// A window's screenshot against a snapshot of the headless front end.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "frontend/window_geometry.h"
#include "machine/gfx/display.h"
#include "tests/frontend/x_session.h"
#include "tests/support/e2e.h"

namespace test {

// The screen pixels of `expected` (colour numbers of display `d`) that the window shows in
// another colour, each sampled at the centre of the area it covers in the screenshot, except
// around `pointer`, the screen pixel where the driver's arrow is drawn. `first` tells the first.
int Differences(const Screenshot& shot, const pc::Rect& picture, const pc::gfx::DisplayInfo& d,
                const support::Picture& expected, std::optional<std::pair<int, int>> pointer,
                std::string& first);

// Waits up to `timeoutMs` until window `w` shows `expected`; the differences left then (-1 when
// no screenshot could be taken).
int DifferencesWithin(XSession& x, Window w, const pc::gfx::DisplayInfo& d,
                      const support::Picture& expected, std::optional<std::pair<int, int>> pointer,
                      std::string& first, int timeoutMs);

// Where screen pixel (x, y) of display `d` lies on the X screen; false when the window is gone.
bool RootPoint(XSession& x, Window w, const pc::gfx::DisplayInfo& d, int sx, int sy, int& rx,
               int& ry);

}  // namespace test
