#include "machine/gfx/images.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "formats/words.h"

namespace pc::gfx {

namespace {

// kSpread[b]: the eight bits of b as eight bytes of 0 or 1, the most significant bit in the
// lowest byte (the leftmost pixel first in memory).
constexpr std::array<uint64_t, 256> MakeSpread() {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    for (int k = 0; k < 8; ++k) {
      if (b & (0x80 >> k)) t[std::size_t(b)] |= uint64_t(1) << (8 * k);
    }
  }
  return t;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

// Bit `plane` of eight pixels (leftmost in the lowest byte) as one image byte, leftmost pixel
// in the most significant bit. The multiplication gathers bit 8k into bit 63 - k.
uint8_t Gather(uint64_t pixels, int plane) {
  const uint64_t bits = (pixels >> plane) & 0x0101010101010101ull;
  return uint8_t((bits * 0x8040201008040201ull) >> 56);
}

struct Header {
  uint32_t width = 0;
  uint32_t rows = 0;
  const uint8_t* data = nullptr;  // the rows
};

// Reads the header and checks that the whole image lies in memory.
bool ReadImage(Memory& memory, dos::FarPtr src, int planes, Header& h) {
  const uint8_t* head = memory.At(src, kImageHeaderBytes);
  if (head == nullptr) return false;
  h.width = uint32_t(GetWord(head)) + 1;
  h.rows = GetWord(head + 2);
  const uint64_t bytes = ImageBytes(h.width, h.rows, planes);
  if (bytes > kMemorySize) return false;
  const uint8_t* all = memory.At(src, std::size_t(bytes));
  if (all == nullptr) return false;
  h.data = all + kImageHeaderBytes;
  return true;
}

// Combines `colours` (one per image pixel of a row whose first pixel lands at screen x0) with
// screen row y, within the clip window: eight pixels at a time, dst = (dst & and) ^ src.
void ComposeRow(const Canvas& c, int x0, int y, const uint8_t* colours, uint32_t width, int mode) {
  if (y < c.clip.top || y > c.clip.bottom) return;
  const int64_t first = std::max<int64_t>(x0, c.clip.left);
  const int64_t last = std::min<int64_t>(int64_t(x0) + width - 1, c.clip.right);
  if (first > last) return;
  const int n = int(last - first + 1);
  const uint8_t* src = colours + (first - x0);
  uint8_t* dst = c.Row(y) + first;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t s, d;
    std::memcpy(&s, src + i, 8);
    std::memcpy(&d, dst + i, 8);
    d = Combined64(d, AndFor64(mode, s), s);
    std::memcpy(dst + i, &d, 8);
  }
  for (; i < n; ++i) dst[i] = Combined(dst[i], AndFor(mode, src[i]), src[i]);
}

}  // namespace

bool GetImage(const uint8_t* page, int pageWidth, int pageHeight, const Rect& area, int planes,
              Memory& memory, dos::FarPtr dst) {
  const uint32_t width = uint32_t(area.right - area.left + 1);
  const uint32_t rows = uint32_t(area.bottom - area.top + 1);
  if (width == 0 || width > 0x10000 || rows > 0xFFFF) return false;
  const uint64_t bytes = ImageBytes(width, rows, planes);
  if (bytes > kMemorySize) return false;
  uint8_t* out = memory.At(dst, std::size_t(bytes));
  if (out == nullptr) return false;
  const uint32_t rowBytes = ImageRowBytes(width);
  PutWord(out, uint16_t(width - 1));
  PutWord(out + 2, uint16_t(rows));
  out += kImageHeaderBytes;

  // One screen row at a time: the pixels (0 off the page, and in the padding of the last byte)
  // then each plane packed from them.
  std::vector<uint8_t> pixels(std::size_t(rowBytes) * 8, 0);
  const int64_t firstX = std::max<int64_t>(area.left, 0);
  const int64_t lastX = std::min<int64_t>(area.right, pageWidth - 1);
  for (int y = area.top; y <= area.bottom; ++y) {
    std::fill(pixels.begin(), pixels.end(), 0);
    if (y >= 0 && y < pageHeight && firstX <= lastX) {
      std::memcpy(pixels.data() + (firstX - area.left),
                  page + std::size_t(y) * std::size_t(pageWidth) + firstX,
                  std::size_t(lastX - firstX + 1));
    }
    for (int plane = 0; plane < planes; ++plane) {
      for (uint32_t b = 0; b < rowBytes; ++b) {
        uint64_t eight;
        std::memcpy(&eight, pixels.data() + std::size_t(b) * 8, 8);
        *out++ = Gather(eight, plane);
      }
    }
  }
  return true;
}

bool PutImage(const Canvas& canvas, int x, int y, int planes, int mode, Memory& memory,
              dos::FarPtr src) {
  Header h;
  if (!ReadImage(memory, src, planes, h)) return false;
  const uint32_t rowBytes = ImageRowBytes(h.width);
  std::vector<uint8_t> colours(std::size_t(rowBytes) * 8);
  const uint8_t* in = h.data;
  for (uint32_t row = 0; row < h.rows; ++row, in += std::size_t(rowBytes) * planes) {
    const int64_t screenY = int64_t(y) + row;
    if (screenY < canvas.clip.top) continue;
    if (screenY > canvas.clip.bottom) break;
    for (uint32_t b = 0; b < rowBytes; ++b) {
      uint64_t eight = 0;
      for (int plane = 0; plane < planes; ++plane) {
        eight |= kSpread[in[std::size_t(plane) * rowBytes + b]] << plane;
      }
      std::memcpy(colours.data() + std::size_t(b) * 8, &eight, 8);
    }
    ComposeRow(canvas, x, int(screenY), colours.data(), h.width, mode);
  }
  return true;
}

bool DrawBitmap(const Canvas& canvas, int x, int y, uint8_t foreground, uint8_t background,
                int mode, Memory& memory, dos::FarPtr src) {
  Header h;
  if (!ReadImage(memory, src, 1, h)) return false;
  const uint32_t rowBytes = ImageRowBytes(h.width);
  std::vector<uint8_t> colours(std::size_t(rowBytes) * 8);
  const uint64_t bg = background * 0x0101010101010101ull;
  const uint64_t diff = uint8_t(foreground ^ background);
  const uint8_t* in = h.data;
  for (uint32_t row = 0; row < h.rows; ++row, in += rowBytes) {
    const int64_t screenY = int64_t(y) + row;
    if (screenY < canvas.clip.top) continue;
    if (screenY > canvas.clip.bottom) break;
    for (uint32_t b = 0; b < rowBytes; ++b) {
      const uint64_t eight = bg ^ (kSpread[in[b]] * diff);  // bytes 0/1 times a colour: no carry
      std::memcpy(colours.data() + std::size_t(b) * 8, &eight, 8);
    }
    ComposeRow(canvas, x, int(screenY), colours.data(), h.width, mode);
  }
  return true;
}

}  // namespace pc::gfx
