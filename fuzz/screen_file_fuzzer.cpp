// The PNG screen file reader behind LoadScreen, on a two-colour and a sixteen-colour display.
// A refused file must leave the page as it was, an accepted one change only its own rectangle;
// read for a rectangle of the input's choosing, it is taken or refused as by LoadScreen and
// keeps that rectangle's part of the picture.
// Each input is loaded as it is, and once more with every chunk's checksum made right, so that
// mutations of headers, palettes and sizes get past the checksums to the decoding.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "fuzz/fuzz_pc.h"
#include "machine/gfx/screen_file.h"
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
bool LoadOnto(fuzz::FuzzPc& pc, const std::string& path, const uint8_t* data, std::size_t size) {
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
    return false;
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
  return true;
}

// The part of the picture kept for a wanted rectangle: where the two meet, four bytes a pixel.
void ReadPart(const std::string& path, const uint8_t* data, std::size_t size, bool taken) {
  const int x = int(size % 97) - 20, y = int(size % 89) - 20;
  const pc::gfx::Rect wanted{x, y, x + int(size % 600), y + int(size % 300)};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) std::abort();
  pc::gfx::ScreenPicture picture;
  std::string error;
  const bool read = pc::gfx::ReadScreenPicture(file, wanted, picture, error);
  std::fclose(file);
  if (read != taken) std::abort();
  if (!taken) return;
  const pc::gfx::Rect whole{0, 0, int(Big32(data + 16)) - 1, int(Big32(data + 20)) - 1};
  const pc::gfx::Rect kept = pc::gfx::Intersect(wanted, whole);
  const pc::gfx::Rect& k = picture.kept;
  if (kept.empty() != k.empty()) std::abort();
  if (kept.empty()) {
    if (!picture.rgba.empty()) std::abort();
    return;
  }
  if (k.left != kept.left || k.top != kept.top || k.right != kept.right || k.bottom != kept.bottom)
    std::abort();
  const std::size_t pixels = std::size_t(k.right - k.left + 1) * std::size_t(k.bottom - k.top + 1);
  if (picture.rgba.size() != pixels * 4) std::abort();
}

void LoadBoth(const uint8_t* data, std::size_t size) {
  static fuzz::FuzzPc colour(3, pc::gfx::Numbering::Utility);
  static fuzz::FuzzPc mono(1, pc::gfx::Numbering::Utility);
  const std::string& path = fuzz::WriteScratchFile(data, size);
  const bool taken = LoadOnto(colour, path, data, size);
  if (LoadOnto(mono, path, data, size) != taken) std::abort();
  ReadPart(path, data, size, taken);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  LoadBoth(data, size);
  const std::vector<uint8_t> fixed = WithChecksumsMadeRight(data, size);
  if (fixed != std::vector<uint8_t>(data, data + size)) LoadBoth(fixed.data(), fixed.size());
  return 0;
}
