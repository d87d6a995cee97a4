// The machine's host files: inputs only when regular, saves that never leave a short file.
#include "machine/host/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "tests/machine/sync_count.h"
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
    pc::HostFile f;
    EXPECT_EQ(pc::OpenRegularFile(row.path, f), row.error) << row.path;
    EXPECT_EQ(f != nullptr, row.error == 0) << row.path;
    std::string text;
    EXPECT_EQ(pc::ReadRegularFile(row.path, 100, text), row.error) << row.path;
  }
  std::string all;
  EXPECT_EQ(pc::ReadRegularFile(dir + "/file", 3, all), EFBIG) << "larger than asked";
  EXPECT_EQ(pc::ReadRegularFile(dir + "/file", 4, all), 0);
  EXPECT_EQ(all, "text");
  char text[8] = {};
  pc::HostFile f;
  ASSERT_EQ(pc::OpenRegularFile(dir + "/link", f), 0);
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

// A save waits for the disk, the new file synced before it takes the target's name and the
// folder after, unless it is asked not to; then it is the same save without the two syncs (the
// target keeps the earlier file until the whole new one takes its place). A numbered save always
// waits for the disk.
TEST(HostFiles, ASaveIsSyncedToTheDiskUnlessAskedNotTo) {
  const std::string dir = support::FreshDir("host-files");
  std::ofstream(dir + "/target") << "earlier";
  const uint8_t bytes[4] = {'n', 'e', 'w', '!'};
  const struct {
    pc::SaveSync sync;
    support::SyncCount syncs;
  } rows[] = {{pc::SaveSync::ToDisk, {1, 1}}, {pc::SaveSync::Unsynced, {0, 0}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.sync == pc::SaveSync::ToDisk ? "to the disk" : "unsynced");
    std::ofstream(dir + "/target") << "earlier";
    support::SyncCount before = support::SyncsSoFar();
    EXPECT_EQ(pc::SaveFile(dir + "/target", bytes, row.sync), 0);
    EXPECT_EQ(support::SyncsSince(before), row.syncs);
    EXPECT_EQ(support::FileText(dir + "/target"), "new!");
    EXPECT_EQ(support::FileNames(dir), std::vector<std::string>{"target"});

    std::ofstream(dir + "/target") << "earlier";
    before = support::SyncsSoFar();
    pc::SafeSave save;
    ASSERT_EQ(save.Begin(dir + "/target", row.sync), 0);
    std::size_t written = 0;
    ASSERT_EQ(save.Write(bytes, sizeof bytes, written), 0);
    EXPECT_EQ(support::FileText(dir + "/target"), "earlier");
    EXPECT_EQ(support::FileNames(dir).size(), 2u) << "the new file beside the target";
    EXPECT_EQ(save.Finish(), 0);
    EXPECT_EQ(support::SyncsSince(before), row.syncs);
    EXPECT_EQ(support::FileText(dir + "/target"), "new!");
    EXPECT_EQ(support::FileNames(dir), std::vector<std::string>{"target"});
  }
  const support::SyncCount before = support::SyncsSoFar();
  std::string path;
  EXPECT_EQ(pc::SaveNumberedFile(dir, "P", 1, ".X", 3, bytes, path), 0);
  EXPECT_EQ(support::SyncsSince(before), (support::SyncCount{1, 1}));
  EXPECT_EQ(support::FileText(dir + "/P1.X"), "new!");
}

