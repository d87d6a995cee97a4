/*
 * Checks how 100 x 70 pictures are packed into a file: the ten-byte definition, the offset of each
 * picture and the storing of a frame in its slot. FrameImage builds the frames that StorePicture
 * takes. The slots are filled with 0xEE first, so that a byte written outside the picture, or by a
 * refused call, shows.
 */
#include "formats/picture_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The layout, spelled out from the file's definition rather than from the unit's constants.
constexpr std::size_t kPictureBytes = 914;
// 100 pixels at 8 to a byte fill 12.5 bytes, rounded up to 13; 4 + 70 * 13 = 914.
constexpr std::size_t kRowBytes = 13;

// The kernel's image of a 100 x 70 frame with `planes` planes, row bytes from `value`.
std::vector<uint8_t> FrameImage(int planes, uint8_t (*value)(int row, int plane, int byte)) {
  // Two words, low byte first: the width less one, but the height as it is.
  std::vector<uint8_t> image = {99, 0, 70, 0};
  // The planes of one row lie together before the next row starts.
  for (int row = 0; row < 70; ++row)
    for (int plane = 0; plane < planes; ++plane)
      for (int byte = 0; byte < int(kRowBytes); ++byte) image.push_back(value(row, plane, byte));
  return image;
}

TEST(PicDef, IsTheSameTenBytesEveryTime) {
  uint8_t bytes[10] = {};
  EncodePicDef(PicDef{}, bytes);
  // After the first word come 100, 70 and 914 (0x0392).
  const std::vector<uint8_t> expected = {0x20, 0x00, 0x64, 0x00, 0x46,
                                         0x00, 0x92, 0x03, 0x40, 0x72};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 10), expected);
}

TEST(PictureOffset, PicturesFollowOneAnotherWithNothingBetween) {
  EXPECT_EQ(PictureOffset(1), 0u);
  EXPECT_EQ(PictureOffset(2), 914u);
  // Pictures count from 1: 31 * 914 = 28334.
  EXPECT_EQ(PictureOffset(32), 28334u);
  EXPECT_EQ(PictureOffset(32) + kPictureBytes, 29248u);
}

TEST(StorePicture, KeepsAOnePlaneImageAsItIs) {
  const auto image = FrameImage(1, [](int row, int, int byte) { return uint8_t(row * 13 + byte); });
  std::vector<uint8_t> slot(kPictureBytes + 8, 0xEE);
  ASSERT_TRUE(StorePicture(slot.data(), image.data(), image.size(), 1));
  EXPECT_TRUE(std::equal(image.begin(), image.end(), slot.begin()));
  for (std::size_t i = kPictureBytes; i < slot.size(); ++i) EXPECT_EQ(slot[i], 0xEE) << i;
}

// A pixel of any colour but 0 is set; the picture never grows past its 914 bytes.
TEST(StorePicture, ReducesFourPlanesToOne) {
  // At most one plane has a bit in each byte place, and a remainder of 4 leaves all four empty.
  // Row 0, byte 1 has only 0x02, in plane 1.
  const auto image = FrameImage(4, [](int row, int plane, int byte) {
    return uint8_t((row + byte) % 5 == plane ? 1u << ((row + plane) % 8) : 0u);
  });
  std::vector<uint8_t> slot(kPictureBytes * 2, 0xEE);
  ASSERT_TRUE(StorePicture(slot.data(), image.data(), image.size(), 4));
  EXPECT_EQ(std::vector<uint8_t>(slot.begin(), slot.begin() + 4),
            (std::vector<uint8_t>{99, 0, 70, 0}));
  for (int row = 0; row < 70; ++row)
    for (int byte = 0; byte < 13; ++byte) {
      const int plane = (row + byte) % 5;
      const uint8_t expected = plane < 4 ? uint8_t(1u << ((row + plane) % 8)) : uint8_t{0};
      ASSERT_EQ(slot[4 + row * 13 + byte], expected) << row << "," << byte;
    }
  for (std::size_t i = kPictureBytes; i < slot.size(); ++i) ASSERT_EQ(slot[i], 0xEE) << i;
}

TEST(StorePicture, RefusesWhatIsNotAWholeFrame) {
  auto image = FrameImage(1, [](int, int, int) { return uint8_t(0xFF); });
  std::vector<uint8_t> slot(kPictureBytes, 0xEE);
  EXPECT_FALSE(StorePicture(slot.data(), image.data(), image.size() - 1, 1)) << "short image";
  EXPECT_FALSE(StorePicture(slot.data(), image.data(), image.size(), 4)) << "planes missing";
  // 99 pixels also take 13 bytes a row, so only the header tells this frame apart.
  image[0] = 98;
  EXPECT_FALSE(StorePicture(slot.data(), image.data(), image.size(), 1)) << "narrower frame";
  image[0] = 99;
  image[2] = 71;
  EXPECT_FALSE(StorePicture(slot.data(), image.data(), image.size(), 1)) << "taller frame";
  for (uint8_t b : slot) ASSERT_EQ(b, 0xEE);
}

}  // namespace
