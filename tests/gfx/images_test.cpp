// GetImage, PutImage and DrawBitmap: the image layout, exact sizes, round trips on every
// display type, clipping, write modes and memory bounds.
#include <gtest/gtest.h>

#include "tests/gfx/gfx_fixture.h"

namespace gfx_test {
namespace {

constexpr uint8_t kSentinel = 0xCC;
constexpr std::size_t kSlack = 64;

struct SizeRow {
  int type;
  int x1, y1, x2, y2;
  uint32_t bytes;
};

// The screen save stack's areas: the grid area in one piece on the one-plane display and in
// two parts around row 175/176 on the four-plane one, the whole screen likewise.
const SizeRow kSizes[] = {
    {1, 30, 26, 602, 298, 19660}, {3, 30, 26, 602, 175, 43204}, {3, 30, 176, 602, 298, 35428},
    {3, 0, 0, 639, 175, 56324},   {3, 0, 176, 639, 349, 55684}, {1, 0, 0, 719, 347, 31324},
};

TEST(Images, SizesAreRowsTimesBytesPerRowTimesPlanesPlusFour) {
  for (const SizeRow& r : kSizes) {
    Pc p(r.type);
    p.Noise();
    // Sentinels would read as image bytes on a noisy screen, so make the last byte certain:
    // compare against the same capture into a buffer of the other sentinel.
    p.Poke(kImageAt, std::vector<uint8_t>(r.bytes + kSlack, kSentinel));
    p.GetImage(r.x1, r.y1, r.x2, r.y2);
    const std::vector<uint8_t> image = p.Peek(kImageAt, r.bytes + kSlack);
    for (std::size_t i = r.bytes; i < image.size(); ++i) ASSERT_EQ(image[i], kSentinel) << i;
    p.Poke(kImageAt, std::vector<uint8_t>(r.bytes + kSlack, 0x33));
    p.GetImage(r.x1, r.y1, r.x2, r.y2);
    const std::vector<uint8_t> again = p.Peek(kImageAt, r.bytes + kSlack);
    for (std::size_t i = r.bytes; i < again.size(); ++i) ASSERT_EQ(again[i], 0x33) << i;
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + r.bytes),
              std::vector<uint8_t>(again.begin(), again.begin() + r.bytes));
    EXPECT_EQ(image[0] | image[1] << 8, std::abs(r.x2 - r.x1));
    EXPECT_EQ(image[2] | image[3] << 8, std::abs(r.y2 - r.y1) + 1);
  }
}

TEST(Images, RoundTripOnEveryDisplayTypeAndCornerOrder) {
  struct Row {
    int type, x1, y1, x2, y2;
  };
  const Row rows[] = {{1, 30, 26, 602, 298}, {1, 0, 0, 719, 347},   {2, 3, 5, 630, 190},
                      {2, 0, 0, 639, 199},   {3, 30, 26, 602, 175}, {3, 0, 176, 639, 349},
                      {4, 17, 9, 18, 199},   {4, 0, 0, 639, 199}};
  for (const Row& r : rows) {
    Pc p(r.type);
    p.Noise(uint32_t(r.x1 + r.type));
    const std::vector<uint8_t> picture = p.Drawn();
    p.GetImage(r.x2, r.y2, r.x1, r.y1);
    const std::vector<uint8_t> image = p.Peek(kImageAt, 200000);
    p.GetImage(r.x1, r.y2, r.x2, r.y1);
    EXPECT_EQ(p.Peek(kImageAt, 200000), image) << "corner order changes nothing";
    p.Fill(0, 0, 1000, 1000, 0);
    p.PutImage(r.x1, r.y1);
    for (int y = 0; y < p.height(); ++y) {
      for (int x = 0; x < p.width(); ++x) {
        const bool inside = x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
        ASSERT_EQ(p.At(x, y), inside ? picture[std::size_t(y * p.width() + x)] : 0)
            << "type " << r.type << " at " << x << "," << y;
      }
    }
  }
}

TEST(Images, FourPlaneRowsHoldPlaneZeroToThree) {
  Pc p(3);
  // Pixel 0 colour 1 (plane 0), pixel 1 colour 2 (plane 1), pixel 2 colour 4, pixel 3 colour 8,
  // pixel 9 colour 15.
  const int colours[] = {1, 2, 4, 8};
  for (int i = 0; i < 4; ++i) p.Fill(i, 0, i, 0, colours[i]);
  p.Fill(9, 0, 9, 0, 15);
  p.GetImage(0, 0, 9, 0);
  EXPECT_EQ(p.Peek(kImageAt, 12),
            (std::vector<uint8_t>{9, 0, 1, 0, 0x80, 0x40, 0x40, 0x40, 0x20, 0x40, 0x10, 0x40}));
}

