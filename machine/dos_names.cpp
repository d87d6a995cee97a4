#include "machine/dos_names.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace pc {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` without regard to case, or `name` itself.
std::string MatchCase(const std::string& folder, const std::string& name) {
  const std::string dir = folder.empty() ? "." : folder;
  if (Exists(folder.empty() ? name : folder + "/" + name)) return name;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return name;
  std::string found = name;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

std::string HostPath(std::string_view dosName) {
  std::string name(dosName);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  // A drive letter stands for the current folder, its root too ("C:\FONTS" is "FONTS" here);
  // without one a leading separator is the host's root.
  bool absolute = !name.empty() && name[0] == '/';
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    name.erase(0, 2);
    absolute = false;
  }
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);

  std::string path = absolute ? "/" : "";
  for (const std::string& p : parts) {
    const std::string folder = path == "/" ? "/" : (path.empty() ? "" : path);
    const std::string matched = (p == "." || p == "..") ? p : MatchCase(folder, p);
    if (path.empty()) {
      path = matched;
    } else if (path == "/") {
      path += matched;
    } else {
      path += "/" + matched;
    }
  }
  return path.empty() ? "." : path;
}

}  // namespace pc