// The kernel's rule for links in a sticky folder that others may write, as a table: who owns
// the link, the folder's mode and owner, who follows.
TEST(HostFiles, OnlyTheSaversOrTheFoldersOwnersLinkIsFollowedInASharedStickyFolder) {
  constexpr uid_t kSaver = 1000, kOther = 1001, kRoot = 0;
  const struct {
    uid_t linkOwner;
    mode_t folderMode;
    uid_t folderOwner;
    bool followed;
  } rows[] = {
      {kOther, 01777, kRoot, false}, {kOther, 01777, kSaver, false}, {kOther, 01773, kRoot, false},
      {kSaver, 01777, kRoot, true},  {kRoot, 01777, kRoot, true},    {kOther, 01777, kOther, true},
      {kOther, 0777, kRoot, true},   {kOther, 01775, kRoot, true},   {kOther, 01770, kSaver, true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(pc::MayFollowLink(row.linkOwner, row.folderMode, row.folderOwner, kSaver),
              row.followed)
        << row.linkOwner << " " << std::oct << row.folderMode << std::dec << " " << row.folderOwner;
  }
  EXPECT_FALSE(pc::MayFollowLink(kOther, S_IFDIR | 01777, kSaver, kRoot)) << "root too";
}

// A save in this process (root's, when the tests run as root) through links in a sticky folder
// that anyone may write: its own link is followed, another user's is refused with EACCES and
// changes nothing.
TEST(HostFiles, ASaveFollowsItsOwnLinkInASharedStickyFolderAndNoOneElses) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's takes root to make";
  const std::string dir = support::FreshDir("host-files");
  fs::create_directory(dir + "/shared");
  ASSERT_EQ(::chown((dir + "/shared").c_str(), 61001, 61001), 0);
  ASSERT_EQ(::chmod((dir + "/shared").c_str(), 01777), 0);
  std::ofstream(dir + "/notes") << "notes";
  fs::create_symlink(dir + "/notes", dir + "/shared/mine");
  fs::create_symlink(dir + "/notes", dir + "/shared/theirs");
  ASSERT_EQ(::lchown((dir + "/shared/theirs").c_str(), 61002, 61002), 0);
  const uint8_t bytes[4] = {'n', 'e', 'w', '!'};
  EXPECT_EQ(pc::SaveFile(dir + "/shared/theirs", bytes), EACCES);
  EXPECT_EQ(support::FileText(dir + "/notes"), "notes");
  EXPECT_EQ(pc::SaveFile(dir + "/shared/mine", bytes), 0);
  EXPECT_EQ(support::FileText(dir + "/notes"), "new!");
  EXPECT_TRUE(fs::is_symlink(dir + "/shared/mine"));
  EXPECT_EQ(support::FileNames(dir), (std::vector<std::string>{"notes", "shared"}));
  EXPECT_EQ(support::FileNames(dir + "/shared"), (std::vector<std::string>{"mine", "theirs"}));
}

// A numbered save takes the first free number and never replaces a file; with every number
// taken it writes nothing, and its line names the last number.
TEST(HostFiles, ANumberedSaveTakesTheFirstFreeNumberOrSaysEveryNumberIsTaken) {
  const std::string dir = support::FreshDir("host-files");
  std::ofstream(dir + "/P1.X") << "one";
  std::ofstream(dir + "/P3.X") << "three";
  const uint8_t bytes[3] = {'n', 'e', 'w'};
  std::string path;
  EXPECT_EQ(pc::SaveNumberedFile(dir, "P", 1, ".X", 3, bytes, path), 0);
  EXPECT_EQ(path, dir + "/P2.X");
  EXPECT_EQ(support::FileText(dir + "/P2.X"), "new");
  EXPECT_EQ(pc::SaveNumberedFile(dir, "P", 1, ".X", 3, bytes, path), EEXIST);
  EXPECT_EQ(pc::NumberedSaveFailure(path, EEXIST), dir + "/P3.X: every number is taken");
  EXPECT_EQ(pc::NumberedSaveFailure("P1.X", ENOSPC), "P1.X: No space left on device");
  EXPECT_EQ(support::FileNames(dir), (std::vector<std::string>{"P1.X", "P2.X", "P3.X"}));
  EXPECT_EQ(support::FileText(dir + "/P3.X"), "three");
  EXPECT_EQ(pc::SaveNumberedFile(dir + "/missing", "P", 1, ".X", 3, bytes, path), ENOENT);
  EXPECT_EQ(path, dir + "/missing/P1.X");
}

}  // namespace
