#include "machine/machine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "frontend/headless.h"
#include "frontend/pc_keys.h"
#include "machine/dos_names.h"

namespace {

TEST(Machine, InterruptReachesTheHandlerOrActsAsIret) {
  pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
  dos::Registers r;
  r.ax = 114;
  r.bx = 77;
  m.Interrupt(0x66, r);
  EXPECT_EQ(r.ax, 3);
  EXPECT_EQ(r.bx, 77);
  dos::Registers none;
  none.ax = 5;
  none.cx = 9;
  m.Interrupt(0x10, none);  // nothing installed there
  EXPECT_EQ(none.ax, 5);
  EXPECT_EQ(none.cx, 9);
}

TEST(Machine, GraphicsServiceStubCarriesItsSignature) {
  pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
  // A real-mode interrupt vector takes four bytes, offset word first and segment word second.
  // Interrupt 0x66 therefore has its vector at 0x66 * 4 = 0x198, and the handler's linear address
  // is segment * 16 + offset.
  const uint32_t entry = m.memory.Word(0x19A) * 16u + m.memory.Word(0x198);
  EXPECT_EQ(m.memory.Byte(entry + 2), 0xFA);
  EXPECT_EQ(m.memory.Byte(entry + 3), 0xAF);
  EXPECT_EQ(m.memory.Byte(entry + 4), 0x55);
  pc::Settings off;
  off.kernelInstalled = false;
  off.mousePresent = false;
  pc::Machine bare(off, {"test", pc::gfx::Numbering::Main}, {"test"});
  EXPECT_EQ(bare.memory.Word(0x198), 0);
  dos::Registers r;
  bare.Interrupt(0x33, r);
  EXPECT_EQ(r.ax, 0);  // no mouse driver: reset answers nothing
}

TEST(Machine, ExitChainRunsEachProcedureOnceAndHaltSetsTheStatus) {
  // Static, so that the exit procedure can reach them without a capture. The counter is set to 0
  // again below because a static keeps its value when the test is repeated in one process.
  static int runs = 0;
  static dos::ExitProcFn earlier = nullptr;
  runs = 0;
  pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
  std::string out;
  m.text.capture = &out;
  const int status = m.Run([] {
    earlier = dos::ExitProc();
    dos::SetExitProc([] {
      ++runs;
      // Puts the earlier procedure back before finishing, so the chain moves on to it and this one
      // is not entered a second time.
      dos::SetExitProc(earlier);
      dos::WriteLn("bye " + std::to_string(dos::ExitCode()));
    });
    dos::Halt(7);
  });
  EXPECT_EQ(status, 7);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(out, "bye 7\n");
}

// The program's own errors always end it with their codes; a fault of the host code does so
// only with the trap, and without it (the sanitizer builds) crashes the process.
TEST(Machine, FaultsBecomeRunTimeErrors) {
  struct Case {
    const char* name;
    void (*body)();
    int code;
    bool host;  // a fault of the host code rather than the program's own error
  };
  // Each body ends the program in its own way. The heap case asks for 700 KB, more than the 572 KB
  // that PC_HEAP_KB accepts at most.
  const Case cases[] = {
      {"explicit", [] { dos::RunError(200); }, 200, false},
      {"heap exhausted", [] { dos::GetMem(700 * 1024); }, 203, false},
      {"memory out of range",
       [] {
         // The linear address is 0xFFFF0 + 0x20 = 0x100010, which is 16 bytes past the first
         // megabyte.
         dos::Mem({0xFFFF, 0x20}, 1);
       },
       216, false},
      {"exception", [] { throw std::runtime_error("x"); }, 217, true},
      {"bad access", [] { std::raise(SIGSEGV); }, 216, true},
      {"division", [] { std::raise(SIGFPE); }, 200, true},
  };
  for (const Case& c : cases) {
    // A new machine for each case, so that nothing of a program ended by an error reaches the next
    // one. Being a lambda, it can also be run inside the throw and death checks below.
    auto run = [&c] {
      pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
      std::string out;
      m.text.capture = &out;
      const int status = m.Run(c.body);
      return std::make_pair(status, out);
    };
    if (c.host && !PC_TRAP_HOST_FAULTS) {
      // Without the trap the exception passes through Run to the caller, but a signal ends the
      // process, so that case has to run in the child process of a death test.
      if (c.code == 217) {
        EXPECT_THROW(run(), std::runtime_error) << c.name;
      } else {
        EXPECT_DEATH(run(), "") << c.name;
      }
      continue;
    }
    const auto [status, out] = run();
    EXPECT_EQ(status, c.code) << c.name;
    EXPECT_EQ(out, "Runtime error " + std::to_string(c.code) + "\n") << c.name;
  }
}

// The run-time interface answers for the machine made last of those alive, and stops the process
// when there is none rather than reading through a dangling pointer.
TEST(Machine, TheRunTimeInterfaceNeedsARunningMachine) {
  EXPECT_DEATH(dos::MaxAvail(), "no machine running");
  {
    pc::Machine outer(pc::Settings{}, {"outer", pc::gfx::Numbering::Main}, {"outer"});
    {
      pc::Machine inner(pc::Settings{}, {"inner", pc::gfx::Numbering::Main}, {"inner"});
      EXPECT_EQ(&pc::Machine::Current(), &inner);
    }
    EXPECT_EQ(&pc::Machine::Current(), &outer);
  }
  EXPECT_DEATH(dos::MaxAvail(), "no machine running");
}

// After a fault of the host code the jump back to the machine is all that runs of the program:
// not the destructors of the objects its frames held, not the code after the fault, not its exit
// procedures nor its output record's functions; only the run-time error line and the exit. And
// once the run is over the trap is gone: a later fault is a crash, never a jump into a frame
// that no longer exists.
TEST(Machine, AfterAHostFaultOnlyTheErrorLineAndTheExitRun) {
  static int destroyed, after, exitProcs, flushes;
  destroyed = after = exitProcs = flushes = 0;
  struct Live {
    ~Live() { ++destroyed; }
  };
  const auto run = [] {
    pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
    std::string out;
    m.text.capture = &out;
    const int status = m.Run([] {
      dos::SetExitProc([] { ++exitProcs; });
      dos::Output().flushFunc = [](dos::TextRec&) { return ++flushes, 0; };
      const Live live;
      std::raise(SIGSEGV);
      ++after;
    });
    return std::make_pair(status, out);
  };
  if (!PC_TRAP_HOST_FAULTS) {
    EXPECT_DEATH(run(), "");
    return;
  }
  const auto [status, out] = run();
  EXPECT_EQ(status, 216);
  EXPECT_EQ(out, "Runtime error 216\n");
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(exitProcs, 0);
  EXPECT_EQ(flushes, 0);
  EXPECT_DEATH(std::raise(SIGSEGV), "");
}

TEST(Machine, HeapSizeFollowsTheSetting) {
  pc::Settings s;
  s.heapKb = 16;
  pc::Machine m(s, {"test", pc::gfx::Numbering::Main}, {"test"});
  EXPECT_EQ(dos::MemAvail(), 16u * 1024);
  const dos::FarPtr p = dos::GetMem(1000);
  // Exactly the requested size is taken: 16384 - 1000 = 15384 bytes remain in one piece. After
  // FreeMem the largest piece is the whole heap again.
  EXPECT_EQ(dos::MaxAvail(), 16u * 1024 - 1000);
  EXPECT_LT(dos::Linear(p), pc::kHeapEnd);
  EXPECT_GE(dos::Linear(p), pc::kHeapStart);
  dos::FreeMem(p, 1000);
  EXPECT_EQ(dos::MaxAvail(), 16u * 1024);
}

TEST(Machine, ParametersAndExtendedKeys) {
  pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test", "one", "two"});
  // The first argument is the program's name and is not counted; asking for a parameter past the
  // last one gives an empty string.
  EXPECT_EQ(dos::ParamCount(), 2);
  EXPECT_EQ(dos::ParamStr(1), "one");
  EXPECT_EQ(dos::ParamStr(3), "");
  // A key with character 0 takes two reads, first 0 and then its scan code 72. An ordinary key
  // takes one read, which gives the character.
  m.keyboard.Push({0, 72});
  m.keyboard.Push({'a', 0x1E});
  EXPECT_TRUE(dos::KeyPressed());
  EXPECT_EQ(dos::ReadKey(), 0);
  EXPECT_TRUE(dos::KeyPressed());
  EXPECT_EQ(dos::ReadKey(), 72);
  EXPECT_EQ(dos::ReadKey(), 'a');
  EXPECT_FALSE(dos::KeyPressed());
  for (int i = 0; i < 20; ++i) m.keyboard.Push({'x', 0});
  int kept = 0;
  while (dos::KeyPressed()) {
    dos::ReadKey();
    ++kept;
  }
  EXPECT_EQ(kept, 15);  // a full buffer drops the rest
}

TEST(MouseDriver, ResetShowHideAndPresses) {
  pc::MouseDriver mouse;
  mouse.SetRange(639, 349);
  dos::Registers r;
  r.ax = 0;
  mouse.Handle(r);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_FALSE(mouse.PointerVisible());
  // Reset puts the pointer in the middle of the range: 320 for 0 to 639.
  EXPECT_EQ(mouse.x(), 320);
  r.ax = 1;
  mouse.Handle(r);
  EXPECT_TRUE(mouse.PointerVisible());
  r.ax = 1;
  // The pointer is visible while the counter is 0. Reset leaves it at -1, the two shows give 0 and
  // 0, and one hide gives -1. Had the second show counted to 1, the hide would leave the pointer
  // visible.
  mouse.Handle(r);  // showing twice keeps the counter at 0
  r.ax = 2;
  mouse.Handle(r);
  EXPECT_FALSE(mouse.PointerVisible());
  r.ax = 1;
  mouse.Handle(r);
  EXPECT_TRUE(mouse.PointerVisible());

  // Positions are clamped to the range: 700 becomes 639 and -5 becomes 0.
  mouse.MoveTo(700, -5);
  EXPECT_EQ(mouse.x(), 639);
  EXPECT_EQ(mouse.y(), 0);
  mouse.MoveTo(10, 20);
  mouse.SetButtons(2);
  // The release is needed for the second press to count, since a press is a change from up to
  // down.
  mouse.SetButtons(0);
  mouse.MoveTo(30, 40);
  mouse.SetButtons(2);
  r = {};
  // Function 5 takes the button number in BX, here 1 for the right one, whose mask is 2. It
  // returns the buttons now held in AX, the presses since the last query in BX, and the place of
  // the last press in CX and DX.
  r.ax = 5;
  r.bx = 1;
  mouse.Handle(r);
  EXPECT_EQ(r.ax, 2);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 30);
  EXPECT_EQ(r.dx, 40);
  r.ax = 5;
  r.bx = 1;
  mouse.Handle(r);
  EXPECT_EQ(r.bx, 0);  // the count was reset by the previous call
  r.ax = 3;
  mouse.Handle(r);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 30);
}

