/*
 * Starts processes with a rebuilt environment, collects their output through pipes, and drives a
 * virtual X server over Xlib. Child and XSession both go through Launch, which takes a full
 * environment from ChildEnvironment. Both LineStarting and Wait pull output in through
 * ReadAvailable, which marks an ended stream by setting its descriptor to -1. XSession::Start has
 * to succeed before the window methods are used, because they work on the connection, display name
 * and cookie file it sets up.
 */
#include "tests/frontend/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

#include "tests/support/test_root.h"

extern char** environ;

namespace test {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0, since poll takes a negative timeout as "wait for ever". Part milliseconds are cut
// off, so 0.9 ms left already counts as expired.
int MsLeft(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  return int(std::max<long long>(0, left.count()));
}

// Inherited entries whose name is in `changes` are left out first, then the ones with a value are
// appended. A changed variable therefore appears once: DISPLAY=:0 with the change ":5" leaves just
// DISPLAY=:5, and with nullopt no DISPLAY at all.
std::vector<std::string> ChildEnvironment(const EnvChanges& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (changes.count(name) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : changes) {
    if (value) env.push_back(name + "=" + *value);
  }
  return env;
}

// Runs `argv` with `env`; `out` and `err` (or -1: inherit) become its standard output and error.
pid_t Launch(const std::vector<std::string>& argv, const std::vector<std::string>& env, int in,
             int out, int err, int keep = -1) {
  // The arrays borrow the strings of `argv` and `env` and are complete before fork, so the child
  // allocates nothing before execve. execve does not search PATH, so argv[0] has to be a path,
  // such as FindProgram returns.
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // dup2 clears close-on-exec on the copy, so pipe ends opened with O_CLOEXEC survive as
    // standard streams.
    if (in >= 0) dup2(in, STDIN_FILENO);
    if (out >= 0) dup2(out, STDOUT_FILENO);
    if (err >= 0) dup2(err, STDERR_FILENO);
    // Everything else closes, except the one descriptor the child is meant to have.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != keep) close(fd);
    }
    // execve returns only on failure. _exit then skips the exit handlers and unflushed stdio
    // buffers copied from the parent; 127 is the shell's status for a command not found.
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// An exit with 3 gives 3; death by SIGKILL (9) gives 137.
int StatusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// An X authority file with one cookie for every display of this host.
bool WriteCookie(const std::string& path) {
  std::random_device random;
  std::string cookie(16, '\0');
  for (char& c : cookie) c = char(random() & 0xFF);
  // Each field is a two-byte length, high byte first, then the bytes: the 18 characters of the
  // protocol name are preceded by 00 12 in hex.
  auto field = [](std::string& out, const std::string& bytes) {
    out += char(bytes.size() >> 8);
    out += char(bytes.size() & 0xFF);
    out += bytes;
  };
  std::string entry("\xFF\xFF", 2);  // any address family
  field(entry, "");                  // any address
  field(entry, "");                  // any display number
  field(entry, "MIT-MAGIC-COOKIE-1");
  field(entry, cookie);
  // O_EXCL fails if the file already exists, and mode 0600 keeps the cookie readable by its owner
  // alone.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  const bool ok = write(fd, entry.data(), entry.size()) == ssize_t(entry.size());
  close(fd);
  return ok;
}

// Xlib's default handler ends the process. A window can vanish between being listed and being
// queried, so errors are swallowed here and callers check the return values instead.
int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // For "/a:/b" (size 5) `start` goes 0, 3, 6, and 6 ends the loop.
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

EnvChanges WindowProgramEnv() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Options are separated by colons and a later one overrides an earlier, so the inherited
  // settings stay except for leak checking.
  std::string options = asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "";
  return {{"ASAN_OPTIONS", options + "detect_leaks=0"}};
}

// ---- Child ----------------------------------------------------------------------------------

Child& Child::operator=(Child&& other) noexcept {
  // Swapping hands the old process and descriptors to `other`, whose destructor cleans them up. In
  // the move constructor those are the defaults of -1, so the source then owns nothing.
  std::swap(pid_, other.pid_);
  std::swap(outFd_, other.outFd_);
  std::swap(errFd_, other.errFd_);
  std::swap(out_, other.out_);
  std::swap(outAll_, other.outAll_);
  std::swap(err_, other.err_);
  return *this;
}

