// Small console fonts made in memory for the fontbuild tests.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_root.h"

namespace fixtures {

// Glyph g of a fixture font: row y holds the byte (g * 7 + y * 3 + 1) & 0xFF, so every glyph
// differs from its neighbours and no row of glyphs 0..255 is all clear by accident.
inline uint8_t RowByte(int glyph, int y) {
  return uint8_t(glyph * 7 + y * 3 + 1);
}

// Code points of one glyph in the Unicode table; a sequence is written after its start marker.
struct TableEntry {
  std::vector<char32_t> code_points;
  std::vector<std::vector<char32_t>> sequences;
};

inline void PutWord(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(uint8_t(v));
  out->push_back(uint8_t(v >> 8));
}

inline void PutLong(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

inline void PutUtf8(std::vector<uint8_t>* out, char32_t c) {
  if (c < 0x80) {
    out->push_back(uint8_t(c));
  } else if (c < 0x800) {
    out->push_back(uint8_t(0xC0 | c >> 6));
    out->push_back(uint8_t(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(uint8_t(0xE0 | c >> 12));
    out->push_back(uint8_t(0x80 | (c >> 6 & 0x3F)));
    out->push_back(uint8_t(0x80 | (c & 0x3F)));
  } else {
    out->push_back(uint8_t(0xF0 | c >> 18));
    out->push_back(uint8_t(0x80 | (c >> 12 & 0x3F)));
    out->push_back(uint8_t(0x80 | (c >> 6 & 0x3F)));
    out->push_back(uint8_t(0x80 | (c & 0x3F)));
  }
}

// A PSF1 font of 256 (or 512) glyphs, 8 wide; with a table when `table` is not empty (entries
// beyond its end list nothing).
inline std::vector<uint8_t> Psf1(int height, bool glyphs512, const std::vector<TableEntry>& table) {
  const int count = glyphs512 ? 512 : 256;
  std::vector<uint8_t> out = {0x36, 0x04, uint8_t((glyphs512 ? 1 : 0) | (table.empty() ? 0 : 2)),
                              uint8_t(height)};
  for (int g = 0; g < count; ++g)
    for (int y = 0; y < height; ++y) out.push_back(RowByte(g, y));
  if (table.empty()) return out;
  for (int g = 0; g < count; ++g) {
    if (g < int(table.size())) {
      for (char32_t c : table[g].code_points) PutWord(&out, uint16_t(c));
      for (const auto& sequence : table[g].sequences) {
        PutWord(&out, 0xFFFE);
        for (char32_t c : sequence) PutWord(&out, uint16_t(c));
      }
    }
    PutWord(&out, 0xFFFF);
  }
  return out;
}

// A PSF2 font of `count` glyphs of width x height; glyph g's row y repeats RowByte(g, y) in
// each of its bytes, with the bits beyond the width clear.
inline std::vector<uint8_t> Psf2(int width, int height, int count,
                                 const std::vector<TableEntry>& table) {
  const int row_bytes = (width + 7) / 8;
  std::vector<uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
  PutLong(&out, 0);
  PutLong(&out, 32);
  PutLong(&out, table.empty() ? 0 : 1);
  PutLong(&out, uint32_t(count));
  PutLong(&out, uint32_t(row_bytes * height));
  PutLong(&out, uint32_t(height));
  PutLong(&out, uint32_t(width));
  for (int g = 0; g < count; ++g) {
    for (int y = 0; y < height; ++y) {
      for (int b = 0; b < row_bytes; ++b) {
        const int bits_here = width - 8 * b >= 8 ? 8 : width - 8 * b;
        const uint8_t mask = uint8_t(0xFF00 >> bits_here);
        out.push_back(RowByte(g, y) & mask);
      }
    }
  }
  if (table.empty()) return out;
  for (int g = 0; g < count; ++g) {
    if (g < int(table.size())) {
      for (char32_t c : table[g].code_points) PutUtf8(&out, c);
      for (const auto& sequence : table[g].sequences) {
        out.push_back(0xFE);
        for (char32_t c : sequence) PutUtf8(&out, c);
      }
    }
    out.push_back(0xFF);
  }
  return out;
}

// A folder of its own for each test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    path_ = support::FreshDir(std::string(info->test_suite_name()) + "_" + info->name());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void WritePlain(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  ASSERT_EQ(std::fclose(f), 0);
}

inline void WriteGzip(const std::string& path, const std::vector<uint8_t>& bytes) {
  gzFile f = gzopen(path.c_str(), "wb9");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(gzwrite(f, bytes.data(), unsigned(bytes.size())), int(bytes.size()));
  ASSERT_EQ(gzclose(f), Z_OK);
}

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
      bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
  }
  return bytes;
}

}  // namespace fixtures
