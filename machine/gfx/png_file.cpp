/*
 * Writes a picture of one byte per pixel as an 8-bit palette PNG through libpng. The overload that
 * takes a path opens the file and hands it to the one that takes a stream, which checks the size,
 * converts the palette and writes row by row. Both report failure as false.
 */
#include "machine/gfx/png_file.h"

#include <png.h>

#include <memory>

namespace pc::gfx {

bool WriteIndexedPng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& pixels, const std::vector<uint32_t>& palette) {
  // The unique_ptr closes the file on every return, after the other overload has flushed it.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  return WriteIndexedPng(file.get(), width, height, pixels, palette);
}

bool WriteIndexedPng(std::FILE* file, int width, int height, const std::vector<uint8_t>& pixels,
                     const std::vector<uint32_t>& palette) {
  if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * std::size_t(height)) {
    return false;
  }
  // Everything with a destructor comes before setjmp, which libpng's errors jump back to.
  std::vector<png_color> colours;
  for (uint32_t rgb : palette) {
    // 0xAA5500 splits into red 170, green 85 and blue 0.
    colours.push_back({png_byte(rgb >> 16), png_byte(rgb >> 8), png_byte(rgb)});
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // A libpng error in any later call lands here again with setjmp non-zero, so this one branch
  // frees both structures.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), int(colours.size()));
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, pixels.data() + std::size_t(y) * width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can first show here. The stream
  // stays open for its owner.
  return std::fflush(file) == 0 && !std::ferror(file);
}

}  // namespace pc::gfx
