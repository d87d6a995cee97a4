// The PNG screen file reader behind LoadScreen, on a two-colour and a sixteen-colour display.
#include "fuzz/fuzz_pc.h"

namespace {

constexpr uint32_t kNameAt = 0x73000;
constexpr uint16_t kLoadScreen = 55;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::FuzzPc colour(3, pc::gfx::Numbering::Utility);
  static fuzz::FuzzPc mono(1, pc::gfx::Numbering::Utility);
  const std::string& path = fuzz::WriteScratchFile(data, size);
  const dos::FarPtr name = pc::FarFromLinear(kNameAt);
  for (fuzz::FuzzPc* pc : {&colour, &mono}) {
    pc->PokeString(kNameAt, path);
    pc->Call(kLoadScreen, 0, 0, 0, name.offset, 0, 0, name.segment);
  }
  return 0;
}
