#include "machine/gfx/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "machine/gfx/png_file.h"

namespace pc::gfx {

namespace {

constexpr int kMaxScale = 4;
constexpr int kMaxPages = 9999;

}  // namespace

PrintScale PrintScaleFor(const DisplayInfo& d) {
  const double wanted = 4.0 / 3.0;
  PrintScale best;
  double bestMiss = 1e9;
  for (int sy = 1; sy <= kMaxScale; ++sy) {
    for (int sx = 1; sx <= kMaxScale; ++sx) {
      const double shape = double(d.width * sx) / double(d.height * sy);
      const double miss = std::fabs(std::log(shape / wanted));
      if (miss < bestMiss - 1e-9) {  // the smallest factors win a tie
        best = {sx, sy};
        bestMiss = miss;
      }
    }
  }
  return best;
}

std::string PrintPage(const std::string& folder, const DisplayInfo& d,
                      const std::vector<uint8_t>& page, std::string& error) {
  const PrintScale s = PrintScaleFor(d);
  const int width = d.width * s.x;
  const int height = d.height * s.y;
  std::vector<uint8_t> pixels(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = page.data() + std::size_t(y / s.y) * d.width;
    uint8_t* out = pixels.data() + std::size_t(y) * width;
    for (int x = 0; x < width; ++x) out[x] = in[x / s.x];
  }
  std::vector<uint32_t> palette;
  for (int c = 0; c < d.colours; ++c) palette.push_back(PaletteRgb(d, uint8_t(c)));

  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  for (int n = 1; n <= kMaxPages; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "PAGE%04d.PNG", n);
    const std::string path = prefix + name;
    // O_EXCL: an existing file, even one made a moment ago by someone else, is never replaced.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = path + ": " + std::strerror(errno);
      return {};
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
      error = path + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(path.c_str());
      return {};
    }
    const bool written = WriteIndexedPng(file, width, height, pixels, palette);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
      error = path + ": write error";
      ::unlink(path.c_str());  // our own half-written file, never an earlier page
      return {};
    }
    return path;
  }
  error = prefix + "PAGE" + std::to_string(kMaxPages) + ".PNG: every page number is taken";
  return {};
}

}  // namespace pc::gfx