TEST(Images, PixelsOffTheScreenReadAsZeroAndAreClippedWhenDrawn) {
  Pc p(3);
  p.Fill(0, 0, 1000, 1000, 15);
  p.GetImage(-8, -2, 7, 1);  // 16 x 4, the left half and the top two rows off the screen
  const std::vector<uint8_t> image = p.Peek(kImageAt, 4 + 4 * 2 * 4);
  for (int row = 0; row < 4; ++row) {
    for (int plane = 0; plane < 4; ++plane) {
      const std::size_t at = std::size_t(4 + row * 8 + plane * 2);
      EXPECT_EQ(image[at], 0x00);
      EXPECT_EQ(image[at + 1], row < 2 ? 0x00 : 0xFF);
    }
  }
  // Drawn at (0, 0) the whole image shows, its black part included.
  p.Fill(0, 0, 1000, 1000, 6);
  p.PutImage(0, 0);
  EXPECT_EQ(p.At(0, 0), 0);
  EXPECT_EQ(p.At(7, 3), 0);
  EXPECT_EQ(p.At(8, 1), 0);
  EXPECT_EQ(p.At(8, 2), 15);
  EXPECT_EQ(p.At(15, 3), 15);
  EXPECT_EQ(p.At(16, 0), 6);
  EXPECT_EQ(p.At(0, 4), 6);
  // Drawn back where it came from, only the part on the screen is drawn.
  p.Fill(0, 0, 1000, 1000, 6);
  p.PutImage(-8, -2);
  EXPECT_EQ(p.At(0, 0), 15);
  EXPECT_EQ(p.At(7, 1), 15);
  EXPECT_EQ(p.At(8, 0), 6);
  EXPECT_EQ(p.At(0, 2), 6);
}

TEST(Images, MainPutImageObeysTheWriteModeAndUtilityItsModeArgument) {
  Pc p(3);
  p.Fill(0, 0, 7, 0, 5);
  p.GetImage(0, 0, 7, 0);
  p.Fill(0, 0, 7, 0, 3);
  p.Mode(2);
  p.PutImage(0, 0);
  EXPECT_EQ(p.At(4, 0), 5 ^ 3);
  p.Mode(1);
  p.PutImage(0, 0);
  EXPECT_EQ(p.At(4, 0), (5 ^ 3) | 5);

  Pc u(3, Numbering::Utility);
  u.Call(util::kClearScreen);
  for (int x = 0; x < 8; ++x) u.Drawn()[std::size_t(x)] = 5;
  u.Call(util::kGetImage, 0, 0, 7, 0, Far(kImageAt).offset, Far(kImageAt).segment);
  for (int x = 0; x < 8; ++x) u.Drawn()[std::size_t(x)] = 3;
  u.Call(util::kPutImage, 0, 0, 2, 0, Far(kImageAt).offset, Far(kImageAt).segment);
  EXPECT_EQ(u.At(4, 0), 5 ^ 3);
  u.Call(util::kPutImage, 0, 0, 3, 0, Far(kImageAt).offset, Far(kImageAt).segment);
  EXPECT_EQ(u.At(4, 0), 5);
}

TEST(Images, DrawBitmapPaintsSetBitsInForegroundAndClearBitsInBackground) {
  for (int type : {1, 3}) {
    Pc p(type);
    p.Noise();
    p.Poke(kImageAt, {9, 0, 2, 0, 0xC0, 0x80, 0x01, 0x40});  // 10 x 2, one plane
    const int fg = p.colours() - 1, bg = type == 1 ? 0 : 6;
    p.Call(kDrawBitmap, 100, 50, fg, bg, Far(kImageAt).offset, Far(kImageAt).segment);
    const char* rows[] = {"##......#.", ".......#.#"};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(p.At(100 + x, 50 + y), rows[y][x] == '#' ? fg : bg) << x << "," << y;
      }
    }
  }
}

TEST(Images, BlocksBeyondTheMemoryAreNeitherReadNorWritten) {
  Pc p(3);
  p.Noise();
  const std::vector<uint8_t> before = p.Drawn();
  // An image at the very end of the memory: its header fits, its rows do not.
  const uint32_t end = pc::kMemorySize - 8;
  p.Poke(end, {0xFF, 0x00, 0x10, 0x00, 1, 2, 3, 4});
  p.Call(kPutImage, 0, 0, 0, 0, Far(end).offset, Far(end).segment);
  p.Call(kDrawBitmap, 0, 0, 1, 2, Far(end).offset, Far(end).segment);
  // FFFF:FFFF lies beyond 1 MiB altogether.
  p.Call(kPutImage, 0, 0, 0, 0, 0xFFFF, 0xFFFF);
  EXPECT_EQ(p.Drawn(), before);
  const std::vector<uint8_t> tail = p.Peek(end, 8);
  p.Call(kGetImage, 0, 0, 639, 349, Far(end).offset, Far(end).segment);
  p.Call(kGetImage, 0, 0, 0, 0, 0xFFFF, 0xFFFF);
  EXPECT_EQ(p.Peek(end, 8), tail);
  // A header claiming 65536 x 65535 pixels is refused, not read past the memory.
  p.Poke(kImageAt, {0xFF, 0xFF, 0xFF, 0xFF});
  p.PutImage(0, 0);
  EXPECT_EQ(p.Drawn(), before);
}

TEST(Images, AnEmptyImageDrawsNothing) {
  Pc p(1);
  p.Noise();
  const std::vector<uint8_t> before = p.Drawn();
  p.Poke(kImageAt, {7, 0, 0, 0});
  p.PutImage(5, 5);
  EXPECT_EQ(p.Drawn(), before);
}

}  // namespace
}  // namespace gfx_test
