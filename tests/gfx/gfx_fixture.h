// A headless machine with the graphics service in graphics mode, and the service's operations
// as plain calls through interrupt 66h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/kernel_functions.h"
#include "machine/machine.h"
#include "tests/support/test_root.h"

namespace gfx_test {

using pc::gfx::Numbering;

// Where the tests keep images, fonts, patterns and strings in PC memory.
constexpr uint32_t kImageAt = 0x20000;   // room for the largest image (under 180 KiB)
constexpr uint32_t kFontAt = 0x70000;    // 5000-byte font buffer
constexpr uint32_t kStringAt = 0x72000;  // zero-terminated strings
constexpr uint32_t kNameAt = 0x73000;    // file names
constexpr uint32_t kPatternAt = 0x74000;

// The kernel's function codes: the main numbering by name, the utilities' as util::k...
using namespace kernel_functions::main_numbering;
namespace util = kernel_functions::utility_numbering;

dos::FarPtr Far(uint32_t linear);

class Pc {
 public:
  explicit Pc(int displayType, Numbering numbering = Numbering::Main,
              const std::string& printDir = ".", const std::string& logFile = "");

  // One call: registers in the order AX BX CX DX SI DI ES DS; answers AX.
  uint16_t Call(uint16_t ax, int bx = 0, int cx = 0, int dx = 0, int si = 0, int di = 0, int es = 0,
                int ds = 0);

  // Operations of the main numbering.
  void Mode(int mode) { Call(kSetWriteMode, mode); }
  void Clip(int x1, int y1, int x2, int y2) { Call(kSetClip, x1, y1, x2, y2); }
  void Fill(int x1, int y1, int x2, int y2, int c) { Call(kFillRect, x1, y1, x2, y2, c); }
  void Pattern(const std::vector<uint8_t>& rows);
  void Text(int x, int y, int colour, const std::string& s);
  int Width(const std::string& s);
  uint16_t LoadFont(const std::string& hostPath);
  void SelectFont() { Call(kSelectFont, 0, 0, 0, 0, Far(kFontAt).offset, Far(kFontAt).segment); }
  // GetImage into kImageAt; answers the image's bytes as the service wrote them.
  void GetImage(int x1, int y1, int x2, int y2);
  void PutImage(int x, int y) {
    Call(kPutImage, x, y, 0, 0, Far(kImageAt).offset, Far(kImageAt).segment);
  }

  std::vector<uint8_t>& Page(int page) { return m->gfx->state().pages[std::size_t(page)]; }
  std::vector<uint8_t>& Drawn() { return Page(m->gfx->state().drawnPage); }
  uint8_t At(int x, int y) { return Drawn()[std::size_t(y) * width() + std::size_t(x)]; }
  int width() const { return m->gfx->display().width; }
  int height() const { return m->gfx->display().height; }
  int colours() const { return m->gfx->display().colours; }

  void Poke(uint32_t linear, const std::vector<uint8_t>& bytes);
  void PokeString(uint32_t linear, const std::string& s);
  std::vector<uint8_t> Peek(uint32_t linear, std::size_t n);
  // Fills the drawing page with a fixed pseudo-random picture.
  void Noise(uint32_t seed = 1);

  std::unique_ptr<pc::Machine> m;
};

// A font file of 256 glyphs of one size; glyph c has its pixels set where `pixel` says.
std::vector<uint8_t> MakeFontFile(int width, int height, bool (*pixel)(int c, int x, int y));
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Pixels of `after` that differ from `before`, as indices.
std::vector<std::size_t> Changed(const std::vector<uint8_t>& before,
                                 const std::vector<uint8_t>& after);

}  // namespace gfx_test
