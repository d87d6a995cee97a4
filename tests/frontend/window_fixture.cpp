/*
 * Runs Voxora in a window on a private X server and runs scripts headless, so that tests can set
 * the two pictures side by side. StartSession has to succeed before StartVoxora, which uses the
 * server's environment and the folder made there. ReplayScript turns recorded lines back into
 * script text of the kind RunVoxoraHeadless takes.
 */
#include "tests/frontend/window_fixture.h"

#include <filesystem>
#include <fstream>

#include "machine/exit_status.h"

namespace test {

namespace fs = std::filesystem;

void XSessionTest::SetUp() {
  std::string why;
  bool missing = false;
  if (!x_.Start(why, missing)) {
    if (missing) GTEST_SKIP() << why;
    FAIL() << why;
  }
}

void VoxoraWindowFixture::StartSession(const std::string& dirName) {
  XSessionTest::SetUp();
  // A skip or failure macro returns only from the function it stands in, so the outcome of SetUp
  // has to be asked for here.
  if (IsSkipped() || HasFatalFailure()) return;
  if (FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
  dir_ = support::FreshDir(dirName);
}

void VoxoraWindowFixture::TearDown() {
  // After a failure the folder stays for inspection; an empty name means the session ended before
  // the folder was made.
  if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
}

Child VoxoraWindowFixture::StartVoxora(const EnvChanges& env) {
  EnvChanges all = x_.Env();
  all["PC_DISPLAY"] = "3";
  all["PC_SCALE"] = "1";
  // The test's entries go in last and so override display 3 and scale 1.
  for (auto& [k, v] : env) all[k] = v;
  return Child::Start(
      {"/usr/bin/env", "-C", dir_, support::BinDir() + "/voxora", support::FontDir()}, all);
}

support::RunResult RunVoxoraHeadless(const std::string& script) {
  support::RunSpec spec;
  spec.program = "voxora";
  spec.args = {support::FontDir()};
  spec.env = {{"PC_DISPLAY", "3"}};
  spec.script = script;
  return support::Run(spec);
}

std::vector<support::Picture> HeadlessScreens(const std::string& script,
                                              const std::vector<std::string>& names) {
  const support::RunResult r = RunVoxoraHeadless(script);
  EXPECT_EQ(r.status, pc::kExitScriptUsedUp) << r.err;
  std::vector<support::Picture> screens;
  for (const std::string& name : names) {
    screens.push_back(support::ReadPicture(r.cwd + "/" + name + ".png"));
    EXPECT_GT(screens.back().width, 0) << name;
    if (screens.size() > 1) {
      EXPECT_NE(screens.back().pixels, screens.end()[-2].pixels) << name;
    }
  }
  fs::remove_all(r.cwd);
  return screens;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ReplayScript(const std::vector<std::string>& lines,
                         const std::vector<std::size_t>& linesAt,
                         const std::vector<std::string>& names) {
  std::string replay;
  std::size_t stage = 0;
  // The loop runs one step past the last line, so a stage reached after all input still gets its
  // snapshot: two lines with `linesAt` {0, 2} give snapshot, line, line, snapshot.
  for (std::size_t i = 0; i <= lines.size(); ++i) {
    // Several stages may share a count. The counts must not descend or exceed the number of lines,
    // or that stage and those after it are left out.
    while (stage < linesAt.size() && linesAt[stage] == i) {
      replay += "snapshot replay-" + names[stage++] + ".png\n";
    }
    if (i < lines.size()) replay += lines[i] + "\n";
  }
  return replay;
}

}  // namespace test
