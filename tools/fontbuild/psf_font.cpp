/*
 * Loads a console font from disk and decodes it into a PsfFont, whose pixels PsfPixel then reads.
 * ReadPsfFont unpacks the file into memory, ParsePsfFont chooses the version by the leading bytes,
 * and that version's parser checks the header, copies the bitmaps and reads the Unicode table if
 * there is one. The glyphs must be read before the table, because the size of the bitmaps tells
 * where the table starts. Failures come back as false with a reason in `error`, and the font may
 * then be partly filled.
 */
#include "tools/fontbuild/psf_font.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "formats/words.h"

namespace fontbuild {
namespace {

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t kPsf1HeaderSize = 4;
constexpr std::size_t kPsf2HeaderSize = 32;
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeHasTable = 0x02;
constexpr uint8_t kPsf1ModeHasSequences = 0x04;
constexpr uint16_t kPsf1Separator = 0xFFFF;
constexpr uint16_t kPsf1StartSequence = 0xFFFE;
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint8_t kPsf2Separator = 0xFF;
constexpr uint8_t kPsf2StartSequence = 0xFE;
// Far beyond any console font, small enough that no size computation overflows.
constexpr uint32_t kMaxPsfDimension = 256;
// With the largest glyph, 256 rows of 32 bytes, this makes 536870912 bytes, which still fits 32
// bits.
constexpr uint32_t kMaxPsfGlyphs = 65536;

bool Fail(std::string* error, const std::string& reason) {
  *error = reason;
  return false;
}

// Both table parsers go through the glyphs in ascending order, so a code point listed twice stays
// with the lower glyph number.
void AddCodePoint(PsfFont* font, char32_t code_point, int glyph) {
  font->glyph_of_code_point.emplace(code_point, glyph);  // keeps the first glyph
}

// The caller must have set glyph_count, height and row_bytes, which give the number of bytes to
// copy.
bool ParseGlyphs(const uint8_t* data, std::size_t size, std::size_t offset, PsfFont* font,
                 std::string* error) {
  const std::size_t bytes = std::size_t(font->glyph_count) * font->height * font->row_bytes;
  // The offset is tested first so that size - offset cannot wrap below zero.
  if (offset > size || size - offset < bytes) return Fail(error, "truncated glyph data");
  font->bitmaps.assign(data + offset, data + offset + bytes);
  return true;
}

// Each glyph's list must end with a separator, even when it is empty. Bytes after the last glyph's
// separator are not looked at.
bool ParsePsf1UnicodeTable(const uint8_t* p, const uint8_t* end, PsfFont* font,
                           std::string* error) {
  for (int glyph = 0; glyph < font->glyph_count; ++glyph) {
    bool in_sequence = false;
    for (;;) {
      if (end - p < 2) return Fail(error, "truncated Unicode table");
      const uint16_t value = GetWord(p);
      p += 2;
      if (value == kPsf1Separator) break;
      // Once a sequence starts, the glyph's remaining values are skipped up to the separator,
      // since they belong to combinations and not to single characters.
      if (value == kPsf1StartSequence) {
        in_sequence = true;
      } else if (!in_sequence) {
        AddCodePoint(font, value, glyph);
      }
    }
  }
  return true;
}

bool ParsePsf1(const uint8_t* data, std::size_t size, PsfFont* font, std::string* error) {
  if (size < kPsf1HeaderSize) return Fail(error, "truncated PSF1 header");
  const uint8_t mode = data[2];
  // Mode 5 passes, as 512 glyphs with a table; mode 8 has an unknown bit and is refused.
  if (mode & ~(kPsf1Mode512 | kPsf1ModeHasTable | kPsf1ModeHasSequences))
    return Fail(error, "unknown PSF1 mode " + std::to_string(mode));
  if (data[3] == 0) return Fail(error, "PSF1 glyph height of 0");
  font->width = 8;
  font->height = data[3];
  font->row_bytes = 1;
  font->glyph_count = (mode & kPsf1Mode512) ? 512 : 256;
  font->has_unicode_table = (mode & (kPsf1ModeHasTable | kPsf1ModeHasSequences)) != 0;
  if (!ParseGlyphs(data, size, kPsf1HeaderSize, font, error)) return false;
  if (!font->has_unicode_table) return true;
  // With 256 glyphs of 16 rows the table starts at 4 + 4096 = 4100.
  return ParsePsf1UnicodeTable(data + kPsf1HeaderSize + font->bitmaps.size(), data + size, font,
                               error);
}

// One code point of UTF-8 from [*p, end); false for malformed or overlong input.
bool DecodeUtf8(const uint8_t** p, const uint8_t* end, char32_t* code_point) {
  // The caller must make sure that at least one byte is left. The lead byte gives the number of
  // bytes that follow, and `*p` moves on only when the whole character is good.
  const uint8_t lead = **p;
  int extra = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    // A continuation byte (80h-BFh) or F8h and above cannot start a character.
    return false;
  }
  if (end - *p <= extra) return false;
  for (int i = 1; i <= extra; ++i) {
    const uint8_t next = (*p)[i];
    if ((next & 0xC0) != 0x80) return false;
    // Each further byte adds six bits: C3h A9h gives 3 << 6 | 29h = E9h.
    value = value << 6 | (next & 0x3F);
  }
  // The smallest value that needs 0, 1, 2 or 3 further bytes. C0h 80h decodes to 0, which is below
  // 80h, so it is refused as overlong.
  constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return false;
  *p += extra + 1;
  *code_point = value;
  return true;
}

bool ParsePsf2UnicodeTable(const uint8_t* p, const uint8_t* end, PsfFont* font,
                           std::string* error) {
  for (int glyph = 0; glyph < font->glyph_count; ++glyph) {
    bool in_sequence = false;
    for (;;) {
      if (p == end) return Fail(error, "truncated Unicode table");
      // The separator FFh and the sequence mark FEh never occur in UTF-8, so one byte is enough to
      // tell them from a character.
      if (*p == kPsf2Separator) {
        ++p;
        break;
      }
      if (*p == kPsf2StartSequence) {
        in_sequence = true;
        ++p;
        continue;
      }
      char32_t code_point = 0;
      // Characters inside a sequence are decoded too, though not recorded, because that is how the
      // parser finds where the next one begins.
      if (!DecodeUtf8(&p, end, &code_point)) return Fail(error, "bad UTF-8 in Unicode table");
      if (!in_sequence) AddCodePoint(font, code_point, glyph);
    }
  }
  return true;
}

bool ParsePsf2(const uint8_t* data, std::size_t size, PsfFont* font, std::string* error) {
  if (size < kPsf2HeaderSize) return Fail(error, "truncated PSF2 header");
  const uint32_t version = GetLong(data + 4);
  const uint32_t header_size = GetLong(data + 8);
  const uint32_t flags = GetLong(data + 12);
  const uint32_t glyph_count = GetLong(data + 16);
  const uint32_t glyph_size = GetLong(data + 20);
  const uint32_t height = GetLong(data + 24);
  const uint32_t width = GetLong(data + 28);
  if (version != 0) return Fail(error, "unknown PSF2 version " + std::to_string(version));
  // A longer header is accepted; the glyphs are taken from where it says it ends.
  if (header_size < kPsf2HeaderSize || header_size > size)
    return Fail(error, "bad PSF2 header size " + std::to_string(header_size));
  // These limits must come before the products below, which are computed in 32 bits.
  if (width == 0 || height == 0 || width > kMaxPsfDimension || height > kMaxPsfDimension)
    return Fail(error,
                "bad PSF2 glyph size " + std::to_string(width) + " x " + std::to_string(height));
  if (glyph_count == 0 || glyph_count > kMaxPsfGlyphs)
    return Fail(error, "bad PSF2 glyph count " + std::to_string(glyph_count));
  // Rows are padded to whole bytes: 9 pixels take 2 bytes, so a 9 x 14 glyph must have a size of
  // 28.
  const uint32_t row_bytes = (width + 7) / 8;
  if (glyph_size != row_bytes * height)
    return Fail(error, "PSF2 glyph size " + std::to_string(glyph_size) + " does not match " +
                           std::to_string(width) + " x " + std::to_string(height));
  font->width = int(width);
  font->height = int(height);
  font->row_bytes = int(row_bytes);
  font->glyph_count = int(glyph_count);
  font->has_unicode_table = (flags & kPsf2HasTable) != 0;
  if (!ParseGlyphs(data, size, header_size, font, error)) return false;
  if (!font->has_unicode_table) return true;
  return ParsePsf2UnicodeTable(data + header_size + font->bitmaps.size(), data + size, font, error);
}

}  // namespace

