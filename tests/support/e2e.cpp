#include "tests/support/e2e.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace support {

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // When the file could not be opened this inserts nothing, so the result is an empty string.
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
  // Only root can change to another user; anyone else runs the program under their own id.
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
  // Must follow the call above, which sets the signal to ignored once more.
  std::signal(SIGXFSZ, SIG_DFL);
}

std::vector<std::string> FileNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // Directory iteration has no defined order.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// One run of `spec` in folder `cwd`; with `everyLook`, a headless run takes every look of a
// waiting program one by one.
RunResult RunIn(const RunSpec& spec, const std::string& cwd, bool everyLook) {
  RunResult result;
  result.cwd = cwd;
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
    if (spec.fileSizeLimit != 0) SetFileSizeLimit(spec.fileSizeLimit);
    // The programs meet a limit with the signal's default disposition, as from a shell's
    // `ulimit -f`: ignoring it is theirs to do.
    std::signal(SIGXFSZ, SIG_DFL);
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
    if (everyLook) ::setenv("PC_EVERY_LOOK", "1", 1);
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
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  result.maxRssKb = usage.ru_maxrss;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  return result;
}

// Every file under `dir` but the run's own (.stdout, .stderr, .script), by its path there.
std::map<std::string, std::string> FilesUnder(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = std::filesystem::relative(e.path(), dir).string();
    if (name == ".stdout" || name == ".stderr" || name == ".script") continue;
    files[name] = e.is_regular_file() ? Slurp(e.path().string()) : std::string("(not a file)");
  }
  return files;
}

// A headless run whose files all lie in its folder is made twice, once with every look taken
// one by one, in a copy of the folder: both must end alike and leave the same files.
bool ComparedBothWays(const RunSpec& spec) {
  if (spec.window || spec.killAfterUs != 0 || spec.unprivileged || spec.user != 0) return false;
  const char* everyLook = std::getenv("PC_EVERY_LOOK");
  if (everyLook != nullptr && std::string(everyLook) == "1") return false;  // both would be so
  for (const auto& [name, value] : spec.env) {
    if (name == "PC_LOG" || name == "PC_PRINT_DIR" || name == "PC_RECORD") return false;
  }
  return true;
}

// The folder copies as it is: plain files and folders of this user, the folders writable.
bool CopiesAsItIs(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code e;
  for (fs::recursive_directory_iterator it(dir, e), end; !e && it != end; it.increment(e)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != ::geteuid()) return false;
    const bool file = S_ISREG(st.st_mode), folder = S_ISDIR(st.st_mode);
    if (!file && !folder) return false;
    if (folder && ((st.st_mode & S_IWUSR) == 0 || (st.st_mode & (S_ISVTX | S_ISGID)) != 0))
      return false;
  }
  return !e;
}

}  // namespace

RunResult Run(const RunSpec& spec) {
  const std::string cwd = spec.cwd.empty() ? FreshDir(spec.program) : spec.cwd;
  if (!ComparedBothWays(spec) || !CopiesAsItIs(cwd)) return RunIn(spec, cwd, false);
  const std::string twin = cwd + "-every-look";
  std::filesystem::remove_all(twin);
  std::filesystem::copy(
      cwd, twin,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
  RunResult slow = RunIn(spec, twin, true);
  RunResult result = RunIn(spec, cwd, false);
  // A line that names the run's folder names the copy's in the other run.
  for (std::string* text : {&slow.out, &slow.err}) {
    for (std::size_t at; (at = text->find(twin)) != std::string::npos;)
      text->replace(at, twin.size(), cwd);
  }
  const auto fastFiles = FilesUnder(cwd), slowFiles = FilesUnder(twin);
  EXPECT_EQ(result.status, slow.status) << "every look one by one: " << slow.err;
  EXPECT_EQ(result.out, slow.out) << "every look one by one";
  EXPECT_EQ(result.err, slow.err) << "every look one by one";
  EXPECT_EQ(fastFiles.size(), slowFiles.size()) << "every look one by one";
  for (const auto& [name, bytes] : fastFiles) {
    const auto other = slowFiles.find(name);
    EXPECT_TRUE(other != slowFiles.end() && other->second == bytes)
        << name << " differs when every look is taken one by one";
  }
  std::filesystem::remove_all(twin);
  return result;
}

}  // namespace support
