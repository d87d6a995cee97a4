// The font file reader behind LoadFont: the file is loaded into a font buffer, selected, and
// every character drawn and measured with it, in and across the screen's edges. A font the
// service accepts must draw each glyph exactly as the file holds it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/font_file.h"
#include "fuzz/fuzz_pc.h"
#include "machine/gfx/text.h"
#include "machine/kernel_functions.h"

namespace {

constexpr uint32_t kFontAt = 0x70000;
constexpr uint32_t kTextAt = 0x72000;
constexpr uint32_t kNameAt = 0x73000;
using namespace kernel_functions::main_numbering;
constexpr uint16_t kOk = 0;
constexpr int kMostColumns = kMaxGlyphWidth, kMostRows = kMaxGlyphHeight;

// Character c drawn alone at (0, 0) on a cleared corner shows the record's pixels, no more.
void CheckGlyph(fuzz::FuzzPc& pc, const uint8_t* file, int c, const dos::FarPtr text) {
  const uint8_t* record = GlyphRecordAddress(file, c);
  const int width = GlyphWidthLess1(record) + 1, height = GlyphHeight(record);
  const std::size_t rowBytes = GlyphRowBytes(width);
  pc.Call(kFillRect, 0, 0, kMostColumns + 8, kMostRows + 8, 0, 0);
  pc.PokeString(kTextAt, std::string(1, char(c)));
  pc.Call(kDrawText, 0, 0, 2, 15, text.offset, text.segment);
  const int measured = pc.Call(kTextWidth, 2, 0, 0, 0, text.offset, text.segment);
  if (measured != width) {
    std::fprintf(stderr, "glyph %d: width %d, measured %d\n", c, width, measured);
    std::abort();
  }
  const pc::gfx::State& state = pc.machine->gfx->state();
  const uint8_t* page = state.pages[std::size_t(state.drawnPage)].data();
  const int screenWidth = state.display.width;
  for (int y = 0; y <= kMostRows + 8; ++y) {
    for (int x = 0; x <= kMostColumns + 8; ++x) {
      // Read here bit by bit rather than through the format's reader, which the service uses.
      const bool inGlyph = x < width && y < height;
      const bool set =
          inGlyph && (record[kGlyphHeaderSize + rowBytes * std::size_t(y) + std::size_t(x / 8)] &
                      (0x80 >> (x % 8))) != 0;
      if ((page[y * screenWidth + x] != 0) != set) {
        std::fprintf(stderr, "glyph %d (%d x %d): pixel %d,%d is %d\n", c, width, height, x, y,
                     page[y * screenWidth + x]);
        std::abort();
      }
    }
  }
}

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
    pc.Call(kDrawText, uint16_t(at[0]), uint16_t(at[1]), 2, 15, text.offset, text.segment);
  }
  pc.Call(kTextWidth, 2, 0, 0, 0, text.offset, text.segment);

  if (answer == kOk) {
    for (int c = 1; c < 256; ++c) CheckGlyph(pc, data, c, text);
  }
  return 0;
}