Child::~Child() {
  if (pid_ > 0) {
    // The check for a positive pid matters: kill with -1 would signal every process it may reach.
    // waitpid reaps the child so that no zombie stays.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

Child Child::Start(const std::vector<std::string>& argv, const EnvChanges& env) {
  int out[2], err[2];
  Child c;
  // On failure the returned Child still has pid -1, so running() is false.
  if (pipe2(out, O_CLOEXEC) != 0) return c;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return c;
  }
  const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  c.pid_ = Launch(argv, ChildEnvironment(env), devNull, out[1], err[1]);
  close(devNull);
  // The parent must drop its copies of the write ends, or the pipes would never report end of
  // file.
  close(out[1]);
  close(err[1]);
  c.outFd_ = out[0];
  c.errFd_ = err[0];
  return c;
}

void Child::ReadAvailable(int timeoutMs) {
  // poll skips negative descriptors and leaves their revents 0, so an ended stream needs no
  // special case.
  pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) <= 0) return;
  char buffer[4096];
  for (int i = 0; i < 2; ++i) {
    // POLLHUP can come with data still unread, so the stream counts as ended only when read
    // returns nothing.
    if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
    const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
    if (n <= 0) {
      close(fds[i].fd);
      (i == 0 ? outFd_ : errFd_) = -1;
      continue;
    }
    if (i == 0) {
      // LineStarting consumes `out_`, while `outAll_` keeps everything for output().
      out_.append(buffer, std::size_t(n));
      outAll_.append(buffer, std::size_t(n));
    } else {
      err_.append(buffer, std::size_t(n));
    }
  }
}

std::optional<std::string> Child::LineStarting(const std::string& prefix, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Buffered lines are searched before the deadline or end of stream is checked, so a line
    // already received is found even after the program ended. Skipped lines are gone for later
    // calls, so ask for lines in the order they are printed. A last line without a newline is not
    // returned.
    for (std::size_t nl; (nl = out_.find('\n')) != std::string::npos;) {
      std::string line = out_.substr(0, nl);
      out_.erase(0, nl + 1);
      if (line.rfind(prefix, 0) == 0) return line;
    }
    if (outFd_ < 0 || MsLeft(end) == 0) return std::nullopt;
    ReadAvailable(std::max(1, MsLeft(end)));
  }
}

int Child::Wait(int timeoutMs) {
  if (pid_ <= 0) return -1;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int raw = 0;
  for (;;) {
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) break;
    if (MsLeft(end) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return -1;
    }
    // The pipes are read while waiting, because a program that fills one would block in write and
    // never exit. The 10 ms limit brings the loop back to waitpid soon.
    if (outFd_ >= 0 || errFd_ >= 0) {
      ReadAvailable(10);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The pid is reaped and may be reused, so the destructor must not signal it. Output can still
  // sit in the pipes, so reading goes on until both streams end.
  pid_ = -1;
  while (outFd_ >= 0 || errFd_ >= 0) ReadAvailable(100);
  return StatusOf(raw);
}

// ---- XSession -------------------------------------------------------------------------------

XSession::~XSession() {
  // The connection closes before the server stops, since Xlib treats a lost server as a fatal
  // error. SIGTERM lets the server shut down in order.
  if (x_ != nullptr) XCloseDisplay(x_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
  if (!authFile_.empty()) unlink(authFile_.c_str());
}

bool XSession::Start(std::string& why, bool& missing) {
  const std::string xvfb = FindProgram("Xvfb");
  missing = xvfb.empty();
  if (missing) {
    why = "Xvfb is not installed";
    return false;
  }
  authFile_ = support::FreshDir("window-test") + "/cookie";
  if (!WriteCookie(authFile_)) {
    why = "cannot write the X cookie";
    return false;
  }
  // The server picks the first free display number and writes it to the pipe once it listens.
  // (It finds the numbers in use by their abstract sockets, so those stay on.)
  int ready[2];
  if (pipe(ready) != 0) return false;
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  // `ready[1]` is passed as `keep`, so the descriptor named on the command line is open under the
  // same number in the server.
  server_ = Launch({xvfb, "-displayfd", std::to_string(ready[1]), "-noreset", "-nolisten", "tcp",
                    "-auth", authFile_, "-screen", "0", "1280x1024x24"},
                   ChildEnvironment({}), devNull, devNull, devNull, ready[1]);
  close(devNull);
  // With this copy closed, a server that dies early gives end of file at once instead of using up
  // the 10 seconds.
  close(ready[1]);
  std::string number;
  pollfd fd{ready[0], POLLIN, 0};
  // Reads byte by byte up to the newline: "7\n" gives display ":7". The time limit applies to each
  // byte.
  while (poll(&fd, 1, 10'000) > 0) {
    char c = 0;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    why = "Xvfb did not start";
    return false;
  }
  display_ = ":" + number;
  // XOpenDisplay looks up the cookie through this process's own environment, so this must come
  // first.
  setenv("XAUTHORITY", authFile_.c_str(), 1);
  x_ = XOpenDisplay(display_.c_str());
  if (x_ == nullptr) {
    why = "cannot connect to Xvfb on " + display_;
    return false;
  }
  XSetErrorHandler(IgnoreXErrors);
  return true;
}

EnvChanges XSession::Env() const {
  EnvChanges env = WindowProgramEnv();
  // insert keeps the ASAN_OPTIONS entry already there. The nullopt entries make ChildEnvironment
  // drop the inherited variables.
  env.insert({{"DISPLAY", display_},
              {"XAUTHORITY", authFile_},
              {"WAYLAND_DISPLAY", std::nullopt},
              {"PC_SCRIPT", std::nullopt},
              {"SDL_VIDEODRIVER", std::nullopt}});
  return env;
}

Window XSession::FindWindow(const std::string& title, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // Only direct children of the root are searched, and the title must match exactly. The tree is
    // examined at least once, even with a timeout of 0.
    if (XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        XWindowAttributes a{};
        if (XFetchName(x_, children[i], &name) && name != nullptr) {
          if (title == name && XGetWindowAttributes(x_, children[i], &a) &&
              a.map_state == IsViewable) {
            found = children[i];
          }
          XFree(name);
        }
      }
      if (children != nullptr) XFree(children);
    }
    if (found != 0 || MsLeft(end) == 0) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool XSession::Geometry(Window w, int& rootX, int& rootY, int& width, int& height) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(x_, w, &a)) return false;
  Window child = 0;
  if (!XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &rootX, &rootY, &child)) {
    return false;
  }
  width = a.width;
  height = a.height;
  return true;
}

