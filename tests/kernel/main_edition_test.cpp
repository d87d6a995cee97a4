/*
 * Checks the main edition's binding against an emulated machine, from the register block a call
 * sends up to how a program ends. Tests of the calling convention put a recorder on the kernel's
 * vector and inspect the registers that arrive or script the ones that come back. The others use
 * the machine's own graphics service and read its call list, the captured terminal text, the clock
 * or the exit procedure. In both cases the machine must exist before the binding is started, and
 * the recorder must be in place before that too. Tests of whole program runs build their own
 * machines and go by the status that Run returns.
 */
#include "kernel/main_edition.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>

#include "tests/kernel/kernel_fixture.h"

namespace {

using namespace kernel_test;
namespace km = kernel_main;

// Segment and offset differ, so a call that swapped ES and DI would fail the register checks.
constexpr dos::FarPtr kBuffer{0x2345, 0x0067};

// Gives each test a fresh main-numbered machine whose terminal output collects in text. The
// binding is deliberately not started here, because tests first install the recorder, preset a
// variable or start it inside Run.
struct MainEdition : ::testing::Test {
  void SetUp() override {
    m = MakeMachine(pc::gfx::Numbering::Main);
    m->text.capture = &text;
  }
  // Calls go to a recorder instead of the graphics service.
  void UseRecorder() {
    // Installed before StartBinding because start-up ends the program when the signature is
    // missing. The recorder's stub carries the bytes FA AF 55 at offsets 2 to 4, behind a two-byte
    // jump, so it passes that check.
    recorder.Install(*m, kernel::kKernelVector, kKernelStandIn);
    km::StartBinding();
  }
  std::unique_ptr<pc::Machine> m;
  std::string text;
  Recorder recorder;
};

// The codes are written out as numbers here, not taken from machine/kernel_functions.h: this
// table checks that the names there carry the kernel's numbers.
TEST_F(MainEdition, EveryOperationSendsItsCodeAndNamedRegistersOnly) {
  UseRecorder();
  // Signed arguments are expected as two's complement words: -3 arrives as 0xFFFD and -13 as
  // 0xFFF3. The character 0xE9 must arrive as 0x00E9, so a sign-extended 0xFFE9 would fail.
  // Operations with more than five numbers carry the rest in ES and then DS, which there hold
  // plain values and no segment.
  const std::vector<OperationRow> rows = {
      {"EnterGraphics", [] { km::EnterGraphics(); }, 0, {}},
      {"LeaveGraphics", [] { km::LeaveGraphics(); }, 1, {}},
      {"GetDisplayMode", [] { km::GetDisplayMode(); }, 2, {}},
      {"SetPages", [] { km::SetPages(0, 1); }, 5, {{BX, 0}, {CX, 1}}},
      {"CopyPage", [] { km::CopyPage(1, 0); }, 7, {{BX, 1}, {CX, 0}}},
      {"DrawLine",
       [] { km::DrawLine(-3, 4, 500, 6, 15); },
       15,
       {{BX, 0xFFFD}, {CX, 4}, {DX, 500}, {SI, 6}, {DI, 15}}},
      {"DrawHLine",
       [] { km::DrawHLine(10, 20, 30, 7); },
       16,
       {{BX, 10}, {CX, 20}, {DX, 30}, {SI, 7}}},
      {"DrawVLine",
       [] { km::DrawVLine(11, 21, 31, 8); },
       17,
       {{BX, 11}, {CX, 21}, {DX, 31}, {SI, 8}}},
      {"PatternHLine",
       [] { km::PatternHLine(12, 22, 32, 9); },
       19,
       {{BX, 12}, {CX, 22}, {DX, 32}, {SI, 9}}},
      {"FrameRect",
       [] { km::FrameRect(1, 2, 3, 4, 5); },
       21,
       {{BX, 1}, {CX, 2}, {DX, 3}, {SI, 4}, {DI, 5}}},
      {"FillRect",
       [] { km::FillRect(6, 7, 8, 9, 10); },
       22,
       {{BX, 6}, {CX, 7}, {DX, 8}, {SI, 9}, {DI, 10}}},
      {"PatternRect",
       [] { km::PatternRect(11, 12, 13, 14, 1); },
       24,
       {{BX, 11}, {CX, 12}, {DX, 13}, {SI, 14}, {DI, 1}}},
      {"GetImage",
       [] { km::GetImage(0, 1, 99, 69, kBuffer); },
       29,
       {{BX, 0}, {CX, 1}, {DX, 99}, {SI, 69}, {ES, 0x2345}, {DI, 0x67}}},
      {"PutImage",
       [] { km::PutImage(-1, 300, kBuffer); },
       30,
       {{BX, 0xFFFF}, {CX, 300}, {ES, 0x2345}, {DI, 0x67}}},
      {"DrawBitmap",
       [] { km::DrawBitmap(5, 6, 14, 1, kBuffer); },
       32,
       {{BX, 5}, {CX, 6}, {DX, 14}, {SI, 1}, {ES, 0x2345}, {DI, 0x67}}},
      {"ScrollRectDown",
       [] { km::ScrollRectDown(1, 2, 3, 4, 14, 3); },
       33,
       {{BX, 1}, {CX, 2}, {DX, 3}, {SI, 4}, {DI, 14}, {ES, 3}}},
      {"ScrollRectUp",
       [] { km::ScrollRectUp(5, 6, 7, 8, 28, 2); },
       34,
       {{BX, 5}, {CX, 6}, {DX, 7}, {SI, 8}, {DI, 28}, {ES, 2}}},
      {"FillTriangle",
       [] { km::FillTriangle(1, 2, 3, 4, 5, 6, 7); },
       45,
       {{BX, 1}, {CX, 2}, {DX, 3}, {SI, 4}, {DI, 5}, {ES, 6}, {DS, 7}}},
      {"PatternTriangle",
       [] { km::PatternTriangle(8, 9, 10, 11, 12, -13, 14); },
       47,
       {{BX, 8}, {CX, 9}, {DX, 10}, {SI, 11}, {DI, 12}, {ES, 0xFFF3}, {DS, 14}}},
      {"FrameRoundRect",
       [] { km::FrameRoundRect(1, 2, 3, 4, 6, 9); },
       56,
       {{BX, 1}, {CX, 2}, {DX, 3}, {SI, 4}, {DI, 6}, {ES, 9}}},
      {"SetWriteMode", [] { km::SetWriteMode(2); }, 60, {{BX, 2}}},
      {"GetWriteMode", [] { km::GetWriteMode(); }, 61, {}},
      {"SetFillPattern", [] { km::SetFillPattern(kBuffer); }, 64, {{ES, 0x2345}, {DI, 0x67}}},
      {"SetClip",
       [] { km::SetClip(10, 20, 630, 340); },
       68,
       {{BX, 10}, {CX, 20}, {DX, 630}, {SI, 340}}},
      {"GetClipLeft", [] { km::GetClipLeft(); }, 69, {}},
      {"GetClipTop", [] { km::GetClipTop(); }, 70, {}},
      {"GetClipRight", [] { km::GetClipRight(); }, 71, {}},
      {"GetClipBottom", [] { km::GetClipBottom(); }, 72, {}},
      {"ClearWindow", [] { km::ClearWindow(1, 7, 0); }, 73, {{BX, 1}, {CX, 7}, {DX, 0}}},
      {"DrawWindowTitle",
       [] { km::DrawWindowTitle(2, 15, kText); },
       74,
       {{BX, 2}, {CX, 15}},
       Pair::ESDI},
      {"WriteChar", [] { km::WriteChar('\xE9'); }, 77, {{BX, 0x00E9}}},
      {"CharWidth", [] { km::CharWidth(); }, 87, {}},
      {"CharHeight", [] { km::CharHeight(); }, 88, {}},
      {"SelectFont", [] { km::SelectFont(kBuffer); }, 89, {{ES, 0x2345}, {DI, 0x67}}},
      {"DrawText",
       [] { km::DrawText(8, 28, 2, 4, kText); },
       90,
       {{BX, 8}, {CX, 28}, {DX, 2}, {SI, 4}},
       Pair::ESDI},
      {"LoadFont",
       [] { km::LoadFont(kText, kBuffer); },
       91,
       {{ES, 0x2345}, {DI, 0x67}},
       Pair::DSSI},
      {"TextWidth", [] { km::TextWidth(2, kText); }, 92, {{BX, 2}}, Pair::ESDI},
      {"MaxX", [] { km::MaxX(); }, 110, {}},
      {"MaxY", [] { km::MaxY(); }, 111, {}},
      {"PrintPage", [] { km::PrintPage(1, 1); }, 112, {{BX, 1}, {CX, 1}}},
      {"GetDisplayType", [] { km::GetDisplayType(); }, 114, {}},
  };
  // Calls are picked out by code, so a further call with another code, such as the mode query
  // LeaveGraphics makes after function 1, does not disturb a row. No answer is set, so that query
  // gets its own code 2 back in AX and causes no wait.
  CheckOperations(*m, recorder, rows);
}

// Checks that a result is the AX the service left, read as a signed 16-bit number.
TEST_F(MainEdition, ResultsAreAxAsSignedWords) {
  UseRecorder();
  struct Row {
    const char* name;
    int16_t (*call)();
    uint16_t code;
  };
  const Row rows[] = {
      {"GetDisplayMode", km::GetDisplayMode, 2},
      {"GetWriteMode", km::GetWriteMode, 61},
      {"GetClipLeft", km::GetClipLeft, 69},
      {"GetClipTop", km::GetClipTop, 70},
      {"GetClipRight", km::GetClipRight, 71},
      {"GetClipBottom", km::GetClipBottom, 72},
      {"CharWidth", km::CharWidth, 87},
      {"CharHeight", km::CharHeight, 88},
      {"MaxX", km::MaxX, 110},
      {"MaxY", km::MaxY, 111},
      {"GetDisplayType", km::GetDisplayType, 114},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The negative value shows that the sign survives, zero that it is not mistaken for a missing
    // answer, and 639 that more than the low byte is returned.
    for (const int16_t value : {int16_t(-5), int16_t(0), int16_t(639)}) {
      // Answers just the code under test. The captures are references to loop variables, so the
      // handler must be replaced before they go out of scope, as the next pass and the lines after
      // the loop do.
      recorder.answer = [&](dos::Registers& r) {
        if (r.ax == row.code) r.ax = uint16_t(value);
      };
      EXPECT_EQ(row.call(), value);
    }
  }
  // TextWidth takes arguments and so does not fit the table's function pointer type. Its second
  // answer, 0xFFF0, is 65520 unsigned and -16 as a signed word.
  recorder.answer = [](dos::Registers& r) { r.ax = 0; };
  EXPECT_EQ(km::TextWidth(2, "x"), 0);
  recorder.answer = [](dos::Registers& r) { r.ax = 0xFFF0; };
  EXPECT_EQ(km::TextWidth(2, "x"), -16);
}

TEST_F(MainEdition, LoadFontIsTrueOnlyWhenAxIsZero) {
  UseRecorder();
  // 0xFFFF stands beside 1 and 2 so that a test for positive error codes, which would read it as
  // -1 and report success, is caught.
  const std::pair<uint16_t, bool> rows[] = {{0, true}, {1, false}, {2, false}, {0xFFFF, false}};
  for (const auto& [ax, loaded] : rows) {
    recorder.answer = [ax = ax](dos::Registers& r) { r.ax = ax; };
    EXPECT_EQ(km::LoadFont("STD8X14.FON", kBuffer), loaded) << ax;
  }
}

TEST_F(MainEdition, TheFirstCallFindsTheBlockZeroAndLaterOnesWhatWasLeft) {
  UseRecorder();
  km::GetDisplayMode();
  // The expected block is a default-constructed one with just the code filled in. The count of one
  // call also shows that StartBinding sends nothing through the vector itself.
  dos::Registers first;
  first.ax = 2;
  ASSERT_EQ(recorder.calls.size(), 1u);
  for (int i = 0; i < kRegCount; ++i)
    EXPECT_EQ(RegOf(recorder.calls[0], Reg(i)), RegOf(first, Reg(i))) << kRegNames[i];

  // DrawHLine names BX, CX, DX and SI: DI, ES and DS still hold the triangle's x3, y3, colour.
  km::FillTriangle(1, 2, 3, 4, 5, 6, 7);
  km::DrawHLine(10, 20, 30, 1);
  const dos::Registers& line = recorder.calls.back();
  EXPECT_EQ(line.ax, 16);
  EXPECT_EQ(line.di, 5);
  EXPECT_EQ(line.es, 6);
  EXPECT_EQ(line.ds, 7);
}

// Strings reach the kernel zero-terminated, in ES:DI for texts and DS:SI for file names.
TEST_F(MainEdition, StringsArriveZeroTerminatedAndCutTo254) {
  UseRecorder();
  struct Row {
    std::size_t length;
    std::size_t arriving;
  };
  // The lengths straddle the limit: 254 arrives whole, 255 loses one character. ReadZString looks
  // at 300 bytes, so an uncut string of 400 would come back as unterminated.
  const Row rows[] = {{0, 0}, {1, 1}, {253, 253}, {254, 254}, {255, 254}, {400, 254}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.length);
    std::string s;
    for (std::size_t i = 0; i < row.length; ++i) s.push_back(char('A' + i % 26));
    const std::string expected = s.substr(0, row.arriving);

    km::DrawText(0, 0, 2, 1, s);
    // This reference points into the recorder's vector and may dangle once LoadFont appends
    // another call, so the text is read out before that.
    const dos::Registers& call = recorder.calls.back();
    const auto [drawn, drawnEnds] = ReadZString(*m, {call.es, call.di});
    EXPECT_TRUE(drawnEnds);
    EXPECT_EQ(drawn, expected);

    km::LoadFont(s, kBuffer);
    const dos::Registers& font = recorder.calls.back();
    const auto [name, nameEnds] = ReadZString(*m, {font.ds, font.si});
    EXPECT_TRUE(nameEnds);
    EXPECT_EQ(name, expected);
  }
  // The empty string is one byte 0.
  km::DrawText(0, 0, 2, 1, "");
  EXPECT_EQ(m->memory.Byte(recorder.calls.back().es * 16u + recorder.calls.back().di), 0);
}

