#include "tests/support/e2e.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace support {

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string FileText(const std::string& path) {
  return Slurp(path);
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  const std::string s = Slurp(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

// PC_TEST_BIN_DIR runs the same tests against other builds of the programs (the wasm ones).
std::string BinDir() {
  const char* other = std::getenv("PC_TEST_BIN_DIR");
  return other != nullptr && *other != '\0' ? other : PC_BIN_DIR;
}
std::string FontDir() {
  return PC_FONT_DIR;
}

uid_t UnprivilegedUid() {
  if (::geteuid() != 0) return ::geteuid();
  const passwd* nobody = ::getpwnam("nobody");
  return nobody != nullptr ? nobody->pw_uid : 65534;
}

namespace {

gid_t UnprivilegedGid() {
  const passwd* nobody = ::getpwnam("nobody");
  return nobody != nullptr ? nobody->pw_gid : 65534;
}

void SetFileSizeLimit(uint64_t bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = rlim_t(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  previous = limit.rlim_cur;
  std::signal(SIGXFSZ, SIG_IGN);
  SetFileSizeLimit(bytes);
}

FileSizeLimit::~FileSizeLimit() {
  SetFileSizeLimit(previous);
  std::signal(SIGXFSZ, SIG_DFL);
}

std::vector<std::string> FileNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

RunResult Run(const RunSpec& spec) {
  RunResult result;
  result.cwd = spec.cwd.empty() ? FreshDir(spec.program) : spec.cwd;
  const bool dropPrivileges = spec.unprivileged && spec.user == 0 && ::geteuid() == 0;
  if (dropPrivileges) {
    // The folder and its contents become nobody's, as a user's own folder is theirs; a mode
    // the test set stays.
    const uid_t uid = UnprivilegedUid();
    const gid_t gid = UnprivilegedGid();
    ::lchown(result.cwd.c_str(), uid, gid);
    for (const auto& e : std::filesystem::recursive_directory_iterator(result.cwd))
      ::lchown(e.path().c_str(), uid, gid);
  }
  const std::string program =
      spec.program.find('/') == std::string::npos ? BinDir() + "/" + spec.program : spec.program;
  const std::string outPath = result.cwd + "/.stdout";
  const std::string errPath = result.cwd + "/.stderr";
  const std::string scriptPath = result.cwd + "/.script";
  if (!spec.window) std::ofstream(scriptPath) << spec.script;

  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(result.cwd.c_str()) != 0) ::_exit(125);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::dup2(in, 0);
    // The programs meet a limit with the signal's default disposition, as from a shell's
    // `ulimit -f`: ignoring it is theirs to do.
    std::signal(SIGXFSZ, SIG_DFL);
    if (spec.fileSizeLimit != 0) SetFileSizeLimit(spec.fileSizeLimit);
    if (spec.user != 0 && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(spec.user)) != 0 ||
          ::setuid(spec.user) != 0)
        ::_exit(126);
    } else if (dropPrivileges) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedGid()) != 0 ||
          ::setuid(UnprivilegedUid()) != 0)
        ::_exit(126);
    }
    for (const char* v : {"PC_DISPLAY", "PC_KERNEL", "PC_MOUSE", "PC_HEAP_KB", "PC_PRINT_DIR",
                          "PC_SCRIPT", "PC_SCALE", "PC_LOG", "PC_RECORD"}) {
      ::unsetenv(v);
    }
    if (!spec.window) ::setenv("PC_SCRIPT", scriptPath.c_str(), 1);
    for (const auto& [k, v] : spec.env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : spec.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (spec.killAfterUs > 0) {
    ::usleep(useconds_t(spec.killAfterUs));
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  return result;
}

}  // namespace support
