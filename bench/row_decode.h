// libpng's own row decode of a PNG file, the reference for large screen files: read in order
// with the transformations the screen-file reader asks for (every pixel as 8-bit RGBA), into
// one row buffer, nothing kept.
#pragma once

#include <png.h>

#include <cstdio>
#include <vector>

// Decodes every row of `file`; answers a sum of some of their bytes, so that nothing of the
// work can be left out, or -1 when libpng refuses the file.
inline long DecodeRows(std::FILE* file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return -1;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  row.resize(png_get_rowbytes(png, info));
  const png_uint_32 height = png_get_image_height(png, info);
  long sum = 0;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, row.data(), nullptr);
      sum += row[y % row.size()];
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return sum;
}
