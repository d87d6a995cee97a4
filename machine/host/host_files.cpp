#include "machine/host/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace pc {

namespace {

constexpr int kMaxLinkHops = 40;  // as many as the system follows before it gives ELOOP
constexpr int kTemporaryTries = 100;
constexpr std::size_t kMaxKeptNameLength = 200;  // room for the suffix within a name's 255

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path names once every symbolic link on its last component is followed; a dangling
// link gives the file it would create. A link that the rule of MayFollowLink keeps us from
// following gives EACCES, as the kernel's own open would with that rule on.
int FollowLinks(std::string& path) {
  const uid_t saver = ::geteuid();
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    struct stat folder {};
    if (::stat(FolderOf(path).c_str(), &folder) == 0 &&
        !MayFollowLink(st.st_uid, folder.st_mode, folder.st_uid, saver))
      return EACCES;
    char to[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), to, sizeof to - 1);
    if (n < 0) return 0;
    const std::string link(to, std::size_t(n));
    const std::size_t slash = path.rfind('/');
    path =
        link.front() == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
  return 0;
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomLetters() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[12] = {};
  if (::getentropy(bytes, sizeof bytes) != 0) {
    // No entropy source: still unpredictable enough together with O_EXCL, which alone decides.
    const unsigned long mix = (unsigned long)::getpid() * 2654435761ul ^ (unsigned long)::clock();
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = (unsigned char)(mix >> (i % 8 * 8));
  }
  std::string s;
  for (unsigned char b : bytes) s += kAlphabet[b % (sizeof kAlphabet - 1)];
  return s;
}

// A new file of a fresh name in `folder`, made by us alone: O_EXCL never opens what is there
// (a file, or a link of any kind), O_NOFOLLOW never goes through a link. The descriptor, or -1
// with errno set.
int CreateTemporary(const std::string& folder, const std::string& name, mode_t mode,
                    std::string& path) {
  for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
    path = folder + "/" + name.substr(0, kMaxKeptNameLength) + "." + RandomLetters() + ".new";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A rename is on the disk only once its folder is; a folder that cannot be synced is no fault.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int WriteAll(int fd, const uint8_t* data, std::size_t size, std::size_t& written) {
  written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    written += std::size_t(n);
  }
  return 0;
}

int CloseChecked(int fd) {
  return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// `file` becomes the stream of a descriptor just opened with O_NONBLOCK (so that a pipe without
// its other end could not hold the open), blocking again from here on; the open's errno when it
// failed. With `regular`, anything but a regular file is refused (EISDIR or EINVAL) and, with
// `empty` too, emptied.
int StreamOf(int fd, const char* mode, bool regular, bool empty, HostFile& file) {
  file.reset();
  if (fd < 0) return errno;
  struct stat st {};
  if (regular &&
      (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (empty && ::ftruncate(fd, 0) != 0))) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.reset(::fdopen(fd, mode));
  if (file) return 0;
  const int e = errno;
  ::close(fd);
  return e;
}

}  // namespace

bool MayFollowLink(uid_t linkOwner, mode_t folderMode, uid_t folderOwner, uid_t follower) {
  if (linkOwner == follower) return true;
  if ((folderMode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return linkOwner == folderOwner;
}

int OpenRegularFile(const std::string& path, HostFile& file) {
  return StreamOf(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), "rb", true,
                  false, file);
}

int ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text) {
  HostFile in;
  if (const int e = OpenRegularFile(path, in); e != 0) return e;
  std::string all;
  // Room for the whole file at once, as large as it says it is: no copies while it grows.
  struct stat st {};
  if (::fstat(::fileno(in.get()), &st) == 0 && st.st_size > 0 &&
      std::size_t(st.st_size) <= maxBytes)
    all.reserve(std::size_t(st.st_size));
  char chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;) {
    all.append(chunk, got);
    if (all.size() > maxBytes) return EFBIG;
  }
  if (std::ferror(in.get())) return EIO;
  text = std::move(all);
  return 0;
}

int OpenForAppending(const std::string& path, HostFile& file) {
  return StreamOf(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666),
      "a", false, false, file);
}

int CreateRegularFile(const std::string& path, HostFile& file) {
  return StreamOf(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666), "w", true,
      true, file);
}

SafeSave::~SafeSave() {
  Abandon();
}