// A constant block reaches the kernel through one copy per run, and a run that starts the
// binding never uses the copy of an earlier run, whose machine is gone.
TEST_F(MainEdition, StaticCopiesAreMadeOncePerRun) {
  static constexpr std::array<uint8_t, 8> kPattern{1, 2, 3, 4, 5, 6, 7, 8};
  static constexpr std::array<uint8_t, 3> kOther{9, 9, 9};
  // Captures this and not the machine, so after the restart below it reads the memory of the new
  // machine.
  const auto holds = [this](dos::FarPtr at, std::span<const uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (m->memory.Byte(dos::Linear(at) + uint32_t(i)) != bytes[i]) return false;
    }
    return true;
  };
  km::StartBinding();
  const dos::FarPtr first = km::StaticCopy(kPattern);
  EXPECT_TRUE(holds(first, kPattern));
  // Far pointers are compared by linear address, since different segment and offset pairs can name
  // the same byte.
  EXPECT_EQ(dos::Linear(km::StaticCopy(kPattern)), dos::Linear(first));
  const dos::FarPtr other = km::StaticCopy(kOther);
  EXPECT_NE(dos::Linear(other), dos::Linear(first));
  EXPECT_TRUE(holds(other, kOther));

  // The old machine is destroyed before its successor is built; assigning directly would have both
  // alive for a moment.
  m.reset();
  m = MakeMachine(pc::gfx::Numbering::Main);
  km::StartBinding();
  dos::StaticAlloc(64);  // this run's static area is laid out otherwise
  // An address remembered from the first run would be stale here. The content check shows that the
  // block was copied anew, and the next line that this run then reuses its own copy.
  const dos::FarPtr again = km::StaticCopy(kPattern);
  EXPECT_TRUE(holds(again, kPattern));
  EXPECT_EQ(dos::Linear(km::StaticCopy(kPattern)), dos::Linear(again));
}

