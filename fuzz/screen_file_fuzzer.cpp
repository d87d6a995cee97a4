// The PNG screen file reader behind LoadScreen, on a two-colour and a sixteen-colour display.
// A refused file must leave the page as it was, an accepted one change only its own rectangle.
// Each input is loaded as it is, and once more with every chunk's checksum made right, so that
// mutations of headers, palettes and sizes get past the checksums to the decoding.
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "fuzz/fuzz_pc.h"
#include "machine/kernel_functions.h"

namespace {

constexpr uint32_t kNameAt = 0x73000;
using namespace kernel_functions::utility_numbering;
constexpr uint16_t kOk = 0;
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

// Loads the file onto a page filled with a known picture. A refused file leaves the page as it
// was; an accepted one replaces only the picture's own rectangle, with colours of the display.
void LoadOnto(fuzz::FuzzPc& pc, const std::string& path, const uint8_t* data, std::size_t size) {
  pc::gfx::State& state = pc.machine->gfx->state();
  std::vector<uint8_t>& page = state.pages[std::size_t(state.drawnPage)];
  const std::size_t width = std::size_t(state.display.width);
  const std::size_t height = std::size_t(state.display.height);
  const int colours = state.display.colours;
  static std::vector<uint8_t> pictures[2];  // by display: two colours, sixteen colours
  std::vector<uint8_t>& before = pictures[colours == 2 ? 0 : 1];
  if (before.empty()) {
    before.resize(page.size());
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = uint8_t((i * 7 + i / 13) % colours);
  }
  page = before;

  const dos::FarPtr name = pc::FarFromLinear(kNameAt);
  pc.PokeString(kNameAt, path);
  const uint16_t answer = pc.Call(kLoadScreen, 0, 0, 0, name.offset, 0, 0, name.segment);
  if (answer != kOk) {
    if (page != before) std::abort();
    return;
  }
  // Accepted, so the header was read: its size is big-endian at bytes 16 and 20.
  if (size < 24) std::abort();
  const std::size_t drawnWidth = std::min<std::size_t>(Big32(data + 16), width);
  const std::size_t drawnHeight = std::min<std::size_t>(Big32(data + 20), height);
  for (std::size_t y = 0; y < height; ++y) {
    const uint8_t* row = page.data() + y * width;
    const uint8_t* was = before.data() + y * width;
    const std::size_t from = y < drawnHeight ? drawnWidth : 0;
    if (!std::equal(row + from, row + width, was + from)) std::abort();
    if (!std::all_of(row, row + from, [&](uint8_t c) { return c < colours; })) std::abort();
  }
}

void LoadBoth(const uint8_t* data, std::size_t size) {
  static fuzz::FuzzPc colour(3, pc::gfx::Numbering::Utility);
  static fuzz::FuzzPc mono(1, pc::gfx::Numbering::Utility);
  const std::string& path = fuzz::WriteScratchFile(data, size);
  LoadOnto(colour, path, data, size);
  LoadOnto(mono, path, data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  LoadBoth(data, size);
  const std::vector<uint8_t> fixed = WithChecksumsMadeRight(data, size);
  if (fixed != std::vector<uint8_t>(data, data + size)) LoadBoth(fixed.data(), fixed.size());
  return 0;
}
