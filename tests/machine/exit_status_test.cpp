// The machine's exit statuses are read by scripts and by the page: the numbers stay as
// documented, whatever the names that the code uses for them.
#include "machine/exit_status.h"

#include <gtest/gtest.h>

TEST(ExitStatus, KeepsTheDocumentedNumbers) {
  struct Row {
    const char* meaning;
    int status;
    int documented;
  };
  const Row rows[] = {
      {"script used up", pc::kExitScriptUsedUp, 3},  {"bad setting", pc::kExitBadSetting, 64},
      {"no display", pc::kExitNoDisplay, 69},        {"cannot write", pc::kExitCannotWrite, 74},
      {"window closed", pc::kExitWindowClosed, 130}, {"page stopped", pc::kExitStopped, 134},
  };
  for (const Row& row : rows) EXPECT_EQ(row.status, row.documented) << row.meaning;
}
