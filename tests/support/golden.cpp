/*
 * Checks a drawn picture against the reference file kept for it and explains any difference. The
 * size and the colour numbers decide the match; the palette only goes into the files written. A
 * missing reference fails the test even when it could be written, so a new picture does not pass
 * unseen.
 */
#include "tests/support/golden.h"

#include <filesystem>

#include "machine/host/png_file.h"
#include "tests/support/picture.h"
#include "tests/support/test_root.h"

namespace support {

testing::AssertionResult MatchesGolden(const std::string& goldenDir, const std::string& name,
                                       int width, int height, const std::vector<uint8_t>& pixels,
                                       const std::vector<uint32_t>& palette) {
  namespace fs = std::filesystem;
  const std::string golden = goldenDir + "/" + name;
  if (!fs::exists(golden)) {
    fs::create_directories(goldenDir);
    if (!pc::gfx::WriteIndexedPng(golden, width, height, pixels, palette)) {
      return testing::AssertionFailure() << "no reference picture, and cannot write " << golden;
    }
    return testing::AssertionFailure()
           << "no reference picture: wrote " << golden << "; look at it and keep it";
  }
  // A reference that cannot be read comes back with width 0 and so takes the path of a picture of
  // another size.
  const Picture reference = ReadPicture(golden);
  if (reference.width == width && reference.height == height && reference.pixels == pixels) {
    return testing::AssertionSuccess();
  }
  const std::string stem = fs::path(name).stem().string();
  // The reference "page.png" gives "page-ACTUAL.png".
  const std::string actual = TestRoot() + "/" + stem + "-ACTUAL.png";
  pc::gfx::WriteIndexedPng(actual, width, height, pixels, palette);
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "the picture differs from " << golden;
  if (reference.width != width || reference.height != height) {
    failure << " (" << reference.width << " x " << reference.height << " there, " << width << " x "
            << height << " drawn)";
  } else {
    // The index of the first difference becomes a place by dividing by the width: at width 640,
    // index 1285 is column 5 of row 2.
    std::size_t differ = 0, first = pixels.size();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (pixels[i] != reference.pixels[i]) {
        if (differ++ == 0) first = i;
      }
    }
    failure << " in " << differ << " pixels, the first at (" << first % std::size_t(width) << ", "
            << first / std::size_t(width) << ")";
  }
  return failure << "; the picture drawn is " << actual;
}

}  // namespace support
