#include "machine/gfx/screen_file.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "machine/host/host_files.h"

namespace pc::gfx {

namespace {

// A bad file is answered by LoadScreen's result; libpng's own messages would only clutter the
// program's terminal.
void QuietError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void QuietWarning(png_structp, png_const_charp) {}

// Where the first chunk's type stands: after the 8-byte signature and the chunk's length.
constexpr std::size_t kHeaderTypeAt = 12;

// The decoder's state between libpng's calls back.
struct Decoding {
  std::vector<uint8_t>& rgba;
  int width = 0;
  int height = 0;
  int lastPass = 0;   // the pass whose last row completes the picture
  bool done = false;  // every row is in: nothing more is fed to libpng
};

void HaveInfo(png_structp png, png_infop info) {
  auto& d = *static_cast<Decoding*>(png_get_progressive_ptr(png));
  png_set_expand(png);  // palette to RGB, small grey depths to 8 bits, transparency to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Interlaced pictures come row by row once per pass, every row in every pass.
  d.lastPass = png_set_interlace_handling(png) - 1;
  png_read_update_info(png, info);
  d.width = int(png_get_image_width(png, info));
  d.height = int(png_get_image_height(png, info));
  if (png_get_rowbytes(png, info) != std::size_t(d.width) * 4) png_error(png, "unexpected layout");
  d.rgba.assign(std::size_t(d.width) * std::size_t(d.height) * 4, 0);
}

void HaveRow(png_structp png, png_bytep row, png_uint_32 number, int pass) {
  auto& d = *static_cast<Decoding*>(png_get_progressive_ptr(png));
  if (number >= png_uint_32(d.height)) return;
  png_progressive_combine_row(png, d.rgba.data() + std::size_t(number) * d.width * 4, row);
  d.done = pass == d.lastPass && number + 1 == png_uint_32(d.height);
}

// Decodes the whole picture into 8-bit RGBA before anything is drawn, so a file that breaks
// off half way leaves the page as it was. The file is fed to libpng piece by piece and no more
// once the last row is in: compressed data that goes on past the picture's rows (it may stand
// for gigabytes of zeros) is never read, let alone inflated.
bool DecodePng(std::FILE* file, std::vector<uint8_t>& rgba, int& width, int& height,
               std::string& error) {
  Decoding d{rgba};
  std::vector<png_byte> piece(64 * 1024);
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "not a readable PNG picture";
    return false;
  }
  png_set_user_limits(png, kMaxScreenFileSide, kMaxScreenFileSide);
  // Only the chunks of the picture itself are read; the others are skipped unread, so a damaged
  // length in a text chunk cannot make libpng allocate (and the read fill) gigabytes.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_progressive_read_fn(png, &d, HaveInfo, HaveRow, nullptr);
  for (bool first = true; !d.done; first = false) {
    const std::size_t got = std::fread(piece.data(), 1, piece.size(), file);
    if (got == 0) break;
    // The header must be the first chunk. Chunks that are skipped unread are not checked for
    // their place, so without this a file could start with any chunk and be taken.
    if (first && (got < kHeaderTypeAt + 4 || std::memcmp(piece.data() + kHeaderTypeAt, "IHDR", 4)))
      break;
    png_process_data(png, info, piece.data(), got);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!d.done) {
    error = "not a readable PNG picture";
    return false;
  }
  width = d.width;
  height = d.height;
  return true;
}

}  // namespace

uint8_t NearestColour(const DisplayInfo& d, uint8_t r, uint8_t g, uint8_t b) {
  if (d.colours == 2) return (299 * r + 587 * g + 114 * b) >= 128 * 1000 ? 1 : 0;
  int best = 0;
  long bestDistance = -1;
  for (int c = 0; c < d.colours; ++c) {
    const uint32_t rgb = PaletteRgb(d, uint8_t(c));
    const long dr = long(rgb >> 16 & 0xFF) - r;
    const long dg = long(rgb >> 8 & 0xFF) - g;
    const long db = long(rgb & 0xFF) - b;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = c;
      bestDistance = distance;
    }
  }
  return uint8_t(best);
}

bool LoadScreenFile(const std::string& hostPath, const DisplayInfo& d, const Canvas& canvas,
                    std::string& error) {
  const HostFile file = OpenRegularFile(hostPath);
  if (!file) {
    error = "cannot open the file, or it is no file";
    return false;
  }
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (!DecodePng(file.get(), rgba, width, height, error)) return false;
  const int lastX = std::min(width - 1, canvas.clip.right);
  const int lastY = std::min(height - 1, canvas.clip.bottom);
  for (int y = std::max(0, canvas.clip.top); y <= lastY; ++y) {
    const uint8_t* in = rgba.data() + std::size_t(y) * width * 4;
    uint8_t* out = canvas.Row(y);
    for (int x = std::max(0, canvas.clip.left); x <= lastX; ++x) {
      const uint8_t* p = in + std::size_t(x) * 4;
      // Transparent parts show black, as on a page cleared before loading.
      const unsigned a = p[3];
      out[x] = NearestColour(d, uint8_t(p[0] * a / 255), uint8_t(p[1] * a / 255),
                             uint8_t(p[2] * a / 255));
    }
  }
  return true;
}

}  // namespace pc::gfx
