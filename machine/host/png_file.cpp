/*
 * Turns one-byte pixels and a palette into a PNG in memory, and saves it only once it is complete.
 * libpng hands its output piece by piece to AppendBytes, which grows the vector EncodeIndexedPng
 * returns; an empty vector means failure, and WriteIndexedPng then leaves the file alone.
 */
#include "machine/host/png_file.h"

#include <png.h>

#include "machine/host/host_files.h"

namespace pc::gfx {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> EncodeIndexedPng(int width, int height, const std::vector<uint8_t>& pixels,
                                      const std::vector<uint32_t>& palette) {
  std::vector<uint8_t> out;
  // The signs are tested first, because a negative size would become huge as std::size_t.
  if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * std::size_t(height)) {
    return out;
  }
  // Everything with a destructor comes before setjmp, which libpng's errors jump back to.
  std::vector<png_color> colours;
  colours.reserve(palette.size());
  for (uint32_t rgb : palette) {
    // 0x123456 gives red 0x12, green 0x34 and blue 0x56; the top byte is dropped.
    colours.push_back({png_byte(rgb >> 16), png_byte(rgb >> 8), png_byte(rgb)});
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return out;
  png_infop info = png_create_info_struct(png);
  // An error in a libpng call below comes back here with a nonzero value, and the bytes gathered
  // so far are dropped.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), int(colours.size()));
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Rows lie exactly `width` bytes apart, without padding.
    png_write_row(png, pixels.data() + std::size_t(y) * width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool WriteIndexedPng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& pixels, const std::vector<uint32_t>& palette,
                     SaveSync sync) {
  const std::vector<uint8_t> png = EncodeIndexedPng(width, height, pixels, palette);
  return !png.empty() && SaveFile(path, png, sync) == 0;
}

}  // namespace pc::gfx
