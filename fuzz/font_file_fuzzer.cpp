// The font file reader behind LoadFont: the file is loaded into a font buffer, selected, and
// every character drawn and measured with it, in and across the screen's edges.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_pc.h"
#include "machine/gfx/text.h"

namespace {

constexpr uint32_t kFontAt = 0x70000;
constexpr uint32_t kTextAt = 0x72000;
constexpr uint32_t kNameAt = 0x73000;
constexpr uint16_t kSelectFont = 89, kDrawText = 90, kLoadFont = 91, kTextWidth = 92;
constexpr uint16_t kOk = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::FuzzPc pc(3, pc::gfx::Numbering::Main);
  const dos::FarPtr font = pc::FarFromLinear(kFontAt);
  const dos::FarPtr text = pc::FarFromLinear(kTextAt);
  const dos::FarPtr name = pc::FarFromLinear(kNameAt);

  pc.PokeString(kNameAt, fuzz::WriteScratchFile(data, size));
  const uint16_t answer =
      pc.Call(kLoadFont, 0, 0, 0, name.offset, font.offset, font.segment, name.segment);
  // A font the service accepted must be one it draws from.
  if (answer == kOk && !pc::gfx::Face::FromMemory(pc.machine->memory, font)) std::abort();

  // Selected whether or not it loaded: a failed load leaves a buffer that draws nothing wrong.
  pc.Call(kSelectFont, 0, 0, 0, 0, font.offset, font.segment);
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(char(c));
  pc.PokeString(kTextAt, all);
  const int16_t places[][2] = {{0, 0}, {-7, -5}, {600, 340}, {-32768, 100}, {10, 32767}};
  for (const auto& at : places) {
    pc.Call(kDrawText, uint16_t(at[0]), uint16_t(at[1]), 2, 15, 0, text.offset, text.segment);
  }
  pc.Call(kTextWidth, 2, 0, 0, 0, text.offset, text.segment);
  return 0;
}
