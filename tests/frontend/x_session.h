// A private virtual X server for one test, and what the window tests do with it: run a program
// on it, find the program's window, take a screenshot, ask the window to close as a window
// manager would, and drive the pointer and the keyboard with xdotool or the test extension.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test {

// Environment changes for a child: a value sets the variable, nothing removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// A program run with its standard output and error read by the test.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child(Child&& other) noexcept { *this = std::move(other); }
  Child& operator=(Child&& other) noexcept;
  ~Child();

  static Child Start(const std::vector<std::string>& argv, const EnvChanges& env);

  bool running() const { return pid_ > 0; }
  // The next line of standard output that starts with `prefix`, skipping the others; nothing
  // when none comes within `timeoutMs` or the program ends.
  std::optional<std::string> LineStarting(const std::string& prefix, int timeoutMs);
  // The exit status (128 + signal for a signal); -1 when the program did not end within
  // `timeoutMs`, in which case it is killed.
  int Wait(int timeoutMs);
  // All of standard error so far (complete after Wait).
  const std::string& errors() const { return err_; }
  const std::string& output() const { return outAll_; }

 private:
  void ReadAvailable(int timeoutMs);

  pid_t pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  std::string out_, outAll_, err_;
};

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, rows top first
  uint32_t At(int x, int y) const { return rgb[std::size_t(y) * width + x]; }
};

class XSession {
 public:
  XSession() = default;
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;
  ~XSession();

  // Starts Xvfb on a free display with a private cookie and no TCP. False with `why` when it
  // cannot; `missing` tells that the Xvfb program is not installed.
  bool Start(std::string& why, bool& missing);

  // DISPLAY and XAUTHORITY of this server, and no Wayland or headless script.
  EnvChanges Env() const;

  // The mapped window titled `title`, waiting up to `timeoutMs`; 0 when none appears.
  Window FindWindow(const std::string& title, int timeoutMs);
  bool Geometry(Window w, int& rootX, int& rootY, int& width, int& height);
  Screenshot Shoot(Window w);
  // What a window manager sends when the user closes the window.
  void RequestClose(Window w);
  // Moves the window to the top left corner of the screen and gives it a new size.
  void Resize(Window w, int width, int height);
  // Runs xdotool with `args`; its exit status.
  int Xdotool(const std::vector<std::string>& args);
  // Through the test extension, on this connection, so that they reach the server in order: the
  // pointer moved to (rootX, rootY), and a click of no length, button `button` (1 left, 3 right)
  // pressed and released where the pointer is, both sent at once. False without the extension.
  bool MovePointer(int rootX, int rootY);
  bool InstantClick(unsigned button);

 private:
  pid_t server_ = -1;
  std::string display_;
  std::string authFile_;
  Display* x_ = nullptr;
};

// The environment changes every program with a window gets: leak checking off in sanitizer
// builds, because the system's display, bus and graphics libraries keep memory until the end.
EnvChanges WindowProgramEnv();

// Where a program is installed on PATH; empty when it is not.
std::string FindProgram(const std::string& name);

}  // namespace test
