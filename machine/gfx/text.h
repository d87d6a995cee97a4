// Fonts and text: font files turned into the compact loaded form, the built-in font, and
// drawing and measuring text.
//
// Loaded form (at most kLoadedFontBytes, in the caller's buffer in PC memory) of a font file
// (formats/font_file.h):
//   0  'F' 'N'        marks a font the service loaded
//   2  byte           tallest glyph, in rows
//   3  byte           0
//   4  word           bytes of the whole loaded form
//   6  256 glyphs, each: byte width, byte height, then width x height bits, row after row,
//      most significant bit first, padded to a whole byte. A glyph without set pixels has
//      bit 7 of its height byte set and no bits, so the blank 24 x 36 glyphs of a partly
//      captured font cost two bytes each.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/font_file.h"
#include "machine/dos_types.h"
#include "machine/gfx/builtin_font.h"
#include "machine/gfx/raster.h"
#include "machine/memory.h"

namespace pc::gfx {

constexpr std::size_t kLoadedFontHeader = 6;

enum class FontError { kNone, kMissing, kWrongSize, kBadOffsets, kBadGlyph, kTooLarge };

// Checks a font file's layout and builds its loaded form.
FontError ConvertFontFile(const std::vector<uint8_t>& file, std::vector<uint8_t>& loaded);
// Reads the file at `hostPath` and converts it.
FontError LoadFontFile(const std::string& hostPath, std::vector<uint8_t>& loaded);

// A font ready for drawing: a loaded form in memory, or a built-in font.
class Face {
 public:
  explicit Face(const BuiltinFont& builtin);
  // The loaded form at `p`, or nothing when no valid loaded form lies there.
  static std::optional<Face> FromMemory(Memory& memory, dos::FarPtr p);
  // The loaded form in `size` bytes at `data`, which must outlive the face.
  static std::optional<Face> FromBytes(const uint8_t* data, std::size_t size);

  int Width(uint8_t c) const;
  int Height(uint8_t c) const;
  // Row y of glyph c, leftmost pixel in bit 31.
  uint32_t RowBits(uint8_t c, int y) const;

 private:
  Face() = default;
  BuiltinFont builtin_;
  const uint8_t* loaded_ = nullptr;
  std::array<uint16_t, 256> offsets_{};  // of each glyph's width byte in the loaded form
};

// The face of a loaded form in memory, parsed once and used again while the form's bytes are
// the same. A program may rewrite its font buffer at any time, so the bytes are compared with a
// kept copy at every use; the face draws from that copy.
struct FaceCache {
  FaceCache() = default;
  FaceCache(const FaceCache&) = delete;  // the face points into this cache's own copy
  FaceCache& operator=(const FaceCache&) = delete;

  std::vector<uint8_t> bytes;
  std::optional<Face> face;
};
// The face of the loaded form at `p`, or null when no valid loaded form lies there.
const Face* CachedFace(FaceCache& cache, Memory& memory, dos::FarPtr p);

// A zero-terminated string in memory, at most `limit` characters; nothing when no terminator
// lies within the limit and the memory. The view looks into the memory.
std::optional<std::string_view> StringAt(Memory& memory, dos::FarPtr p, std::size_t limit);
std::optional<std::string> ReadString(Memory& memory, dos::FarPtr p, std::size_t limit);

// The text with the top-left corner of its first character cell at (x, y): set glyph bits in
// the brush's colour and mode, the background left alone.
void DrawText(const Canvas& canvas, const Face& face, int x, int y, std::string_view text,
              const Brush& brush);
int TextWidth(const Face& face, std::string_view text);

}  // namespace pc::gfx
