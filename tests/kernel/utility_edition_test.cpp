/*
 * Checks the utility programs' kernel binding: the code and registers each operation sends, how
 * results and file names cross over, the waits around graphics, and where written text goes. Some
 * cases put a recorder on the kernel vector and script its answers; the others let the machine's
 * own graphics kernel answer and read its call list and state. Entering graphics redirects text
 * output to the kernel and leaving restores it, so cases that look at text or cursor depend on
 * that order. The last case starts machines whose kernel is absent or damaged.
 */
#include "kernel/utility_edition.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/kernel/kernel_fixture.h"

namespace {

using namespace kernel_test;
namespace ku = kernel_util;

// Segment and offset differ so that a swap would show: the rows below expect ES 0x3456 and DI 9.
constexpr dos::FarPtr kBuffer{0x3456, 0x0009};

struct UtilityEdition : ::testing::Test {
  void SetUp() override {
    m = MakeMachine(pc::gfx::Numbering::Utility);
    m->text.capture = &text;
    ku::StartBinding();
  }
  // Calls go to a recorder that reports graphics on display type 3.
  void UseRecorder() {
    recorder.answer = [](dos::Registers& r) {
      // ax carries the function code in and the result out. Only the mode query, function 2, is
      // answered; after the other calls ax still holds their code.
      if (r.ax == 2) r.ax = 3;
    };
    recorder.Install(*m, kernel::kKernelVector, kKernelStandIn);
  }
  std::unique_ptr<pc::Machine> m;
  std::string text;
  Recorder recorder;
};

// The codes are written out as numbers here, not taken from machine/kernel_functions.h: this
// table checks that the names there carry the kernel's numbers.
TEST_F(UtilityEdition, EveryOperationSendsItsCodeAndNamedRegistersOnly) {
  // The mode must read as graphics here, because SetTextPos asks for it first and sends function
  // 36 only when graphics are on.
  UseRecorder();
  const std::vector<OperationRow> rows = {
      {"EnterGraphics", [] { ku::EnterGraphics(); }, 0, {}},
      {"GetDisplayMode", [] { ku::GetDisplayMode(); }, 2, {}},
      {"InvertScreen", [] { ku::InvertScreen(); }, 3, {}},
      {"ClearScreen", [] { ku::ClearScreen(); }, 4, {}},
      {"FrameRect",
       [] { ku::FrameRect(10, 20, -1, 40, 2); },
       12,
       {{BX, 10}, {CX, 20}, {DX, 0xFFFF}, {SI, 40}, {DI, 2}}},
      {"GetImage",
       [] { ku::GetImage(1, 2, 3, 4, kBuffer); },
       21,
       {{BX, 1}, {CX, 2}, {DX, 3}, {SI, 4}, {ES, 0x3456}, {DI, 9}}},
      {"PutImage",
       [] { ku::PutImage(0, 0, 3, kBuffer); },
       22,
       {{BX, 0}, {CX, 0}, {DX, 3}, {ES, 0x3456}, {DI, 9}}},
      {"SetPages", [] { ku::SetPages(0, 1); }, 30, {{BX, 0}, {CX, 1}}},
      {"WriteChar", [] { ku::WriteChar('Q'); }, 35, {{BX, 'Q'}}},
      {"SetTextPos", [] { ku::SetTextPos(50, 25); }, 36, {{BX, 50}, {CX, 25}}},
      {"LoadScreen", [] { ku::LoadScreen(kText); }, 55, {}, Pair::DSSI},
      {"LeaveGraphics", [] { ku::LeaveGraphics(); }, 1, {}},
  };
  // FrameRect's -1 has to arrive in DX as 0xFFFF, the same 16 bits read as unsigned.
  CheckOperations(*m, recorder, rows);
}

TEST_F(UtilityEdition, ResultsAreReadFromAx) {
  UseRecorder();
  EXPECT_EQ(ku::GetDisplayMode(), 3);
  const std::pair<uint16_t, bool> rows[] = {{0, true}, {1, false}, {0xFFFF, false}};
  for (const auto& [ax, loaded] : rows) {
    // Zero means loaded, while 1 and 0xFFFF both mean failure. The init capture gives the lambda
    // its own copy of ax, a structured binding that C++17 does not let a lambda capture by name.
    recorder.answer = [ax = ax](dos::Registers& r) { r.ax = ax; };
    EXPECT_EQ(ku::LoadScreen("PICTURE.SCR"), loaded) << ax;
  }
}

TEST_F(UtilityEdition, FileNamesArriveZeroTerminatedAndCutTo254) {
  UseRecorder();
  // 254 and 255 lie on either side of the limit: the first name arrives whole, the second loses
  // one letter. Length 0 checks that an empty name still gets its terminator.
  const std::pair<std::size_t, std::size_t> rows[] = {{0, 0}, {254, 254}, {255, 254}};
  for (const auto& [length, arriving] : rows) {
    SCOPED_TRACE(length);
    const std::string name(length, 'N');
    ku::LoadScreen(name);
    const dos::Registers& call = recorder.calls.back();
    // The name is read after LoadScreen has returned, so this relies on its copy in machine memory
    // outliving the call.
    const auto [got, terminated] = ReadZString(*m, {call.ds, call.si});
    EXPECT_TRUE(terminated);
    EXPECT_EQ(got, name.substr(0, arriving));
  }
}

TEST_F(UtilityEdition, EnteringAndLeavingEachWait250Ms) {
  UseRecorder();
  // Whatever the mode reads after leaving, both steps wait.
  for (const uint16_t after : {uint16_t{0}, uint16_t{1}, uint16_t{3}}) {
    SCOPED_TRACE(after);
    recorder.answer = [after](dos::Registers& r) {
      if (r.ax == 2) r.ax = after;
    };
    uint64_t before = m->clockUs;
    ku::EnterGraphics();
    // clockUs counts microseconds. Exact equality also means that nothing else in the call moves
    // the clock.
    EXPECT_EQ(m->clockUs - before, 250'000u);
    before = m->clockUs;
    ku::LeaveGraphics();
    EXPECT_EQ(m->clockUs - before, 250'000u);
  }
}

TEST_F(UtilityEdition, EnterGraphicsInstallsNoExitProcedure) {
  // An empty procedure whose address serves as the mark to compare with afterwards.
  const dos::ExitProcFn earlier = [] {};
  dos::SetExitProc(earlier);
  ku::EnterGraphics();
  EXPECT_EQ(dos::ExitProc(), earlier);
  ku::LeaveGraphics();
  EXPECT_EQ(dos::ExitProc(), earlier);
}

TEST_F(UtilityEdition, WrittenTextReachesWriteCharAndTheTerminalAgainAfterwards) {
  ku::EnterGraphics();
  EXPECT_TRUE(dos::Output().name.empty());
  // Drops the calls EnterGraphics made itself, so the loop below sees only those of WriteLn.
  m->gfx->calls.clear();
  dos::WriteLn("12");
  std::string sent;
  for (const auto& call : m->gfx->calls) {
    EXPECT_EQ(call.function, 35);
    sent.push_back(char(call.regs.bx));
  }
  // In graphics the line end goes out as two characters, so "12" makes four calls, with '1', '2',
  // 13 and 10 in BX. The terminal capture below gets a single newline instead.
  EXPECT_EQ(sent, "12\r\n");
  EXPECT_EQ(text, "");
  ku::LeaveGraphics();
  dos::WriteLn("Fatal Error");
  EXPECT_EQ(text, "Fatal Error\n");
}

TEST_F(UtilityEdition, SetTextPosOnTheTextScreenMovesItsCursorWithoutAKernelCall) {
  const std::pair<int16_t, int16_t> rows[] = {{1, 25}, {50, 25}, {80, 1}};
  for (const auto& [column, row] : rows) {
    SCOPED_TRACE(column);
    m->gfx->calls.clear();
    ku::SetTextPos(column, row);
    EXPECT_EQ(m->text.column, column);
    EXPECT_EQ(m->text.row, row);
    ASSERT_EQ(m->gfx->calls.size(), 1u);
    EXPECT_EQ(m->gfx->calls[0].function, 2);  // only the mode query
  }
  // With graphics on it is the kernel's cursor that moves.
  ku::EnterGraphics();
  m->gfx->calls.clear();
  ku::SetTextPos(50, 25);
  // Still 80 from the last row of the loop, {80, 1}: the text screen's cursor stayed where it was.
  EXPECT_EQ(m->text.column, 80);
  ASSERT_EQ(m->gfx->calls.size(), 2u);
  EXPECT_EQ(m->gfx->calls[1].function, 36);
  // The kernel's state counts from 0 and SetTextPos from 1, so column 50 and row 25 are held as 49
  // and 24.
  EXPECT_EQ(m->gfx->state().textColumn, 49);
  EXPECT_EQ(m->gfx->state().textRow, 24);
  ku::LeaveGraphics();
}

TEST(UtilityEditionStart, WithoutAKernelEnterGraphicsEndsWithItsLineAndExitCode1) {
  struct Row {
    const char* name;
    bool installed;
    int damagedAt;  // -1: intact
  };
  // Bytes 3 and 4 of the kernel's entry are each zeroed alone, so a check that looked at only one
  // of them would fail a row.
  const Row rows[] = {{"no service", false, -1}, {"byte 3", true, 3}, {"byte 4", true, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pc::Settings s;
    s.kernelInstalled = row.installed;
    auto m = MakeMachine(pc::gfx::Numbering::Utility, s);
    std::string out;
    m->text.capture = &out;
    if (row.damagedAt >= 0) m->memory.SetByte(KernelEntry(*m) + uint32_t(row.damagedAt), 0);
    bool reached = false;
    // EnterGraphics ends the program inside Run, which returns the exit code. The line written
    // before it shows that StartBinding alone does not stop a program when the kernel is missing.
    const int status = m->Run([&] {
      ku::StartBinding();
      dos::WriteLn("usage checked");
      ku::EnterGraphics();
      reached = true;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "usage checked\nKernel not installed\n");
    EXPECT_FALSE(reached);
    if (m->gfx) {
      // The refusal comes before any kernel function is called.
      EXPECT_TRUE(m->gfx->calls.empty());
    }
  }
}

}  // namespace
