// What the binding's tests share: a machine per test, a stand-in service that records every
// call, the register names, and reading zero-terminated strings out of machine memory.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernel/kernel.h"
#include "machine/machine.h"

namespace kernel_test {

enum Reg { AX, BX, CX, DX, BP, SI, DI, DS, ES, FLAGS, kRegCount };

inline constexpr std::array<const char*, kRegCount> kRegNames = {"AX", "BX", "CX", "DX", "BP",
                                                                 "SI", "DI", "DS", "ES", "Flags"};

inline uint16_t& RegOf(dos::Registers& r, Reg which) {
  static constexpr std::array<uint16_t dos::Registers::*, kRegCount> members = {
      &dos::Registers::ax, &dos::Registers::bx,   &dos::Registers::cx, &dos::Registers::dx,
      &dos::Registers::bp, &dos::Registers::si,   &dos::Registers::di, &dos::Registers::ds,
      &dos::Registers::es, &dos::Registers::flags};
  return r.*members[which];
}
inline uint16_t RegOf(const dos::Registers& r, Reg which) {
  return RegOf(const_cast<dos::Registers&>(r), which);
}

// A block with a different value in every register, so that a register an operation leaves
// alone can be told from one it sets.
inline dos::Registers Sentinel() {
  dos::Registers r;
  for (int i = 0; i < kRegCount; ++i) RegOf(r, Reg(i)) = uint16_t(0xA1A1 + 0x0101 * i);
  return r;
}

// A resident service with the graphics service's signature that records each call (registers
// as they arrived) and then lets `answer` change the registers.
struct Recorder {
  std::vector<dos::Registers> calls;
  std::function<void(dos::Registers&)> answer;

  void Install(pc::Machine& m, uint8_t vector, uint32_t stubLinear) {
    m.InstallService(vector, stubLinear, {0xEB, 0x03, 0xFA, 0xAF, 0x55, 0xCF},
                     [this](dos::Registers& r) {
                       calls.push_back(r);
                       if (answer) answer(r);
                     });
  }
  // The calls with function code `code` in AX.
  std::vector<dos::Registers> With(uint16_t code) const {
    std::vector<dos::Registers> found;
    for (const auto& c : calls)
      if (c.ax == code) found.push_back(c);
    return found;
  }
};

inline constexpr uint32_t kKernelStandIn = 0xF0040;
inline constexpr uint32_t kMouseStandIn = 0xF0060;

inline std::unique_ptr<pc::Machine> MakeMachine(pc::gfx::Numbering numbering,
                                                const pc::Settings& settings = {}) {
  auto m = std::make_unique<pc::Machine>(settings, pc::ProgramInfo{"test", numbering},
                                         std::vector<std::string>{"test"});
  if (m->gfx) m->gfx->recordCalls = true;  // the tests look at the service's calls
  return m;
}

// The zero-terminated string at `p`, and whether a 0 was found within `limit` bytes.
inline std::pair<std::string, bool> ReadZString(pc::Machine& m, dos::FarPtr p,
                                                std::size_t limit = 300) {
  std::string s;
  for (uint32_t i = 0; i < limit; ++i) {
    const uint8_t b = m.memory.Byte(dos::Linear(p) + i);
    if (b == 0) return {s, true};
    s.push_back(char(b));
  }
  return {s, false};
}

// Linear address of the interrupt 66h handler, as the vector table says.
inline uint32_t KernelEntry(pc::Machine& m) {
  return m.memory.Word(0x19A) * 16u + m.memory.Word(0x198);
}

// Where a string travels.
enum class Pair { None, ESDI, DSSI };

// One operation of an edition: how to call it, the code it must send and the registers it
// names with their expected values. A string operation passes `kText` in `pair`.
struct OperationRow {
  const char* name;
  std::function<void()> call;
  uint16_t code;
  std::vector<std::pair<Reg, uint16_t>> named;
  Pair stringIn = Pair::None;
};

inline constexpr const char* kText = "Layer 7 of 15";

// Runs every row with the shared block preset to the sentinel and checks the call the row's
// code arrived with: named registers as expected, every other one as the previous call left it.
inline void CheckOperations(pc::Machine& m, Recorder& kernel,
                            const std::vector<OperationRow>& rows) {
  for (const OperationRow& row : rows) {
    SCOPED_TRACE(row.name);
    kernel::Regs = Sentinel();
    kernel.calls.clear();
    row.call();
    const auto found = kernel.With(row.code);
    ASSERT_EQ(found.size(), 1u);
    const dos::Registers& got = found[0];
    std::array<bool, kRegCount> named{};
    named[AX] = true;
    for (const auto& [reg, value] : row.named) {
      named[reg] = true;
      EXPECT_EQ(RegOf(got, reg), value) << kRegNames[reg];
    }
    if (row.stringIn != Pair::None) {
      const Reg seg = row.stringIn == Pair::ESDI ? ES : DS;
      const Reg off = row.stringIn == Pair::ESDI ? DI : SI;
      named[seg] = named[off] = true;
      const auto [text, terminated] = ReadZString(m, {RegOf(got, seg), RegOf(got, off)});
      EXPECT_TRUE(terminated);
      EXPECT_EQ(text, kText);
    }
    const dos::Registers before = Sentinel();
    for (int i = 0; i < kRegCount; ++i) {
      if (!named[i]) {
        EXPECT_EQ(RegOf(got, Reg(i)), RegOf(before, Reg(i))) << kRegNames[i];
      }
    }
  }
}

}  // namespace kernel_test
