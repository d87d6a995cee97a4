// The emulated PC: memory, interrupts, heap, keyboard, mouse driver, graphics service, text
// screen, clock and the run-time state of the one program that runs on it.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/dos.h"
#include "machine/frontend.h"
#include "machine/gfx/service.h"
#include "machine/heap.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/mouse_driver.h"
#include "machine/run_time.h"
#include "machine/settings.h"

namespace pc {

constexpr uint32_t kServiceStubs = 0xF0000;

struct ProgramInfo {
  const char* name = "";  // window title and log
  gfx::Numbering numbering = gfx::Numbering::Main;
};

// Unwinds a program to the machine: Halt and RunError throw it.
struct ProgramEnd {
  int code = 0;
};

// What an interrupt's target runs: a plain function and the object it serves (null: none, the
// target is an IRET).
struct ServiceEntry {
  void (*call)(void* context, dos::Registers& regs) = nullptr;
  void* context = nullptr;
};

// The text screen: standard output, or a string when a test captures it.
struct TextScreen {
  std::string* capture = nullptr;
  // Cursor moves and low intensity as terminal escape codes (Settings::textEscapes).
  bool escapes = false;
  bool lowIntensity = false;
  int column = 1, row = 1;
  void Write(std::string_view text);
  void GotoXY(int column, int row);
  void SetLowIntensity(bool on);
};

class Machine final : private gfx::ServiceHost {
 public:
  Machine(const Settings& settings, const ProgramInfo& program, std::vector<std::string> args);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine the run-time interface talks to: the one made last of those still alive. The
  // run-time interface is only for code that runs on a machine.
  static Machine& Current() {
    assert(current_ != nullptr && "the run-time interface was used with no machine running");
    return *current_;
  }

  void SetFrontend(Frontend* f) { frontend_ = f; }
  Frontend* frontend() const { return frontend_; }
  // The front ends' port.
  Console& console() { return console_; }

  // Runs the program body, then the exit chain; returns the process exit status. A fatal
  // signal of the host code (with the trap) ends the run at once with its run-time error: the
  // exit chain does not run then.
  int Run(const std::function<void()>& body);

  // A resident service: its stub goes into memory, its vector points at the stub.
  void InstallService(uint8_t vector, uint32_t stubLinear, std::vector<uint8_t> stubBytes,
                      std::function<void(dos::Registers&)> handler);
  // The same with a plain entry, for the machine's own services: every kernel call passes here.
  void InstallService(uint8_t vector, uint32_t stubLinear, std::vector<uint8_t> stubBytes,
                      ServiceEntry entry);
  // Inline: the graphics service's calls come this way tens of thousands of times a picture.
  void Interrupt(uint8_t vector, dos::Registers& regs) {
    const uint32_t target = memory.VectorTarget(vector);
    if (target != lastTarget_) return InterruptElsewhere(target, regs);
    // The handler works on the registers in place. A copy would read the fields the caller
    // has just stored one by one as a single block, which the processor cannot forward from
    // its store buffer; and the handlers set their results only as they finish.
    // The graphics service's entry is called by name: the browser build's call through the
    // function table costs several times a direct call, and the service's dispatch comes inline.
    if (lastEntry_.call == &gfx::GraphicsService::Serve) {
      return gfx::GraphicsService::Serve(lastEntry_.context, regs);
    }
    if (lastEntry_.call != nullptr) lastEntry_.call(lastEntry_.context, regs);
  }
  // The mouse driver's interrupt as the machine answers it (for a test that wraps the driver).
  void MouseService(dos::Registers& r);

  // Every look at the keyboard or the mouse: machine time moves on and the front end delivers.
  // `site` tells which call looks (kLook...), the same code for the same call.
  void Look(uint32_t site = kLookOther);
  static constexpr uint32_t kLookOther = 0, kLookKeyPressed = 1, kLookReadKey = 2;
  // A mouse read: the function and, for function 5, the button asked about.
  static constexpr uint32_t LookMouse(uint16_t function, uint16_t button) {
    return 0x10000u | uint32_t(function) << 8 | (function == 5 ? button & 0xFFu : 0u);
  }
  void Delay(uint32_t ms);
  void Log(const std::string& line) override;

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

 private:
  friend RunTime& RunTimeOf(Machine& m);
  friend const RunTime& RunTimeOf(const Machine& m);

  // What the graphics service asks of the machine.
  void GraphicsModeChanged(bool on) override;
  std::string PrintFolder() const override { return settings.printDir; }
  void Message(const std::string& line) override;

  struct Service {
    ServiceEntry entry;
    std::function<void(dos::Registers&)> function;  // what the entry calls, when installed so
  };
  // The end of every run: the run-time error line when one is pending, normal text again on
  // the terminal, the log's line; answers the exit status.
  int EndRun();
  // An interrupt whose target is not the last one's: the entry is looked up, then called.
  void InterruptElsewhere(uint32_t target, dos::Registers& regs);

  static inline Machine* current_ = nullptr;
  RunTime runTime_;
  Console console_{*this};
  Frontend* frontend_ = nullptr;
  std::map<uint32_t, Service> services_;  // by the linear address of the stub
  // The entry found for the last interrupt's target. A program may point a vector elsewhere at
  // any time, so each call compares the target.
  uint32_t lastTarget_ = UINT32_MAX;
  ServiceEntry lastEntry_;
  std::FILE* log_ = nullptr;
  bool logFailed_ = false;  // a failed write to the log was reported
  Machine* previous_ = nullptr;
};

}  // namespace pc
