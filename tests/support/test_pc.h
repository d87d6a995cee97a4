// A headless machine for one test, current while it lives, with an optional script.
#pragma once

#include <memory>
#include <string>

#include "frontend/headless.h"
#include "machine/machine.h"

namespace support {

struct TestPc {
  explicit TestPc(int displayType = 3, const std::string& script = "",
                  pc::gfx::Numbering numbering = pc::gfx::Numbering::Main,
                  pc::Settings settings = {}, std::vector<std::string> args = {"test"});

  // Colour number of a pixel of the shown page, or of page `page`.
  uint8_t Pixel(int x, int y) const;
  uint8_t PagePixel(int page, int x, int y) const;
  // Counts the pixels of the shown page in [x1..x2] x [y1..y2] that have colour `c`.
  int Count(int x1, int y1, int x2, int y2, int c) const;
  bool Snapshot(const std::string& path) const {
    return pc::WriteSnapshot(machine->console(), path);
  }

  std::string out;  // what the program wrote on the text screen
  std::unique_ptr<pc::HeadlessFrontend> frontend;
  std::unique_ptr<pc::Machine> machine;
};

}  // namespace support
