// Running the built programs as a user would, for end-to-end tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/picture.h"
#include "tests/support/test_root.h"

namespace support {

std::string BinDir();   // build/bin
std::string FontDir();  // build/fonts

// The whole of a file, as text or as bytes; empty when it cannot be read.
std::string FileText(const std::string& path);
std::vector<uint8_t> FileBytes(const std::string& path);

struct RunSpec {
  std::string program;  // "voxora", "glyphgrab", "tilegrab" (in BinDir) or a path
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;  // PC_DISPLAY, PC_MOUSE, ...
  // Script text; the run is headless with it (an empty script too) unless `window` is set.
  std::string script;
  bool window = false;
  std::string cwd;  // empty: a fresh folder
};

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
  std::string cwd;  // the folder it ran in (snapshots and files land here)
};

RunResult Run(const RunSpec& spec);

}  // namespace support
