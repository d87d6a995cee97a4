// Running the built programs as a user would, for end-to-end tests.
#pragma once

#include <sys/types.h>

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
  std::string program = {};  // "voxora", "glyphgrab", "tilegrab" (in BinDir) or a path
  std::vector<std::string> args = {};
  std::vector<std::pair<std::string, std::string>> env = {};  // PC_DISPLAY, PC_MOUSE, ...
  // Script text; the run is headless with it (an empty script too) unless `window` is set.
  std::string script = {};
  bool window = false;
  std::string cwd = {};  // empty: a fresh folder
  // Bytes a file of the run may grow to (0: no limit), as `ulimit -f` sets it: the program
  // gets the signal SIGXFSZ with its default disposition, and a write beyond fails as a full
  // disk's would only because the program ignores that signal.
  uint64_t fileSizeLimit = 0;
  // Run as the user nobody when the tests run as root, who may write any file; the run's folder
  // and what is in it are then given to nobody first.
  bool unprivileged = false;
  // When the tests run as root: run as this user id, with the group id of the same number and
  // no other groups, whether or not an account has it (0: as `unprivileged` says). Nothing is
  // given to that user: the test sets what it owns.
  uid_t user = 0;
  // The run is killed (SIGKILL) this many microseconds after it starts, if it still runs
  // (0: never).
  long killAfterUs = 0;
};

// The user id a run with `unprivileged` has.
uid_t UnprivilegedUid();

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
  std::string cwd;    // the folder it ran in (snapshots and files land here)
  long maxRssKb = 0;  // the most memory the run held at once (its peak resident set), in KiB
};

RunResult Run(const RunSpec& spec);

// While it lives, files written by this process may grow to `bytes` only, as on a nearly full
// disk: a write beyond fails (EFBIG) instead of ending the process.
struct FileSizeLimit {
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  uint64_t previous = 0;
};

// The names in folder `dir`, sorted.
std::vector<std::string> FileNames(const std::string& dir);

}  // namespace support