TEST_F(MainEdition, KernelPresentNeedsAllThreeSignatureBytes) {
  km::StartBinding();
  EXPECT_TRUE(km::KernelPresent());
  const uint32_t entry = KernelEntry(*m);
  // Offsets from the handler's entry. One bit of one byte is flipped at a time and put back, so
  // each failure can be laid to that byte alone.
  for (const uint32_t at : {2u, 3u, 4u}) {
    SCOPED_TRACE(at);
    const uint8_t kept = m->memory.Byte(entry + at);
    m->memory.SetByte(entry + at, uint8_t(kept ^ 0x01));
    EXPECT_FALSE(km::KernelPresent());
    m->memory.SetByte(entry + at, kept);
    EXPECT_TRUE(km::KernelPresent());
  }
  // The signature read wraps inside the handler's segment, as the CPU's addressing does.
  m->memory.SetWord(0x198, 0xFFFE);
  m->memory.SetWord(0x19A, 0x2000);
  m->memory.SetByte(0x20000, 0xFA);
  m->memory.SetByte(0x20001, 0xAF);
  m->memory.SetByte(0x20002, 0x55);
  EXPECT_TRUE(km::KernelPresent());
  // A vector past the end of memory points at no signature.
  m->memory.SetWord(0x19A, 0xFFFF);
  m->memory.SetWord(0x198, 0xFFF0);
  EXPECT_FALSE(km::KernelPresent());
}

