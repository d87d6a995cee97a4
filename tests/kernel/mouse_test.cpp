/*
 * Checks the kernel's mouse calls from both sides: which registers each one sends, and what it
 * brings back. A recorder sits on the mouse vector and passes each call on to the machine's own
 * driver, so one fixture can compare the sent registers and also let the test move the pointer and
 * press buttons. The last case builds its own machine with no mouse present.
 */
#include "kernel/mouse.h"

#include <gtest/gtest.h>

#include "kernel/main_edition.h"
#include "tests/kernel/kernel_fixture.h"

namespace {

using namespace kernel_test;

// The mouse driver stays the machine's own; a recorder in front of it notes every call.
struct MouseOperations : ::testing::Test {
  void SetUp() override {
    m = MakeMachine(pc::gfx::Numbering::Main);
    kernel_main::StartBinding();
    mouse.answer = [this](dos::Registers& r) { m->mouse.Handle(r); };
    mouse.Install(*m, kernel::kMouseVector, kMouseStandIn);
  }
  // Declared before the recorder and so destroyed after it; the recorder's answer reaches the
  // driver through m.
  std::unique_ptr<pc::Machine> m;
  Recorder mouse;
};

TEST_F(MouseOperations, EachOperationSendsItsFunctionAndNamedRegistersOnly) {
  int16_t x = 0, y = 0, b = 0, n = 0;
  const std::vector<OperationRow> rows = {
      {"MouseReset", [] { kernel::MouseReset(); }, 0, {}},
      {"ShowMouse", [] { kernel::ShowMouse(); }, 1, {}},
      {"HideMouse", [] { kernel::HideMouse(); }, 2, {}},
      {"GetMouse", [&] { kernel::GetMouse(x, y, b); }, 3, {}},
  };
  CheckOperations(*m, mouse, rows);
  // GetMousePresses works on its own block: the shared one is not touched.
  kernel::Regs = Sentinel();
  // Zeroed so that registers the call leaves alone match the expected block below, where only ax
  // and bx are set.
  kernel::PressRegs = dos::Registers{};
  mouse.calls.clear();
  kernel::GetMousePresses(1, b, n, x, y);
  ASSERT_EQ(mouse.calls.size(), 1u);
  dos::Registers expected;
  expected.ax = 5;
  expected.bx = 1;
  for (int i = 0; i < kRegCount; ++i) {
    EXPECT_EQ(RegOf(mouse.calls[0], Reg(i)), RegOf(expected, Reg(i))) << kRegNames[i];
    EXPECT_EQ(RegOf(kernel::Regs, Reg(i)), RegOf(Sentinel(), Reg(i))) << kRegNames[i];
  }
}

TEST_F(MouseOperations, ResultsComeFromTheDriversRegisters) {
  EXPECT_TRUE(kernel::MouseReset());
  kernel::ShowMouse();
  EXPECT_TRUE(m->mouse.PointerVisible());
  kernel::HideMouse();
  EXPECT_FALSE(m->mouse.PointerVisible());

  m->mouse.MoveTo(123, 45);
  m->mouse.SetButtons(2);
  int16_t x = 0, y = 0, buttons = 0;
  kernel::GetMouse(x, y, buttons);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 45);
  EXPECT_EQ(buttons, 2);

  // The button must come up before it can count as pressed again. Button 1 has value 2 in
  // SetButtons, so its two presses are the one at (123, 45) and the one at (300, 200); the
  // position reported is that of the last.
  m->mouse.SetButtons(0);
  m->mouse.MoveTo(300, 200);
  m->mouse.SetButtons(2);
  int16_t state = 0, count = 0;
  kernel::GetMousePresses(1, state, count, x, y);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  kernel::GetMousePresses(1, state, count, x, y);
  EXPECT_EQ(count, 0);  // the driver counts from the previous call
  // Button 0 was never down: SetButtons was given only 2 and 0.
  kernel::GetMousePresses(0, state, count, x, y);
  EXPECT_EQ(count, 0);
}

TEST(MouseWithoutDriver, ResetAnswersFalse) {
  pc::Settings s;
  s.mousePresent = false;
  auto m = MakeMachine(pc::gfx::Numbering::Main, s);
  kernel_main::StartBinding();
  EXPECT_FALSE(kernel::MouseReset());
}

}  // namespace
