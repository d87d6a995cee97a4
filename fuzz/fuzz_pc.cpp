/*
 * Drives a whole machine in graphics mode for the fuzzers. The constructor enters graphics once,
 * Call passes registers through interrupt 0x66 and returns ax, and PokeString puts strings into
 * machine memory for those calls to point at. WriteScratchFile places input bytes in a host file
 * whose path can be poked the same way.
 */
#include "fuzz/fuzz_pc.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "machine/kernel_functions.h"

namespace fuzz {

FuzzPc::FuzzPc(int displayType, pc::gfx::Numbering numbering) {
  pc::Settings settings;
  settings.displayType = displayType;
  machine = std::make_unique<pc::Machine>(settings, pc::ProgramInfo{"fuzz", numbering},
                                          std::vector<std::string>{});
  Call(kernel_functions::main_numbering::kEnterGraphics);  // the same code in either numbering
}

uint16_t FuzzPc::Call(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t si, uint16_t di,
                      uint16_t es, uint16_t ds) {
  dos::Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.si = si;
  r.di = di;
  r.es = es;
  r.ds = ds;
  machine->Interrupt(0x66, r);
  return r.ax;
}

// Takes s.size() + 1 bytes from linear on, counting the closing zero.
void FuzzPc::PokeString(uint32_t linear, const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i)
    machine->memory.SetByte(linear + uint32_t(i), uint8_t(s[i]));
  machine->memory.SetByte(linear + uint32_t(s.size()), 0);
}

namespace {

// The scratch folder goes away with the process.
struct ScratchDir {
  ScratchDir() {
    char pattern[] = "/tmp/pc-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    dir = pattern;
    file = dir + "/INPUT.BIN";
  }
  // rmdir removes only an empty folder, so the file goes first.
  ~ScratchDir() {
    std::remove(file.c_str());
    rmdir(dir.c_str());
  }
  std::string dir, file;
};

}  // namespace

const std::string& WriteScratchFile(const uint8_t* data, std::size_t size) {
  // Made on the first call and reused: each input overwrites the one before.
  static ScratchDir scratch;
  std::FILE* f = std::fopen(scratch.file.c_str(), "wb");
  // An empty input skips fwrite, and fclose is checked because buffered data may fail only there.
  if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
    std::perror(scratch.file.c_str());
    std::abort();
  }
  return scratch.file;
}

}  // namespace fuzz