int SafeSave::Begin(const std::string& path, SaveSync sync) {
  Abandon();
  error_ = 0;
  sync_ = sync;
  if (path.empty()) return ENOENT;
  target_ = path;
  if (const int e = FollowLinks(target_); e != 0) return e;
  // Opening the target itself is the system's own check of whether we may write it (modes,
  // access lists, a read-only disk); without O_TRUNC it changes nothing.
  const int existing = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st {};
  if (existing < 0) {
    if (errno != ENOENT) return errno;  // a folder, a file we may not write, a pipe no one reads
  } else if (::fstat(existing, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A device (or a pipe someone reads) cannot be replaced by a file: it is written as it is.
    ::fcntl(existing, F_SETFL, ::fcntl(existing, F_GETFL) & ~O_NONBLOCK);
    fd_ = existing;
    regular_ = false;
    temporary_.clear();
    return 0;
  }
  regular_ = true;
  // A new file gets the modes a plain create would give it (0666 less the umask); a replaced
  // one gets the target's, set before any byte is written.
  fd_ =
      CreateTemporary(FolderOf(target_), NameOf(target_), existing >= 0 ? 0600 : 0666, temporary_);
  if (fd_ < 0) {
    const int e = errno;
    temporary_.clear();
    if (existing < 0) return e;
    if (e != EACCES && e != EPERM && e != EROFS) {
      ::close(existing);
      return e;
    }
    // The folder takes no new file but the target may be written: emptied and written in
    // place, as a plain save would, so a failure now can leave it short.
    if (::ftruncate(existing, 0) != 0) {
      const int t = errno;
      ::close(existing);
      return t;
    }
    ::fcntl(existing, F_SETFL, ::fcntl(existing, F_GETFL) & ~O_NONBLOCK);
    fd_ = existing;
    return 0;
  }
  if (existing >= 0) {
    // Owner first: a change of owner clears the set-user and set-group bits that fchmod sets.
    // Only root may give a file away, so for anyone else this keeps our own owner.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd_, st.st_uid, st.st_gid);
    }
    ::fchmod(fd_, st.st_mode & 07777);
    ::close(existing);
  }
  return 0;
}

int SafeSave::Write(const uint8_t* data, std::size_t size, std::size_t& written) {
  written = 0;
  if (fd_ < 0) return EBADF;
  if (error_ != 0) return error_;
  error_ = WriteAll(fd_, data, size, written);
  return error_;
}

int SafeSave::Finish() {
  if (fd_ < 0) return EBADF;
  int e = error_;
  const bool toDisk = sync_ == SaveSync::ToDisk;
  if (e == 0 && regular_ && toDisk && ::fsync(fd_) != 0) e = errno;
  const int closed = CloseChecked(fd_);
  fd_ = -1;
  if (e == 0) e = closed;
  if (temporary_.empty()) return e;
  if (e == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(temporary_.c_str());
  } else if (toDisk) {
    SyncFolder(FolderOf(target_));
  }
  temporary_.clear();
  return e;
}

void SafeSave::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

int SaveFile(const std::string& path, std::span<const uint8_t> bytes, SaveSync sync) {
  SafeSave save;
  int e = save.Begin(path, sync);
  std::size_t written = 0;
  if (e == 0) e = save.Write(bytes.data(), bytes.size(), written);
  const int finished = save.Finish();
  return e != 0 ? e : finished;
}

int SaveNumberedFile(const std::string& folder, std::string_view prefix, int digits,
                     std::string_view suffix, int last, std::span<const uint8_t> bytes,
                     std::string& path) {
  const std::string dir = folder.empty() ? "." : folder;
  const std::string shown = folder.empty() || folder == "." ? std::string() : folder + "/";
  const auto nameOf = [&](int n) {
    std::string number = std::to_string(n);
    if (int(number.size()) < digits) number.insert(0, std::size_t(digits) - number.size(), '0');
    return std::string(prefix) + number + std::string(suffix);
  };
  const auto firstFree = [&](int from) {
    int n = from;
    struct stat st {};
    while (n <= last && ::lstat((dir + "/" + nameOf(n)).c_str(), &st) == 0) ++n;
    return n;
  };
  int n = firstFree(1);
  path = shown + nameOf(n > last ? last : n);
  if (n > last) return EEXIST;

  std::string temporary;
  const int fd = CreateTemporary(dir, nameOf(n), 0666, temporary);
  if (fd < 0) return errno;
  std::size_t written = 0;
  int e = WriteAll(fd, bytes.data(), bytes.size(), written);
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  const int closed = CloseChecked(fd);
  if (e == 0) e = closed;
  // The complete file takes its name with a link, which fails rather than replace a file that
  // appeared meanwhile; then the next free number is tried.
  while (e == 0 && n <= last) {
    const std::string target = dir + "/" + nameOf(n);
    if (::link(temporary.c_str(), target.c_str()) == 0) break;
    // (Emscripten's file systems answer EMLINK: they have no links at all.)
    if (errno == EPERM || errno == ENOTSUP || errno == ENOSYS || errno == EMLINK) {
      // A disk without links: the name is taken empty, then the file renamed over it.
      const int claim =
          ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (claim >= 0) {
        ::close(claim);
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
          e = errno;
          ::unlink(target.c_str());
        }
        break;
      }
    }
    if (errno != EEXIST) {
      e = errno;
    } else {
      n = firstFree(n + 1);
      path = shown + nameOf(n > last ? last : n);
    }
  }
  ::unlink(temporary.c_str());
  if (e != 0) return e;
  if (n > last) return EEXIST;
  SyncFolder(dir);
  return 0;
}

std::string NumberedSaveFailure(const std::string& path, int error) {
  return path + ": " + (error == EEXIST ? "every number is taken" : std::strerror(error));
}

}  // namespace pc
