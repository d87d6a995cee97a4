// The machine's host files: inputs only when regular, saves that never leave a short file.
#include "machine/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;

// Anything but a regular file is refused at once: a pipe no one writes to would block an open
// for reading, a device would never end.
TEST(HostFiles, OnlyRegularFilesAreOpenedForReading) {
  const std::string dir = support::FreshDir("host-files");
  std::ofstream(dir + "/file") << "text";
  fs::create_symlink("file", dir + "/link");
  fs::create_directory(dir + "/folder");
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
  const struct {
    std::string path;
    int error;  // 0: opened
  } rows[] = {
      {dir + "/file", 0},      {dir + "/link", 0},    {dir + "/folder", EISDIR},
      {dir + "/pipe", EINVAL}, {"/dev/zero", EINVAL}, {dir + "/missing", ENOENT},
  };
  for (const auto& row : rows) {
    errno = 0;
    const pc::HostFile f = pc::OpenRegularFile(row.path);
    EXPECT_EQ(f != nullptr, row.error == 0) << row.path;
    if (row.error != 0) {
      EXPECT_EQ(errno, row.error) << row.path;
    }
  }
  char text[8] = {};
  const pc::HostFile f = pc::OpenRegularFile(dir + "/link");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fread(text, 1, sizeof text, f.get()), 4u);
  EXPECT_STREQ(text, "text");
}

// A save given up half way, or failing at its end, leaves the target and the folder as they
// were.
TEST(HostFiles, AnAbandonedOrFailedSaveLeavesNothing) {
  const std::string dir = support::FreshDir("host-files");
  std::ofstream(dir + "/target") << "earlier";
  const uint8_t bytes[4] = {'n', 'e', 'w', '!'};
  std::size_t written = 0;
  {
    pc::SafeSave save;
    ASSERT_EQ(save.Begin(dir + "/target"), 0);
    EXPECT_FALSE(save.InPlace());
    ASSERT_EQ(save.Write(bytes, sizeof bytes, written), 0);
    // What a kill at this moment leaves: the target as it was, the new bytes elsewhere.
    EXPECT_EQ(support::FileText(dir + "/target"), "earlier");
  }  // abandoned
  EXPECT_EQ(support::FileText(dir + "/target"), "earlier");
  EXPECT_EQ(support::FileNames(dir), std::vector<std::string>{"target"});
  {
    pc::SafeSave save;
    ASSERT_EQ(save.Begin(dir + "/target"), 0);
    const support::FileSizeLimit nearlyFull(2);
    EXPECT_EQ(save.Write(bytes, sizeof bytes, written), EFBIG);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(save.Finish(), EFBIG);
  }
  EXPECT_EQ(support::FileText(dir + "/target"), "earlier");
  EXPECT_EQ(support::FileNames(dir), std::vector<std::string>{"target"});
  EXPECT_EQ(pc::SaveFile(dir + "/target", bytes), 0);
  EXPECT_EQ(support::FileText(dir + "/target"), "new!");
  EXPECT_EQ(support::FileNames(dir), std::vector<std::string>{"target"});
}

}  // namespace
