/*
 * Turns a page of colour indices into a PNG in memory, then saves it under a numbered name.
 * PrintPage sizes the picture with PageSizeFor and copies into each output row the display row
 * DisplayRowOf picks. Encoding comes before saving, so a picture that fails to encode uses up no
 * number.
 */
#include "machine/gfx/printer.h"

#include "machine/host/host_files.h"
#include "machine/host/png_file.h"

namespace pc::gfx {

namespace {

constexpr int kMinRowRepeat = 3;
constexpr int kMaxPages = 9999;

}  // namespace

PageSize PageSizeFor(const DisplayInfo& d) {
  PageSize page;
  // A width that is a multiple of 4 gives a whole number of rows for 4:3.
  for (page.columnRepeat = 1;; ++page.columnRepeat) {
    page.width = d.width * page.columnRepeat;
    page.height = page.width * 3 / 4;
    // For 720 x 348, one repeat gives 540 rows, short of the 1044 needed; two give 1080.
    if (page.width % 4 == 0 && page.height >= d.height * kMinRowRepeat) break;
  }
  return page;
}

int DisplayRowOf(const DisplayInfo& d, const PageSize& page, int y) {
  // Multiplying first keeps the fraction until the division: with 348 rows on 1080, y = 1079 gives
  // 347, the last row.
  return int(int64_t(y) * d.height / page.height);
}

std::string PrintPage(const std::string& folder, const DisplayInfo& d,
                      const std::vector<uint8_t>& page, std::string& error) {
  const PageSize size = PageSizeFor(d);
  std::vector<uint8_t> pixels(std::size_t(size.width) * std::size_t(size.height));
  for (int y = 0; y < size.height; ++y) {
    // Display rows lie end to end, one byte a pixel, so `page` must hold width times height bytes.
    const uint8_t* in = page.data() + std::size_t(DisplayRowOf(d, size, y)) * d.width;
    uint8_t* out = pixels.data() + std::size_t(y) * size.width;
    for (int x = 0; x < size.width; ++x) out[x] = in[x / size.columnRepeat];
  }
  const std::vector<uint8_t> png = EncodeIndexedPng(size.width, size.height, pixels, Palette(d));
  if (png.empty()) {
    error = "the page cannot be made into a picture";
    return {};
  }
  std::string path;
  if (const int e = SaveNumberedFile(folder, "PAGE", 4, ".PNG", kMaxPages, png, path); e != 0) {
    error = NumberedSaveFailure(path, e);
    return {};
  }
  return path;
}

}  // namespace pc::gfx
