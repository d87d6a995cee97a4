#include "tests/machine/sync_count.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<int> fileSyncs{0}, folderSyncs{0};

}  // namespace

// Defined in the executable, this fsync is the one every call in it reaches (the machine's
// saves included); the system's comes next.
extern "C" int fsync(int fd) {
  using Sync = int (*)(int);
  static const Sync system = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync"));
  struct stat st {};
  if (::fstat(fd, &st) == 0) ++(S_ISDIR(st.st_mode) ? folderSyncs : fileSyncs);
  return system(fd);
}

namespace support {

SyncCount SyncsSoFar() {
  return {fileSyncs.load(), folderSyncs.load()};
}

SyncCount SyncsSince(const SyncCount& before) {
  const SyncCount now = SyncsSoFar();
  return {now.files - before.files, now.folders - before.folders};
}

}  // namespace support