TEST_F(MainEdition, StartWithoutAKernelEndsWithItsLineAndExitCode1) {
  struct Row {
    const char* name;
    bool installed;
    int damagedAt;  // -1: intact
  };
  const Row rows[] = {{"no service", false, -1}, {"byte 2", true, 2}, {"byte 4", true, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pc::Settings s;
    s.kernelInstalled = row.installed;
    auto pc = MakeMachine(pc::gfx::Numbering::Main, s);
    std::string out;
    pc->text.capture = &out;
    // 0x90 differs from the signature bytes it replaces, FA at offset 2 and 55 at offset 4.
    if (row.damagedAt >= 0) pc->memory.SetByte(KernelEntry(*pc) + uint32_t(row.damagedAt), 0x90);
    bool reached = false;
    // StartBinding must not return to the body: it ends the run, and Run hands back the exit code.
    // The flag after it proves that nothing further was executed.
    const int status = pc->Run([&] {
      km::StartBinding();
      reached = true;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "Kernel not installed\n");
    EXPECT_FALSE(reached);
    // A machine may have no graphics service, so the pointer is tested first. MakeMachine turned
    // recording on, which is why an empty list means that no call was made.
    if (pc->gfx) {
      EXPECT_TRUE(pc->gfx->calls.empty());
    }
  }
}

TEST_F(MainEdition, StartUpClearsMousePresent) {
  // Set to true beforehand, since a variable that happened to be false already would prove
  // nothing.
  kernel::MousePresent = true;
  km::StartBinding();
  EXPECT_FALSE(km::MousePresent);
}

TEST_F(MainEdition, LeaveGraphicsWaits250MsExactlyWhenTheModeReadsOneAfterwards) {
  UseRecorder();
  const std::pair<uint16_t, uint64_t> rows[] = {{0, 0}, {1, 250'000}, {2, 0}, {3, 0}, {4, 0}};
  for (const auto& [mode, waitUs] : rows) {
    SCOPED_TRACE(mode);
    // Just the mode query is answered. Function 1 comes back with its own code still in AX, so a
    // wait decided on that leftover 1 instead of the query would show up in the rows for the other
    // modes.
    recorder.answer = [mode = mode](dos::Registers& r) {
      if (r.ax == 2) r.ax = mode;
    };
    const uint64_t entered = m->clockUs;
    km::EnterGraphics();
    EXPECT_EQ(m->clockUs, entered);  // the main edition does not wait on the way in
    const uint64_t before = m->clockUs;
    km::LeaveGraphics();
    EXPECT_EQ(m->clockUs - before, waitUs);
  }
}

TEST_F(MainEdition, WrittenTextReachesWriteCharAndTheTerminalAgainAfterwards) {
  km::StartBinding();
  dos::WriteLn("before");
  km::EnterGraphics();
  EXPECT_TRUE(dos::Output().name.empty());
  // The output's device functions are called directly; 0 is their success result.
  EXPECT_EQ(dos::Output().openFunc(dos::Output()), 0);
  EXPECT_EQ(dos::Output().closeFunc(dos::Output()), 0);
  // Drops the calls made on entering, so that what remains comes from the two writes alone.
  m->gfx->calls.clear();
  dos::WriteLn("Hi\tyou");
  dos::Write("ok");
  std::string sent;
  for (const auto& call : m->gfx->calls) {
    EXPECT_EQ(call.function, 77);
    EXPECT_EQ(call.regs.bx >> 8, 0);
    sent.push_back(char(call.regs.bx));
  }
  // In graphics a line ends in CR LF, while the captured terminal shows a bare newline. The tab
  // goes through as a character, and "ok" arrives without a line end or an explicit flush to push
  // it out.
  EXPECT_EQ(sent, "Hi\tyou\r\nok");
  EXPECT_EQ(text, "before\n");
  km::LeaveGraphics();
  dos::WriteLn("after");
  EXPECT_EQ(text, "before\nafter\n");
}

TEST_F(MainEdition, AWriteLongerThanTheBufferArrivesWholeAndInOrder) {
  km::StartBinding();
  km::EnterGraphics();
  m->gfx->calls.clear();
  std::string line;
  // With CR and LF this makes 302 calls of one character each, so a piece lost or sent twice
  // between buffer loads changes the length.
  for (int i = 0; i < 300; ++i) line.push_back(char('a' + i % 26));
  dos::WriteLn(line);
  std::string sent;
  for (const auto& call : m->gfx->calls) sent.push_back(char(call.regs.bx));
  EXPECT_EQ(sent, line + "\r\n");
  km::LeaveGraphics();
}

TEST_F(MainEdition, EnterAndLeaveHookAndUnhookTheExitHandler) {
  static int earlierRuns = 0;
  earlierRuns = 0;
  // The exit procedure is compared below as a plain function pointer, so the lambda may not
  // capture; its counter is static for that reason.
  const dos::ExitProcFn earlier = [] { ++earlierRuns; };
  km::StartBinding();
  dos::SetExitProc(earlier);
  // Leaving without having entered keeps the chain and the terminal.
  km::LeaveGraphics();
  EXPECT_EQ(dos::ExitProc(), earlier);
  km::EnterGraphics();
  EXPECT_EQ(dos::ExitProc(), &km::GraphicsExitHandler);
  km::LeaveGraphics();
  EXPECT_EQ(dos::ExitProc(), earlier);
  // Entering twice must still lead back to the earlier procedure.
  km::EnterGraphics();
  km::EnterGraphics();
  km::LeaveGraphics();
  EXPECT_EQ(dos::ExitProc(), earlier);
  dos::WriteLn("text");
  EXPECT_EQ(text, "text\n");
}

// How the program ends while graphics are on: graphics left, the code reported, and the
// process ends with that code and no other message. The earlier exit procedure still runs.
TEST(MainEditionEnd, WithGraphicsOnTheTextScreenComesBackWithTheCode) {
  static int earlierRuns = 0;
  struct Row {
    const char* name;
    void (*end)();
    const char* text;
    int status;
  };
  // The error rows expect a message with the code, while a halt with 0 and a plain return expect
  // no text. "drawn" appears in none of them because it went to the graphics screen.
  const Row rows[] = {
      {"run-time error 200", [] { dos::RunError(200); }, "Error 200\n", 200},
      {"run-time error 216", [] { dos::RunError(216); }, "Error 216\n", 216},
      {"halt 0", [] { dos::Halt(0); }, "", 0},
      {"body returns", [] {}, "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    earlierRuns = 0;
    auto m = MakeMachine(pc::gfx::Numbering::Main);
    std::string out;
    m->text.capture = &out;
    const int status = m->Run([&] {
      km::StartBinding();
      // Set before entering graphics, so that the graphics handler is hooked on top of it and has
      // to pass control on; the count of one shows that it did so once.
      dos::SetExitProc([] { ++earlierRuns; });
      km::EnterGraphics();
      dos::Write("drawn");
      row.end();
    });
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(out, row.text);
    EXPECT_EQ(earlierRuns, 1);
    EXPECT_EQ(m->gfx->state().mode, 0);
    ASSERT_FALSE(m->gfx->calls.empty());
    EXPECT_EQ(m->gfx->calls.back().function, 2);  // the mode query after function 1
    EXPECT_EQ(m->gfx->calls[m->gfx->calls.size() - 2].function, 1);
  }
}

TEST(MainEditionEnd, AfterLeavingGraphicsTheHandlerDoesNotRun) {
  auto m = MakeMachine(pc::gfx::Numbering::Main);
  std::string out;
  m->text.capture = &out;
  const int status = m->Run([] {
    km::StartBinding();
    km::EnterGraphics();
    km::LeaveGraphics();
    dos::WriteLn("Out of memory");
    dos::Halt(1);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, "Out of memory\n");
  // Counts the calls of function 1. A handler still hooked at Halt would leave graphics a second
  // time and could add its own line to the output.
  int leaves = 0;
  for (const auto& call : m->gfx->calls) leaves += call.function == 1;
  EXPECT_EQ(leaves, 1);
}

}  // namespace
