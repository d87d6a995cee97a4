// The reference for a large screen file (bench/screen_file.sh): libpng's own row decode of the
// file alone (bench/row_decode.h) as a program of its own.
//
//   screen_file_reference FILE                  decodes FILE's rows
//   screen_file_reference --write KIND FILE     writes the benchmark's 4096 x 4096 picture:
//                                               KIND rgb, palette or interlaced (rgb, Adam7);
//                                               or pixel, the same as rgb but 1 x 1
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/row_decode.h"

namespace {

int Decode(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return 1;
  const long sum = DecodeRows(file);
  std::fclose(file);
  if (sum < 0) return 1;
  std::printf("%ld\n", sum);
  return 0;
}

// A photograph's kind of picture: smooth shading with a little noise, so that it compresses
// about as well as one.
int Write(const std::string& kind, const char* path) {
  const bool palette = kind == "palette";
  const bool interlaced = kind == "interlaced";
  if (!palette && !interlaced && kind != "rgb" && kind != "pixel") return 2;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return 1;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row;
  std::vector<png_color> colours(256);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return 1;
  }
  const int side = kind == "pixel" ? 1 : 4096;
  row.resize(std::size_t(side) * (palette ? 1 : 3));
  png_init_io(png, file);
  png_set_IHDR(png, info, side, side, 8, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  for (int c = 0; c < 256; ++c) {
    colours[std::size_t(c)] = {png_byte(c), png_byte(255 - c), png_byte(c * 7)};
  }
  if (palette) png_set_PLTE(png, info, colours.data(), 256);
  png_write_info(png, info);
  uint32_t noise = 12345;
  for (int pass = 0, passes = png_set_interlace_handling(png); pass < passes; ++pass) {
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        const int n = int(noise & 7);
        if (palette) {
          row[std::size_t(x)] = png_byte((x / 64 + y / 64) * 5 + n);
        } else {
          png_byte* p = &row[std::size_t(x) * 3];
          p[0] = png_byte(x / 16 + n);
          p[1] = png_byte(y / 16 + n);
          p[2] = png_byte((x + y) / 32 + n);
        }
      }
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return Decode(argv[1]);
  if (argc == 4 && std::strcmp(argv[1], "--write") == 0) return Write(argv[2], argv[3]);
  std::fprintf(stderr, "usage: screen_file_reference FILE | --write rgb|palette|interlaced FILE\n");
  return 2;
}