Screenshot XSession::Shoot(Window w) {
  Screenshot shot;
  XWindowAttributes a{};
  // A failure returns an empty Screenshot, so check its size before calling At. XGetImage fails
  // for a window that is not viewable or lies partly off the screen.
  if (!XGetWindowAttributes(x_, w, &a)) return shot;
  XImage* image = XGetImage(x_, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (image == nullptr) return shot;
  shot.width = a.width;
  shot.height = a.height;
  shot.rgb.resize(std::size_t(a.width) * a.height);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Depth 24 TrueColor: the masks say where red, green and blue lie.
      auto channel = [p](unsigned long mask) {
        // Shifts the mask down to bit 0: with mask 0xFF00 and pixel 0x123456, shift is 8 and the
        // result 0x34.
        int shift = 0;
        while (mask != 0 && !(mask & 1)) {
          mask >>= 1;
          ++shift;
        }
        return uint32_t((p >> shift) & mask);
      };
      shot.rgb[std::size_t(y) * a.width + x] = channel(image->red_mask) << 16 |
                                               channel(image->green_mask) << 8 |
                                               channel(image->blue_mask);
    }
  }
  XDestroyImage(image);
  return shot;
}

void XSession::RequestClose(Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(x_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window, and that
  // program decides how to react. The flush sends it without waiting for a reaction.
  XSendEvent(x_, w, False, NoEventMask, &e);
  XFlush(x_);
}

void XSession::Resize(Window w, int width, int height) {
  XMoveResizeWindow(x_, w, 0, 0, unsigned(width), unsigned(height));
  XFlush(x_);
}

int XSession::Xdotool(const std::vector<std::string>& args) {
  const std::string xdotool = FindProgram("xdotool");
  // The same status Launch's child gives when execve fails.
  if (xdotool.empty()) return 127;
  std::vector<std::string> argv{xdotool};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = Launch(argv, ChildEnvironment(Env()), -1, -1, -1);
  int raw = 0;
  waitpid(pid, &raw, 0);
  return StatusOf(raw);
}

namespace {

bool HasTestExtension(Display* x) {
  int event = 0, error = 0, major = 0, minor = 0;
  return x != nullptr && XTestQueryExtension(x, &event, &error, &major, &minor);
}

}  // namespace

bool XSession::MovePointer(int rootX, int rootY) {
  if (!HasTestExtension(x_)) return false;
  // Screen -1 means the one the pointer is on. XSync returns once the server has processed the
  // motion, so a following click lands at the new place.
  XTestFakeMotionEvent(x_, -1, rootX, rootY, CurrentTime);
  XSync(x_, False);
  return true;
}

bool XSession::InstantClick(unsigned button) {
  if (!HasTestExtension(x_)) return false;
  XTestFakeButtonEvent(x_, button, True, CurrentTime);
  XTestFakeButtonEvent(x_, button, False, CurrentTime);
  XSync(x_, False);
  return true;
}

}  // namespace test
