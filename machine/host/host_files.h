// Files on the host as the machine reads and writes them.
//
// An input is read only when it is a regular file, so a pipe or a device can neither block the
// machine nor feed it without end. An output is written under a fresh name beside its target and
// put in the target's place only when it is complete (and, unless asked otherwise, on the disk),
// so a failed or killed save never leaves a short file and never costs the earlier one.
//
// Every operation here answers 0 when it did what it says and otherwise the errno value of why
// not (errno itself is nothing to go by); what it makes comes back through its last parameter.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace pc {

struct CloseHostFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using HostFile = std::unique_ptr<std::FILE, CloseHostFile>;

// `file`: `path` opened for reading when it names a regular file (links followed). Anything
// else is refused at once: EISDIR for a folder, EINVAL for a pipe, device or socket.
int OpenRegularFile(const std::string& path, HostFile& file);

// `text`: the whole of `path` when it is a regular file of at most `maxBytes`. Anything else
// is refused as OpenRegularFile refuses it, a larger file with EFBIG, a read error with EIO.
int ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text);

// `file`: `path` opened for appending, made when missing, without waiting: a pipe that no one
// reads is refused at once (ENXIO) instead of blocking the machine.
int OpenForAppending(const std::string& path, HostFile& file);

// `file`: `path` opened for writing from its start when it is a regular file or does not exist
// yet (made, or emptied); anything else is refused at once with EINVAL, a folder with EISDIR.
int CreateRegularFile(const std::string& path, HostFile& file);

// Whether a symbolic link owned by `linkOwner`, in a folder of `folderMode` owned by
// `folderOwner`, may be followed by a save of `follower`'s. In a sticky folder that others may
// write (as /tmp) anyone could have planted it there to turn the save into a write of one of the
// saver's own files, so only a link of the saver's or of the folder's owner is followed: the
// kernel's own rule for protected links, applied whether or not the system has it on. (A rule,
// not an operation: it answers whether.)
bool MayFollowLink(uid_t linkOwner, mode_t folderMode, uid_t folderOwner, uid_t follower);

// How far a finished save goes. ToDisk: the new file is synced before it takes the target's
// place and the folder after, so the save outlives a crash of the system too (the programs'
// files, printed pages, screenshots). Unsynced: the same save without the two syncs, for a file
// that running again makes again (a headless script's snapshot); a reader still sees the earlier
// file or the whole new one, but a crash of the system may lose it.
enum class SaveSync : uint8_t { ToDisk, Unsynced };

// One save in progress.
class SafeSave {
 public:
  SafeSave() = default;
  ~SafeSave();  // an unfinished save is abandoned: its temporary file is removed
  SafeSave(const SafeSave&) = delete;
  SafeSave& operator=(const SafeSave&) = delete;

  // Checks the target as opening it for writing would (a folder, a file the user may not write,
  // a missing folder or a link MayFollowLink refuses fail here, and nothing changes), then creates
  // the new file beside the file the target names, links followed, with the target's permission
  // bits. A writable target in a folder that takes no new file, and a device, are written in place
  // instead. `sync` says how far Finish takes it.
  int Begin(const std::string& path, SaveSync sync = SaveSync::ToDisk);
  // Appends `size` bytes; `written` gets how many reached the file.
  int Write(const uint8_t* data, std::size_t size, std::size_t& written);
  // Syncs the new file (not when Unsynced) and puts it in the target's place. After a failed
  // Write or on any failure here the new file is removed and the target keeps what it held
  // (unless it was written in place).
  int Finish();
  // Removes the new file; the target stays as it was.
  void Abandon();

  bool InPlace() const { return temporary_.empty(); }

 private:
  int fd_ = -1;
  SaveSync sync_ = SaveSync::ToDisk;
  bool regular_ = true;    // fsync applies (a device is written as it is)
  std::string temporary_;  // the new file; empty when the target is written in place
  std::string target_;     // the file the save replaces, links followed
  int error_ = 0;          // the first failed write
};

// The whole of `bytes` as the file `path`, as Begin, Write and Finish do it.
int SaveFile(const std::string& path, std::span<const uint8_t> bytes,
             SaveSync sync = SaveSync::ToDisk);

// Saves `bytes` in `folder` under PREFIX, a number of `digits` digits and SUFFIX, with the first
// number from 1 to `last` whose name is free, never replacing a file (not even one made
// meanwhile by someone else); EEXIST when every number is taken. `path`: the file written, or
// the one that was to be (the folder left out when it is the current one).
int SaveNumberedFile(const std::string& folder, std::string_view prefix, int digits,
                     std::string_view suffix, int last, std::span<const uint8_t> bytes,
                     std::string& path);

// What a line says of a failed SaveNumberedFile: the file and why ("every number is taken").
std::string NumberedSaveFailure(const std::string& path, int error);

}  // namespace pc
