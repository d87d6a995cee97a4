// The main of every test program: the run's folder (see test_root.h), and with PC_NO_SKIP=1 a
// skipped test counts as failed, so a check that cannot run is never taken for one that passed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_root.h"

namespace {

namespace fs = std::filesystem;

class SkipIsFailure : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& info) override {
    if (info.result()->Skipped()) {
      ADD_FAILURE() << "skipped, and PC_NO_SKIP=1 lets no test skip";
    }
  }
};

// Tests take write permission away from folders of their own; give it back before removing.
void RemoveRun(const std::string& root) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::remove_all(root, error);
  if (error) std::fprintf(stderr, "cannot remove the test files in %s\n", root.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::string& root = support::TestRoot();
  ::setenv("TMPDIR", root.c_str(), 1);
  ::setenv("TEST_TMPDIR", root.c_str(), 1);
  const char* noSkip = std::getenv("PC_NO_SKIP");
  if (noSkip != nullptr && std::string(noSkip) == "1") {
    // Listeners hear the end of a test in reverse order: this one comes before the printer,
    // which then reports the test as failed.
    testing::UnitTest::GetInstance()->listeners().Append(new SkipIsFailure);
  }
  const int status = RUN_ALL_TESTS();
  if (status == 0) {
    RemoveRun(root);
  } else {
    std::fprintf(stderr, "the files of this test run are kept in %s\n", root.c_str());
  }
  return status;
}
