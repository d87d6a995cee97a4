// The emulated PC: memory, interrupts, heap, keyboard, mouse driver, graphics service, text
// screen, clock and the run-time state of the one program that runs on it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/frontend.h"
#include "machine/gfx/service.h"
#include "machine/heap.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/mouse_driver.h"
#include "machine/settings.h"

namespace pc {

// Where the static data area and the heap lie in memory.
constexpr uint32_t kStaticStart = 0x01000;
constexpr uint32_t kHeapStart = 0x11000;
constexpr uint32_t kHeapEnd = 0xA0000;  // 640 KiB
constexpr uint32_t kServiceStubs = 0xF0000;

struct ProgramInfo {
  const char* name = "";  // window title and log
  gfx::Numbering numbering = gfx::Numbering::Main;
};

// Unwinds a program to the machine: Halt and RunError throw it.
struct ProgramEnd {
  int code = 0;
};

// The machine is switched off (script used up, window closed): the program ends at once, no
// exit procedure runs, and the process ends with `status`.
struct MachineOff {
  int status = 0;
  std::string message;
};

// The text screen: standard output, or a string when a test captures it.
struct TextScreen {
  std::string* capture = nullptr;
  // Cursor moves and low intensity as terminal escape codes; the front end that knows its
  // output is a terminal sets it.
  bool escapes = false;
  bool lowIntensity = false;
  int column = 1, row = 1;
  void Write(std::string_view text);
  void GotoXY(int column, int row);
  void SetLowIntensity(bool on);
};

class Machine {
 public:
  Machine(const Settings& settings, const ProgramInfo& program, std::vector<std::string> args);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine the run-time interface talks to.
  static Machine& Current();
  static bool HasCurrent();

  void SetFrontend(Frontend* f) { frontend_ = f; }
  Frontend* frontend() const { return frontend_; }

  // Runs the program body, then the exit chain; returns the process exit status.
  int Run(const std::function<void()>& body);

  // A resident service: its stub goes into memory, its vector points at the stub.
  void InstallService(uint8_t vector, uint32_t stubLinear, std::vector<uint8_t> stubBytes,
                      std::function<void(dos::Registers&)> handler);
  void Interrupt(uint8_t vector, dos::Registers& regs);

  // Every look at the keyboard or the mouse: machine time moves on and the front end delivers.
  void Look();
  void Delay(uint32_t ms);
  void Log(const std::string& line);

  Settings settings;
  ProgramInfo program;
  std::vector<std::string> args;
  Memory memory;
  Heap heap;
  Keyboard keyboard;
  MouseDriver mouse;
  std::unique_ptr<gfx::GraphicsService> gfx;  // null when PC_KERNEL=off
  TextScreen text;
  uint64_t clockUs = 0;  // machine time

  // Run-time state of the program.
  dos::TextRec output;
  dos::ExitProcFn exitProc = nullptr;
  int exitCode = 0;
  bool errorPending = false;
  int pendingScan = -1;  // second half of an extended key
  uint32_t staticNext = kStaticStart;
  uint16_t toneHz = 0;
  uint64_t toneStartUs = 0;

 private:
  Frontend* frontend_ = nullptr;
  std::map<uint32_t, std::function<void(dos::Registers&)>> handlers_;
  // The handler found for the last interrupt's target (null: none, the call is an IRET). A
  // program may point a vector elsewhere at any time, so each call compares the target.
  uint32_t lastTarget_ = UINT32_MAX;
  const std::function<void(dos::Registers&)>* lastHandler_ = nullptr;
  std::FILE* log_ = nullptr;
  Machine* previous_ = nullptr;
};

}  // namespace pc
