// The PNG screen file reader behind LoadScreen, on a two-colour and a sixteen-colour display.
// Each input is loaded as it is, and once more with every chunk's checksum made right, so that
// mutations of headers, palettes and sizes get past the checksums to the decoding.
#include <zlib.h>

#include <vector>

#include "fuzz/fuzz_pc.h"

namespace {

constexpr uint32_t kNameAt = 0x73000;
constexpr uint16_t kLoadScreen = 55;
constexpr std::size_t kSignatureBytes = 8;

uint32_t Big32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The chunks after the signature, each length, type, data and checksum, as far as they fit.
std::vector<uint8_t> WithChecksumsMadeRight(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> out(data, data + size);
  std::size_t at = kSignatureBytes;
  while (at + 12 <= size) {
    const uint32_t length = Big32(data + at);
    if (length > size - at - 12) break;
    const uint32_t crc = uint32_t(crc32(0, data + at + 4, uInt(length + 4)));
    uint8_t* p = out.data() + at + 8 + length;
    p[0] = uint8_t(crc >> 24);
    p[1] = uint8_t(crc >> 16);
    p[2] = uint8_t(crc >> 8);
    p[3] = uint8_t(crc);
    at += 12 + length;
  }
  return out;
}

void LoadBoth(const uint8_t* data, std::size_t size) {
  static fuzz::FuzzPc colour(3, pc::gfx::Numbering::Utility);
  static fuzz::FuzzPc mono(1, pc::gfx::Numbering::Utility);
  const std::string& path = fuzz::WriteScratchFile(data, size);
  const dos::FarPtr name = pc::FarFromLinear(kNameAt);
  for (fuzz::FuzzPc* pc : {&colour, &mono}) {
    pc->PokeString(kNameAt, path);
    pc->Call(kLoadScreen, 0, 0, 0, name.offset, 0, 0, name.segment);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  LoadBoth(data, size);
  const std::vector<uint8_t> fixed = WithChecksumsMadeRight(data, size);
  if (fixed != std::vector<uint8_t>(data, data + size)) LoadBoth(fixed.data(), fixed.size());
  return 0;
}
