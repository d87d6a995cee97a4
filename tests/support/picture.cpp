/*
 * Loads an indexed PNG into one byte a pixel plus a palette, using libpng. ReadPicture owns the
 * file handle and the Picture, and ReadIndexed fills them in between, so an error jump out of
 * libpng skips no cleanup.
 */
#include "tests/support/picture.h"

#include <png.h>

#include <cstdio>

namespace support {

namespace {

// libpng jumps back to setjmp on errors, so the file is opened and closed by the caller and
// nothing here has a destructor.
bool ReadIndexed(std::FILE* f, Picture& pic) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error in any later libpng call returns here with a value other than 0.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  if (indexed) {
    pic.width = int(png_get_image_width(png, info));
    pic.height = int(png_get_image_height(png, info));
    pic.depth = png_get_bit_depth(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; ++i) {
      pic.palette.push_back(uint32_t(colours[i].red) << 16 | uint32_t(colours[i].green) << 8 |
                            colours[i].blue);
    }
    // Spreads pixels of 1, 2 or 4 bits over whole bytes. This and the interlace request must come
    // before png_read_update_info, which puts them into effect.
    png_set_packing(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    pic.pixels.resize(std::size_t(pic.width) * std::size_t(pic.height));
    // An interlaced picture needs several passes over the same rows, each filling in more pixels;
    // others need one.
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = 0; y < pic.height; ++y) {
        png_read_row(png, pic.pixels.data() + std::size_t(y) * std::size_t(pic.width), nullptr);
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return indexed;
}

}  // namespace

Picture ReadPicture(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return Picture{};
  Picture pic;
  const bool ok = ReadIndexed(f, pic);
  std::fclose(f);
  // A picture filled in part before an error is dropped here.
  return ok ? pic : Picture{};
}

}  // namespace support