bool ParsePsfFont(const uint8_t* data, std::size_t size, PsfFont* font, std::string* error) {
  *font = PsfFont{};
  if (size >= 4 && std::memcmp(data, kPsf2Magic, 4) == 0) return ParsePsf2(data, size, font, error);
  if (size >= 2 && std::memcmp(data, kPsf1Magic, 2) == 0) return ParsePsf1(data, size, font, error);
  return Fail(error, "not a PSF font");
}

bool ReadPsfFont(const std::string& path, PsfFont* font, std::string* error) {
  // gzopen can fail without setting errno, so an old value must not be taken for its reason.
  errno = 0;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    return Fail(error, path + ": " + (errno != 0 ? std::strerror(errno) : "cannot open"));
  }
  std::vector<uint8_t> data;
  uint8_t chunk[16384];
  bool too_large = false;
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) {
    // Tested before the chunk is added, so `data` never grows beyond the limit, however far a
    // small gzip file expands.
    if (data.size() + std::size_t(got) > kMaxPsfFileSize) {
      too_large = true;
      break;
    }
    data.insert(data.end(), chunk, chunk + got);
  }
  int read_error = Z_OK;
  // The error has to be fetched before gzclose, which frees the state that holds it; errno is
  // saved because closing may change it.
  if (got < 0) gzerror(file, &read_error);
  const int saved_errno = errno;
  const int close_result = gzclose(file);
  if (too_large) return Fail(error, path + ": larger than any console font");
  if (got < 0) {
    if (read_error == Z_DATA_ERROR) return Fail(error, path + ": corrupt gzip data");
    if (read_error == Z_ERRNO) return Fail(error, path + ": " + std::strerror(saved_errno));
    return Fail(error, path + ": read error");
  }
  // Data that stops in the middle of a gzip stream may pass gzread without an error and is then
  // reported only on closing.
  if (close_result == Z_BUF_ERROR) return Fail(error, path + ": truncated gzip data");
  if (close_result != Z_OK) return Fail(error, path + ": read error");
  if (!ParsePsfFont(data.data(), data.size(), font, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

// Coordinates or glyph numbers outside the font count as unset pixels.
bool PsfPixel(const PsfFont& font, int glyph, int x, int y) {
  if (glyph < 0 || glyph >= font.glyph_count || x < 0 || y < 0 || x >= font.width ||
      y >= font.height)
    return false;
  const std::size_t row = (std::size_t(glyph) * font.height + y) * font.row_bytes;
  // For x = 10 this is byte 1 of the row with the mask 80h >> 2 = 20h.
  return (font.bitmaps[row + x / 8] & (0x80 >> (x % 8))) != 0;
}

}  // namespace fontbuild
