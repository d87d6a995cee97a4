// The reference for a headless start (bench/startup.sh): the least a program can do to write the
// snapshot a start-up script takes, with libpng and the C library alone. It reads the picture's
// colour numbers and palette from a file made beforehand and writes the same indexed PNG, with
// the same settings as the machine's snapshots.
//
//   png_write_reference raw PICTURE.PNG PICTURE.RAW   turn a snapshot into the raw form (not timed)
//   png_write_reference PICTURE.RAW OUT.PNG           the timed run
//
// The raw form: "WIDTH HEIGHT COLOURS\n", then three bytes (red, green, blue) a colour, then one
// byte a pixel, rows top first.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "png_write_reference: %s\n", what);
  return 1;
}

// Snapshot (an indexed PNG of 8 bits a pixel) to raw form.
int ToRaw(const char* pngPath, const char* rawPath) {
  std::FILE* in = std::fopen(pngPath, "rb");
  if (in == nullptr) return Fail("cannot read the picture");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) return Fail("cannot decode the picture");
  png_init_io(png, in);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_colorp palette = nullptr;
  int colours = 0;
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_bit_depth(png, info) != 8 || !png_get_PLTE(png, info, &palette, &colours)) {
    return Fail("not an indexed picture of 8 bits a pixel");
  }
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  png_bytepp rows = png_get_rows(png, info);
  std::FILE* out = std::fopen(rawPath, "wb");
  if (out == nullptr) return Fail("cannot write the raw form");
  std::fprintf(out, "%u %u %d\n", unsigned(width), unsigned(height), colours);
  std::fwrite(palette, 3, std::size_t(colours), out);
  for (png_uint_32 y = 0; y < height; ++y) std::fwrite(rows[y], 1, width, out);
  std::fclose(out);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(in);
  return 0;
}

int Write(const char* rawPath, const char* pngPath) {
  std::FILE* in = std::fopen(rawPath, "rb");
  unsigned width = 0, height = 0, colours = 0;
  if (in == nullptr || std::fscanf(in, "%u %u %u", &width, &height, &colours) != 3 ||
      std::fgetc(in) != '\n' || colours == 0 || colours > 256) {
    return Fail("cannot read the raw form");
  }
  png_color palette[256];
  auto* pixels = static_cast<png_bytep>(std::malloc(std::size_t(width) * height));
  if (pixels == nullptr || std::fread(palette, 3, colours, in) != colours ||
      std::fread(pixels, 1, std::size_t(width) * height, in) != std::size_t(width) * height) {
    return Fail("the raw form is short");
  }
  std::fclose(in);
  std::FILE* out = std::fopen(pngPath, "wb");
  if (out == nullptr) return Fail("cannot write the picture");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) return Fail("libpng failed");
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, int(colours));
  png_write_info(png, info);
  for (unsigned y = 0; y < height; ++y) png_write_row(png, pixels + std::size_t(y) * width);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0 ? 0 : Fail("cannot write the picture");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "raw") == 0) return ToRaw(argv[2], argv[3]);
  if (argc == 3) return Write(argv[1], argv[2]);
  std::fprintf(stderr,
               "usage: png_write_reference raw PICTURE.PNG PICTURE.RAW | PICTURE.RAW OUT.PNG\n");
  return 2;
}
