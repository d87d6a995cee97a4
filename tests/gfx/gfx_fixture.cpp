/*
 * Runs a headless machine and turns test calls into register loads and interrupt 66h, whose AX
 * comes back as the answer. Data passed by address is first poked into a fixed slot of PC memory,
 * then named by segment and offset. Text and Width share one string slot, so each overwrites the
 * other's string. The free functions build font files, write bytes to disk and compare pages.
 */
#include "tests/gfx/gfx_fixture.h"

#include <cstdio>
#include <filesystem>

namespace gfx_test {

dos::FarPtr Far(uint32_t linear) {
  return pc::FarFromLinear(linear);
}

Pc::Pc(int displayType, Numbering numbering, const std::string& printDir,
       const std::string& logFile) {
  pc::Settings s;
  s.displayType = displayType;
  s.printDir = printDir;
  s.logFile = logFile;
  m = std::make_unique<pc::Machine>(s, pc::ProgramInfo{"gfx", numbering},
                                    std::vector<std::string>{});
  Call(0);  // EnterGraphics
}

// Each int is cut to 16 bits, so a coordinate of -8 travels as 0xFFF8.
uint16_t Pc::Call(uint16_t ax, int bx, int cx, int dx, int si, int di, int es, int ds) {
  dos::Registers r;
  r.ax = ax;
  r.bx = uint16_t(bx);
  r.cx = uint16_t(cx);
  r.dx = uint16_t(dx);
  r.si = uint16_t(si);
  r.di = uint16_t(di);
  r.es = uint16_t(es);
  r.ds = uint16_t(ds);
  m->Interrupt(0x66, r);
  return r.ax;
}

void Pc::Pattern(const std::vector<uint8_t>& rows) {
  Poke(kPatternAt, rows);
  Call(kSetFillPattern, 0, 0, 0, 0, Far(kPatternAt).offset, Far(kPatternAt).segment);
}

void Pc::Text(int x, int y, int colour, const std::string& s) {
  PokeString(kStringAt, s);
  Call(kDrawText, x, y, 2, colour, Far(kStringAt).offset, Far(kStringAt).segment);
}

int Pc::Width(const std::string& s) {
  PokeString(kStringAt, s);
  // The cast restores the sign: an AX of 0xFFFF answers -1, not 65535.
  return int16_t(Call(kTextWidth, 2, 0, 0, 0, Far(kStringAt).offset, Far(kStringAt).segment));
}

uint16_t Pc::LoadFont(const std::string& hostPath) {
  PokeString(kNameAt, hostPath);
  return Call(kLoadFont, 0, 0, 0, Far(kNameAt).offset, Far(kFontAt).offset, Far(kFontAt).segment,
              Far(kNameAt).segment);
}

void Pc::GetImage(int x1, int y1, int x2, int y2) {
  Call(kGetImage, x1, y1, x2, y2, Far(kImageAt).offset, Far(kImageAt).segment);
}

void Pc::Poke(uint32_t linear, const std::vector<uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) m->memory.SetByte(linear + uint32_t(i), bytes[i]);
}

void Pc::PokeString(uint32_t linear, const std::string& s) {
  std::vector<uint8_t> bytes(s.begin(), s.end());
  bytes.push_back(0);
  Poke(linear, bytes);
}

std::vector<uint8_t> Pc::Peek(uint32_t linear, std::size_t n) {
  std::vector<uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = m->memory.Byte(linear + uint32_t(i));
  return out;
}

void Pc::Noise(uint32_t seed) {
  // The added constant keeps seed 0 from starting at zero, a state the shifts below could never
  // leave.
  uint32_t x = seed * 2654435761u + 12345;
  for (uint8_t& p : Drawn()) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    p = uint8_t(x % uint32_t(colours()));
  }
}

std::vector<uint8_t> MakeFontFile(int width, int height, bool (*pixel)(int c, int x, int y)) {
  // 512 bytes of offsets plus 256 records of 112 bytes make 29184.
  std::vector<uint8_t> file(29184, 0);
  const int rowBytes = (width - 1) / 8 + 1;
  for (int c = 0; c < 256; ++c) {
    // Offsets are low byte first and count from byte 512: glyph 3 gives 336, stored as 0x50, 0x01.
    file[std::size_t(2 * c)] = uint8_t(112 * c);
    file[std::size_t(2 * c + 1)] = uint8_t((112 * c) >> 8);
    uint8_t* record = file.data() + 512 + 112 * c;
    record[0] = uint8_t(width - 1);
    record[2] = uint8_t(height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The leftmost pixel is the top bit: x = 9 sets 0x40 in the row's second byte. Rows must
        // fit the 108 bytes after the record's four-byte header, or they run into the next glyph.
        if (pixel(c, x, y)) record[4 + rowBytes * y + x / 8] |= uint8_t(0x80 >> (x % 8));
      }
    }
  }
  return file;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing comes first so that the file is closed even after a short write; a failed flush also
  // answers false.
  return std::fclose(f) == 0 && ok;
}

std::vector<std::size_t> Changed(const std::vector<uint8_t>& before,
                                 const std::vector<uint8_t>& after) {
  std::vector<std::size_t> out;
  // Stops at the shorter vector, so a difference in length goes unreported.
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i] != after[i]) out.push_back(i);
  }
  return out;
}

}  // namespace gfx_test
