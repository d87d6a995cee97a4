#include "machine/gfx/text.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

#include "formats/words.h"
#include "machine/host/host_files.h"

namespace pc::gfx {

namespace {

constexpr uint8_t kBlankGlyph = 0x80;  // in the height byte: no bits follow

// The result is in bytes, rounded up: a 5 x 7 glyph has 35 bits and takes 5.
std::size_t GlyphBits(int width, int height) {
  return (std::size_t(width) * std::size_t(height) + 7) / 8;
}

}  // namespace

FontError ConvertFontFile(const std::vector<uint8_t>& file, std::vector<uint8_t>& loaded) {
  loaded.clear();
  if (file.size() != kFontFileSize) return FontError::kWrongSize;
  if (!GlyphOffsetsValid(file.data())) return FontError::kBadOffsets;
  loaded.reserve(kLoadedFontBytes + 2 + kGlyphRowsSize);
  loaded.assign(kLoadedFontHeader, 0);
  loaded[0] = 'F';
  loaded[1] = 'N';
  int tallest = 0;
  for (int c = 0; c < kGlyphCount; ++c) {
    const uint8_t* record = GlyphRecordAddress(file.data(), c);
    const int width = GlyphWidthLess1(record) + 1;
    const int height = GlyphHeight(record);
    if (!GlyphSizeFits(width, height)) {
      loaded.clear();
      return FontError::kBadGlyph;
    }
    tallest = std::max(tallest, height);
    // The rows' bits one after another, straight into the loaded form (a font is converted at
    // every start, six of them for Voxora).
    const std::size_t at = loaded.size();
    loaded.push_back(uint8_t(width));
    loaded.push_back(uint8_t(height));
    loaded.resize(at + 2 + GlyphBits(width, height), 0);
    uint8_t* bits = loaded.data() + at + 2;
    const uint8_t* rows = record + kGlyphHeaderSize;
    const std::size_t rowBytes = GlyphRowBytes(width);
    bool blank = true;
    // Each row's `width` bits go on at once: `pending` holds the last `held` bits not yet
    // stored (and older ones above them, which a byte's store leaves out).
    uint64_t pending = 0;
    int held = 0;
    for (int y = 0; y < height; ++y, rows += rowBytes) {
      uint32_t row = 0;
      for (std::size_t b = 0; b < rowBytes; ++b) row |= uint32_t(rows[b]) << (16 - 8 * b);
      row >>= 24 - width;  // the bits past the width go
      blank = blank && row == 0;
      pending = pending << width | row;
      for (held += width; held >= 8; held -= 8) *bits++ = uint8_t(pending >> (held - 8));
    }
    if (held > 0) *bits = uint8_t(pending << (8 - held));
    // A glyph without pixels (every glyph never captured) keeps only its size.
    if (blank) {
      loaded.resize(at + 2);
      loaded[at + 1] |= kBlankGlyph;
    }
    if (loaded.size() > kLoadedFontBytes) {
      loaded.clear();
      return FontError::kTooLarge;
    }
  }
  loaded[2] = uint8_t(tallest);
  loaded[4] = uint8_t(loaded.size());
  loaded[5] = uint8_t(loaded.size() >> 8);
  return FontError::kNone;
}

FontError LoadFontFile(const std::string& hostPath, std::vector<uint8_t>& loaded) {
  loaded.clear();
  HostFile f;
  if (OpenRegularFile(hostPath, f) != 0) return FontError::kMissing;  // a pipe or a device too
  // One byte more than a font file holds tells a file that is too long.
  std::vector<uint8_t> file(kFontFileSize + 1);
  const std::size_t got = std::fread(file.data(), 1, file.size(), f.get());
  if (std::ferror(f.get())) return FontError::kMissing;
  file.resize(got);
  return ConvertFontFile(file, loaded);
}

Face::Face(const BuiltinFont& builtin) : builtin_(builtin) {}

namespace {

// The bytes of the loaded form at `p` as its header states their number; null when there is
// no such header or the form leaves the memory.
const uint8_t* LoadedFormAt(Memory& memory, dos::FarPtr p, std::size_t& size) {
  const uint8_t* head = memory.At(p, kLoadedFontHeader);
  if (head == nullptr || head[0] != 'F' || head[1] != 'N') return nullptr;
  size = GetWord(head + 4);
  if (size < kLoadedFontHeader || size > kLoadedFontBytes) return nullptr;
  return memory.At(p, size);
}

}  // namespace

std::optional<Face> Face::FromMemory(Memory& memory, dos::FarPtr p) {
  std::size_t size = 0;
  const uint8_t* data = LoadedFormAt(memory, p, size);
  if (data == nullptr) return std::nullopt;
  return FromBytes(data, size);
}

std::optional<Face> Face::FromBytes(const uint8_t* data, std::size_t size) {
  if (size < kLoadedFontHeader || data[0] != 'F' || data[1] != 'N' || GetWord(data + 4) != size) {
    return std::nullopt;
  }
  // Walk the glyphs once: every one must lie inside the stated size.
  Face face;
  face.loaded_ = data;
  std::size_t at = kLoadedFontHeader;
  for (int c = 0; c < 256; ++c) {
    if (at + 2 > size) return std::nullopt;
    const int width = data[at];
    const int height = data[at + 1] & ~kBlankGlyph;
    if (!GlyphSizeFits(width, height)) {
      return std::nullopt;
    }
    face.offsets_[std::size_t(c)] = uint16_t(at);
    at += 2 + ((data[at + 1] & kBlankGlyph) ? 0 : GlyphBits(width, height));
  }
  if (at > size) return std::nullopt;
  return face;
}

int Face::Width(uint8_t c) const {
  return loaded_ != nullptr ? loaded_[offsets_[c]] : builtin_.width;
}

int Face::Height(uint8_t c) const {
  return loaded_ != nullptr ? loaded_[offsets_[c] + 1] & ~kBlankGlyph : builtin_.height;
}

uint32_t Face::RowBits(uint8_t c, int y) const {
  if (loaded_ == nullptr) {
    // The shift brings bit 15 of the row to bit 31, where the callers expect the leftmost pixel.
    // Here y is not checked and must be below Height(c).
    return builtin_.rows == nullptr ? 0 : uint32_t(builtin_.rows[c * builtin_.height + y]) << 16;
  }
  const uint8_t* glyph = loaded_ + offsets_[c];
  if (glyph[1] & kBlankGlyph) return 0;
  const int width = glyph[0];
  const uint8_t* bits = glyph + 2;
  uint32_t out = 0;
  // Rows are packed, so row 3 of a glyph 10 wide starts at bit 30: byte 3, mask 0x80 >> 6.
  std::size_t bit = std::size_t(y) * std::size_t(width);
  for (int x = 0; x < width; ++x, ++bit) {
    if (bits[bit / 8] & (0x80 >> (bit % 8))) out |= 0x80000000u >> x;
  }
  return out;
}

const Face* CachedFace(FaceCache& cache, Memory& memory, dos::FarPtr p) {
  std::size_t size = 0;
  const uint8_t* data = LoadedFormAt(memory, p, size);
  if (data == nullptr) return nullptr;
  const bool same = cache.bytes.size() == size && std::memcmp(cache.bytes.data(), data, size) == 0;
  if (!same) {
    cache.bytes.assign(data, data + size);
    // The face holds a pointer into the copy, so it must be rebuilt whenever the copy is assigned.
    // A form that fails to parse leaves the face empty, and the same bytes are not parsed again.
    cache.face = Face::FromBytes(cache.bytes.data(), size);
  }
  return cache.face ? &*cache.face : nullptr;
}

std::optional<std::string_view> StringAt(Memory& memory, dos::FarPtr p, std::size_t limit) {
  const uint32_t at = dos::Linear(p);
  if (at >= kMemorySize) return std::nullopt;
  // One byte beyond the limit leaves room for the terminator, and the end of memory cuts the
  // search short.
  const std::size_t length = std::min<std::size_t>(limit + 1, kMemorySize - at);
  const uint8_t* s = memory.At(at, length);
  const void* end = std::memchr(s, 0, length);
  if (end == nullptr) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(s),
                          std::size_t(static_cast<const uint8_t*>(end) - s));
}

