// A headless machine with the graphics service in graphics mode, for the fuzz targets that
// reach a reader through the service's calls, and a scratch file the service can be pointed at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "machine/machine.h"

namespace fuzz {

class FuzzPc {
 public:
  FuzzPc(int displayType, pc::gfx::Numbering numbering);

  // One call through interrupt 66h: registers AX BX CX DX SI DI ES DS; answers AX.
  uint16_t Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t si = 0,
                uint16_t di = 0, uint16_t es = 0, uint16_t ds = 0);
  // A zero-terminated string at `linear` in PC memory.
  void PokeString(uint32_t linear, const std::string& s);

  std::unique_ptr<pc::Machine> machine;
};

// Replaces the contents of one scratch file (in a fresh folder made once per process) with
// `data`, and answers its path.
const std::string& WriteScratchFile(const uint8_t* data, std::size_t size);

}  // namespace fuzz