TEST(DosNames, SeparatorsDrivesAndCase) {
  const std::string dir = ::testing::TempDir() + "dosnames";
  std::filesystem::create_directories(dir + "/Fonts");
  std::ofstream(dir + "/Fonts/std8x14.fon") << "x";
  // The working folder belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  const std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  // Each part of the name is matched to an existing entry whatever its case. A drive letter is
  // dropped, and so is the backslash after it, which leaves the name relative to the working
  // folder. A part with no match, such as new.fon, stays as given.
  EXPECT_EQ(pc::HostPath("fonts\\STD8X14.FON"), "Fonts/std8x14.fon");
  EXPECT_EQ(pc::HostPath("A:FONTS/std8x14.fon"), "Fonts/std8x14.fon");
  EXPECT_EQ(pc::HostPath("C:\\fonts\\new.fon"), "Fonts/new.fon");
  EXPECT_EQ(pc::HostPath(dir + "/FONTS/STD8X14.FON"), dir + "/Fonts/std8x14.fon");
  std::filesystem::current_path(cwd);
}

TEST(DosFiles, WriteAndErrorCodes) {
  pc::Machine m(pc::Settings{}, {"test", pc::gfx::Numbering::Main}, {"test"});
  const std::string path = ::testing::TempDir() + "dosfile.bin";
  dos::File f;
  dos::Assign(f, path);
  ASSERT_EQ(dos::Rewrite(f), dos::kOk);
  // BlockWrite takes its data from the machine's memory by far pointer, so the bytes must be
  // placed there first.
  const dos::FarPtr block = dos::StaticAlloc(4);
  std::memcpy(dos::Mem(block, 4), "abcd", 4);
  uint16_t written = 0;
  EXPECT_EQ(dos::BlockWrite(f, block, 4, written), dos::kOk);
  EXPECT_EQ(written, 4);
  EXPECT_EQ(dos::Close(f), dos::kOk);
  EXPECT_EQ(std::filesystem::file_size(path), 4u);
  EXPECT_EQ(dos::Close(f), dos::kFileNotOpen);

  dos::File missing;
  dos::Assign(missing, ::testing::TempDir() + "no/such/folder/x.bin");
  EXPECT_EQ(dos::Rewrite(missing), dos::kPathNotFound);
  if (std::filesystem::exists("/dev/full")) {
    dos::File full;
    dos::Assign(full, "/dev/full");
    ASSERT_EQ(dos::Rewrite(full), dos::kOk);
    // Opening /dev/full succeeds but writing to it fails for lack of space, so the error has to be
    // reported by BlockWrite itself and not first by Close.
    EXPECT_EQ(dos::BlockWrite(full, block, 4, written), dos::kDiskWriteError);
    dos::Close(full);
  }
}

TEST(Keys, ScriptNamesGivePcCodes) {
  struct Case {
    const char* name;
    uint8_t character, scan;
  };
  // Keys without a character have 0 there and are told apart by the scan code. Alt takes a letter
  // in either case, and Ctrl+C gives 3, the letter's place in the alphabet.
  const Case cases[] = {{"Enter", 13, 0x1C}, {"Esc", 27, 1},      {"BackTab", 0, 15},
                        {"Up", 0, 72},       {"PgDn", 0, 81},     {"Home", 0, 71},
                        {"Alt+P", 0, 0x19},  {"Alt+q", 0, 0x10},  {"Ctrl+C", 3, 0x2E},
                        {"+", '+', 0},       {"Space", ' ', 0x39}};
  for (const Case& c : cases) {
    const auto k = pc::KeyFromName(c.name);
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(k->character, c.character) << c.name;
    EXPECT_EQ(k->scan, c.scan) << c.name;
  }
  EXPECT_FALSE(pc::KeyFromName("Alt+1"));
  EXPECT_FALSE(pc::KeyFromName("F1"));
}

}  // namespace