std::optional<std::string> ReadString(Memory& memory, dos::FarPtr p, std::size_t limit) {
  const auto s = StringAt(memory, p, limit);
  if (!s) return std::nullopt;
  return std::string(*s);
}

void DrawText(const Canvas& canvas, const Face& face, int x, int y, std::string_view text,
              const Brush& brush) {
  const uint8_t andMask = AndFor(brush.mode, brush.colour);
  const uint8_t xorMask = brush.colour;
  // Kept in 64 bits so that adding widths to a large x cannot overflow.
  int64_t left = x;
  for (const char ch : text) {
    const uint8_t c = uint8_t(ch);
    const int width = face.Width(c);
    // The pen only moves right, so no later character can be visible; one wholly left of the
    // window is skipped but still advances it.
    if (left > canvas.clip.right) break;
    if (left + width > canvas.clip.left) {
      const int height = face.Height(c);
      for (int row = 0; row < height; ++row) {
        const int64_t sy = int64_t(y) + row;
        if (sy < canvas.clip.top) continue;
        if (sy > canvas.clip.bottom) break;
        uint8_t* line = canvas.Row(int(sy));
        // The set bits alone, without the columns left and right of the clip window: column
        // col is bit 31 - col.
        uint32_t bits = face.RowBits(c, row);
        const int64_t firstCol = canvas.clip.left - left, lastCol = canvas.clip.right - left;
        // With the glyph at 7 and a window from 10 to 12, firstCol is 3 and lastCol 5: the first
        // mask clears columns 0 to 2, the second keeps 0 to 5. The range tests avoid shifts by 32
        // or more, which are undefined.
        if (firstCol > 0) bits &= firstCol >= 32 ? 0 : ~0u >> firstCol;
        if (lastCol < 31) bits &= lastCol < 0 ? 0 : ~0u << (31 - lastCol);
        while (bits != 0) {
          const int col = std::countl_zero(bits);
          bits &= ~(0x80000000u >> col);
          const int64_t sx = left + col;
          line[sx] = Combined(line[sx], andMask, xorMask);
        }
      }
    }
    left += width;
  }
}

// Sums the same advances DrawText uses, without any clipping.
int TextWidth(const Face& face, std::string_view text) {
  int width = 0;
  for (const char ch : text) width += face.Width(uint8_t(ch));
  return width;
}

}  // namespace pc::gfx
