// The syncs this test process asked of the system, counted by machine_tests' own fsync (which
// passes each one on to the system's): a test sees whether a save waited for the disk.
#pragma once

namespace support {

struct SyncCount {
  int files = 0;    // fsync of a file
  int folders = 0;  // fsync of a folder, which puts a rename on the disk

  friend bool operator==(const SyncCount&, const SyncCount&) = default;
};

SyncCount SyncsSoFar();
// The syncs since `before`.
SyncCount SyncsSince(const SyncCount& before);

}  // namespace support
