#include "frontend/window_screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontend/headless.h"

namespace pc {

namespace {

constexpr int kMaxScreenshots = 9999;

}  // namespace

std::optional<std::string> WriteScreenshot(const Console& c, const std::string& folder,
                                           std::string& error) {
  const std::string prefix = folder.empty() || folder == "." ? std::string() : folder + "/";
  for (int n = 1; n <= kMaxScreenshots; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "SCREEN%02d.PNG", n);
    const std::string path = prefix + name;
    // O_EXCL takes the name for this picture: a file made meanwhile by anyone is never replaced.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = path + ": " + std::strerror(errno);
      return std::nullopt;
    }
    ::close(fd);
    if (!WriteSnapshot(c, path)) {
      error = path + ": write error";
      ::unlink(path.c_str());  // our own half-written file
      return std::nullopt;
    }
    return path;
  }
  error = prefix + "SCREEN" + std::to_string(kMaxScreenshots) + ".PNG: every number is taken";
  return std::nullopt;
}

}  // namespace pc
