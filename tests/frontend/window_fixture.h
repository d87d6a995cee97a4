// The fixtures of the window tests: a private X server for each test, and Voxora run in its
// window at display 3, scale 1, against the screens of the same input run headless.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "machine/gfx/display.h"
#include "tests/frontend/x_session.h"
#include "tests/support/e2e.h"

namespace test {

// Starts the X server; skipped when Xvfb is not installed.
class XSessionTest : public ::testing::Test {
 protected:
  void SetUp() override;

  XSession x_;
};

// Voxora in the window on the test's X server, in a fresh folder of the test's own.
class VoxoraWindowFixture : public XSessionTest {
 protected:
  // Starts the server and makes the folder `dirName`; skipped without xdotool.
  void StartSession(const std::string& dirName);
  void TearDown() override;

  // Voxora in the window at scale 1 (640 x 480), in the test's folder, with `env` added.
  Child StartVoxora(const EnvChanges& env);

  const pc::gfx::DisplayInfo d_ = pc::gfx::DisplayFor(3);
  std::string dir_;
};

// Voxora run headless at display 3 with `script`.
support::RunResult RunVoxoraHeadless(const std::string& script);

// The snapshots `names` (each written as NAME.png) of `script` run headless, each checked to
// exist and to differ from the one before: a stage that changed nothing would prove nothing.
std::vector<support::Picture> HeadlessScreens(const std::string& script,
                                              const std::vector<std::string>& names);

// The lines of a text file.
std::vector<std::string> Lines(const std::string& path);

// The recorded `lines` with "snapshot replay-NAME.png" put where the recording stood at
// `linesAt[i]` lines as the window showed screen `names[i]`.
std::string ReplayScript(const std::vector<std::string>& lines,
                         const std::vector<std::size_t>& linesAt,
                         const std::vector<std::string>& names);

}  // namespace test
