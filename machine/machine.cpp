#include "machine/machine.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "machine/host/host_files.h"
#include "machine/host/messages.h"

namespace pc {

namespace {

// A fatal signal while the program runs becomes a run-time error: the handler jumps back to
// Machine::Run, which ends the run with that error and nothing else of the program.
sigjmp_buf* g_signalTarget = nullptr;
constexpr bool kTrapHostFaults = PC_TRAP_HOST_FAULTS;

void OnFatalSignal(int sig) {
  if (g_signalTarget != nullptr) siglongjmp(*g_signalTarget, sig);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

int RunErrorForSignal(int sig) {
  return sig == SIGFPE ? 200 : 216;
}

// The handlers of the fatal signals while a program runs, and the ones they replaced.
class HostFaultTrap {
 public:
  explicit HostFaultTrap(bool on) : on_(on) {
    if (!on_) return;
    struct sigaction action = {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &old_[i]);
  }
  ~HostFaultTrap() { Disarm(); }
  HostFaultTrap(const HostFaultTrap&) = delete;
  HostFaultTrap& operator=(const HostFaultTrap&) = delete;

  // From here a fatal signal jumps to `target`.
  void Arm(sigjmp_buf& target) {
    if (on_) g_signalTarget = &target;
  }
  // The jump is never taken again, and the earlier handlers are back.
  void Disarm() {
    if (!on_) return;
    on_ = false;
    g_signalTarget = nullptr;
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &old_[i], nullptr);
  }

 private:
  static constexpr std::array<int, 3> kSignals = {SIGFPE, SIGSEGV, SIGBUS};
  bool on_ = false;
  std::array<struct sigaction, 3> old_ = {};
};

// Standard output on the terminal: the default functions of the output record.
int TerminalFlush(dos::TextRec& f) {
  if (f.bufPos > 0) Machine::Current().text.Write(std::string_view(f.buffer, f.bufPos));
  f.bufPos = 0;
  return 0;
}
int Nothing(dos::TextRec&) {
  return 0;
}

}  // namespace

void TextScreen::Write(std::string_view text) {
  if (capture != nullptr) {
    capture->append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void TextScreen::GotoXY(int c, int r) {
  column = c;
  row = r;
  if (capture == nullptr && escapes) std::printf("\x1b[%d;%dH", r, c);
}

void TextScreen::SetLowIntensity(bool on) {
  lowIntensity = on;
  if (capture == nullptr && escapes) std::fputs(on ? "\x1b[2m" : "\x1b[0m", stdout);
}

Machine::Machine(const Settings& s, const ProgramInfo& p, std::vector<std::string> a)
    : settings(s), program(p), args(std::move(a)) {
  text.escapes = settings.textEscapes;
  previous_ = current_;
  current_ = this;

  const uint32_t largest = (kHeapEnd - kHeapStart) / 1024;
  const uint32_t kb = settings.heapKb ? std::min(*settings.heapKb, largest) : largest;
  heap.Reset(kHeapStart, kb * 1024);

  dos::TextRec& output = runTime_.output;
  output.mode = dos::fmOutput;
  output.openFunc = Nothing;
  output.inOutFunc = TerminalFlush;
  output.flushFunc = TerminalFlush;
  output.closeFunc = Nothing;

  if (settings.kernelInstalled) {
    gfx::ServiceHost& host = *this;
    gfx = std::make_unique<gfx::GraphicsService>(memory, host, settings.displayType,
                                                 program.numbering);
    // The stub: a short jump over the signature bytes FA AF 55, then IRET.
    InstallService(0x66, kServiceStubs, {0xEB, 0x03, 0xFA, 0xAF, 0x55, 0xCF},
                   ServiceEntry{gfx::GraphicsService::Serve, gfx.get()});
  }
  const gfx::DisplayInfo d = gfx::DisplayFor(settings.displayType);
  mouse.SetRange(d.width - 1, d.height - 1);
  if (settings.mousePresent) {
    const auto mouseService = [](void* machine, dos::Registers& r) {
      static_cast<Machine*>(machine)->MouseService(r);
    };
    InstallService(0x33, kServiceStubs + 0x10, {0xCF}, ServiceEntry{mouseService, this});
  }
  if (HostFile log; !settings.logFile.empty() && OpenForAppending(settings.logFile, log) == 0)
    log_ = log.release();
}

Machine::~Machine() {
  if (log_ != nullptr) std::fclose(log_);
  // Machines nest: one that ended before a later one would leave that one's link to it dangling.
  assert(current_ == this && "machines end in the reverse order of their making");
  current_ = previous_;
}

void Machine::InstallService(uint8_t vector, uint32_t stubLinear, std::vector<uint8_t> stub,
                             std::function<void(dos::Registers&)> handler) {
  const auto callFunction = [](void* function, dos::Registers& r) {
    (*static_cast<std::function<void(dos::Registers&)>*>(function))(r);
  };
  // The map's nodes stay where they are, so the entry may point at the function it holds.
  Service& service = services_[stubLinear];
  service.function = std::move(handler);
  InstallService(vector, stubLinear, std::move(stub), {callFunction, &service.function});
}

void Machine::InstallService(uint8_t vector, uint32_t stubLinear, std::vector<uint8_t> stub,
                             ServiceEntry entry) {
  for (std::size_t i = 0; i < stub.size(); ++i) memory.SetByte(stubLinear + uint32_t(i), stub[i]);
  const dos::FarPtr at{uint16_t(stubLinear >> 4), uint16_t(stubLinear & 15)};
  memory.SetWord(vector * 4u, at.offset);
  memory.SetWord(vector * 4u + 2, at.segment);
  services_[stubLinear].entry = entry;
  lastTarget_ = UINT32_MAX;
}

void Machine::InterruptElsewhere(uint32_t target, dos::Registers& regs) {
  const auto it = services_.find(target);
  lastTarget_ = target;
  lastEntry_ = it == services_.end() ? ServiceEntry{} : it->second.entry;
  if (lastEntry_.call != nullptr) lastEntry_.call(lastEntry_.context, regs);
}

void Machine::MouseService(dos::Registers& r) {
  // Reading the position or the presses is a look at the mouse: machine time moves on and the
  // front end delivers, so a program that polls only the mouse still sees the hand move. The
  // read lets the console show the next button change.
  const uint16_t function = r.ax;
  const bool read = function == 3 || function == 5;
  if (!read) {
    mouse.Handle(r);
    return;
  }
  // The interrupt counted as activity; a read that changes nothing is only a look.
  console_.UncountActivity();
  Look(LookMouse(function, r.bx));
  mouse.Handle(r);
  const bool pressesTaken = function == 5 && r.bx != 0;
  if (console_.MouseRead() || pressesTaken) console_.CountActivity();
}

RunTime& RunTimeOf(Machine& m) {
  return m.runTime_;
}
const RunTime& RunTimeOf(const Machine& m) {
  return m.runTime_;
}

void Machine::Look(uint32_t site) {
  clockUs += 10;
  console_.SetLookSite(site);
  if (frontend_ != nullptr) frontend_->Look(console_);
  if (console_.NeedsApply()) console_.Apply();
}

void Machine::Delay(uint32_t ms) {
  if (frontend_ != nullptr) {
    console_.Delaying(true);
    frontend_->Delay(console_, ms);
    console_.Delaying(false);
  } else {
    clockUs += uint64_t(ms) * 1000;
  }
}

void Machine::GraphicsModeChanged(bool on) {
  if (frontend_ != nullptr) frontend_->GraphicsMode(console_, on);
}

void Machine::Message(const std::string& line) {
  PrintMessage(program.name, line);
}

void Machine::Log(const std::string& line) {
  if (log_ == nullptr) return;
  const bool written = std::fprintf(log_, "%s\n", line.c_str()) >= 0 && std::fflush(log_) == 0;
  // Said once: a log that stopped taking lines (a full disk) would otherwise fail unseen.
  if (!written && !logFailed_) {
    logFailed_ = true;
    Message("PC_LOG: cannot write " + Printable(settings.logFile) + ": " + std::strerror(errno));
  }
  std::clearerr(log_);
}

int Machine::Run(const std::function<void()>& body) {
  RunTime& rt = runTime_;
  auto endWith = [&rt](int code, bool error) {
    rt.exitCode = code;
    rt.errorPending = error;
  };

  // Without the trap (PC_TRAP_HOST_FAULTS=0, for the sanitizer builds) a fault of the host code
  // stays a crash that the sanitizer reports; the program's own errors still end it. The
  // handlers go in before the jump target is set, so no local that a jump back reads is changed
  // after sigsetjmp; a fault in between finds no target and crashes.
  HostFaultTrap trap(kTrapHostFaults);
  sigjmp_buf target;
  const int sig = sigsetjmp(target, 1);
  if (sig != 0) {
    // Arrived here from a fatal signal of the host code. The jump left the frames between here
    // and the fault without running their destructors, and whatever they were changing may be
    // half done, so nothing of the program runs any more: no exit procedure, no function of its
    // output record. Only the run-time error line and the exit follow.
    trap.Disarm();
    endWith(RunErrorForSignal(sig), true);
    return EndRun();
  }
  trap.Arm(target);
  try {
    body();
    endWith(0, false);
  } catch (const ProgramEnd& end) {
    rt.exitCode = end.code;
  } catch (const MachineOff&) {
    trap.Disarm();
    throw;
#if PC_TRAP_HOST_FAULTS
  } catch (const std::bad_alloc&) {
    endWith(203, true);
  } catch (...) {
    endWith(217, true);
#endif
  }
  trap.Disarm();

  // The exit chain: each procedure is taken out before it runs, so it runs once; a procedure
  // may end the program again (Halt) and the chain goes on with what is left.
  while (rt.exitProc != nullptr) {
    const dos::ExitProcFn proc = rt.exitProc;
    rt.exitProc = nullptr;
    try {
      proc();
    } catch (const ProgramEnd& end) {
      rt.exitCode = end.code;
    } catch (const MachineOff&) {
      throw;
#if PC_TRAP_HOST_FAULTS
    } catch (...) {
      endWith(217, true);
#endif
    }
  }
  if (rt.output.flushFunc != nullptr) rt.output.flushFunc(rt.output);
  return EndRun();
}

int Machine::EndRun() {
  const RunTime& rt = runTime_;
  if (rt.errorPending) {
    text.Write("Runtime error " + std::to_string(rt.exitCode) + "\n");
  }
  // The next program on this terminal starts with normal text again.
  if (text.lowIntensity && text.capture == nullptr && text.escapes) {
    std::fputs("\x1b[0m", stdout);
    std::fflush(stdout);
  }
  Log("exit " + std::to_string(rt.exitCode));
  return rt.exitCode;
}

}  // namespace pc
