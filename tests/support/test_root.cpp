/*
 * Gives each test process its own folder, made once, and numbered subfolders in it.
 */
#include "tests/support/test_root.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace support {

namespace fs = std::filesystem;

const std::string& TestRoot() {
  static const std::string root = [] {
    std::string name = "run";
    if (const char* self = ::program_invocation_short_name; self != nullptr && *self != '\0')
      name = self;
    const fs::path dir = fs::path(PC_TEST_RUNS_DIR) / (name + "-" + std::to_string(::getpid()));
    // Process ids are reused, so a folder kept from an earlier failed run may have this name; its
    // old files must not mix with new ones.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
  }();
  return root;
}

std::string FreshDir(const std::string& name) {
  static std::atomic<int> counter{0};
  const fs::path dir = fs::path(TestRoot()) / (std::to_string(counter++) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

}  // namespace support
