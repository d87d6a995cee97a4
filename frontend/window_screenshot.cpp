/*
 * Encodes the console's shown page and palette as a PNG in memory before the numbered save begins,
 * so a failed encoding returns without starting a file.
 */
#include "frontend/window_screenshot.h"

#include "machine/console.h"
#include "machine/host/host_files.h"
#include "machine/host/png_file.h"

namespace pc {

namespace {

constexpr int kMaxScreenshots = 9999;

}  // namespace

std::optional<std::string> WriteScreenshot(const Console& c, const std::string& folder,
                                           std::string& error) {
  const gfx::DisplayInfo d = c.Display();
  const std::vector<uint8_t> png =
      gfx::EncodeIndexedPng(d.width, d.height, c.ShownPage(), c.Palette());
  // Empty bytes are how a failed encoding shows here; they must not reach the save.
  if (png.empty()) {
    error = "the screen cannot be made into a picture";
    return std::nullopt;
  }
  // Declared outside the `if` because the failure message and the returned value both use it.
  std::string path;
  if (const int e = SaveNumberedFile(folder, "SCREEN", 2, ".PNG", kMaxScreenshots, png, path);
      e != 0) {
    error = NumberedSaveFailure(path, e);
    return std::nullopt;
  }
  return path;
}

}  // namespace pc
