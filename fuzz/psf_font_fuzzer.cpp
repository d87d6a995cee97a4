// The console font reader of fontbuild: the decoder on the bytes as they come, and the file
// reader (plain or gzip'd) on the same bytes in a file; every pixel of a decoded font is read.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_pc.h"
#include "tools/fontbuild/psf_font.h"

namespace {

void Check(const fontbuild::PsfFont& font) {
  if (font.bitmaps.size() != std::size_t(font.glyph_count) * font.height * font.row_bytes ||
      font.row_bytes != (font.width + 7) / 8)
    std::abort();
  for (const auto& [code_point, glyph] : font.glyph_of_code_point) {
    if (glyph < 0 || glyph >= font.glyph_count || code_point > 0x10FFFF) std::abort();
  }
  int set = 0;
  for (int g = 0; g < font.glyph_count && g < 512; ++g)
    for (int y = 0; y < font.height; ++y)
      for (int x = 0; x < font.width; ++x) set += fontbuild::PsfPixel(font, g, x, y);
  // Out of range asks answer "no pixel".
  if (fontbuild::PsfPixel(font, font.glyph_count, 0, 0) || fontbuild::PsfPixel(font, 0, -1, 0) ||
      fontbuild::PsfPixel(font, 0, font.width, 0) || fontbuild::PsfPixel(font, 0, 0, font.height))
    std::abort();
  (void)set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fontbuild::PsfFont font;
  std::string error;
  if (fontbuild::ParsePsfFont(data, size, &font, &error)) {
    Check(font);
  } else if (error.empty()) {
    std::abort();
  }
  const std::string& path = fuzz::WriteScratchFile(data, size);
  if (fontbuild::ReadPsfFont(path, &font, &error)) {
    Check(font);
  } else if (error.rfind(path, 0) != 0) {
    std::abort();  // the reason names the file
  }
  return 0;
}
