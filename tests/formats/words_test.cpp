/*
 * Checks that words and longs are read and written low byte first.
 */
#include "formats/words.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Words, LeastSignificantByteFirst) {
  const uint8_t bytes[] = {0x34, 0x12, 0xCD, 0xAB};
  EXPECT_EQ(GetWord(bytes), 0x1234);
  // An offset of two bytes reaches the second word, the long's high half.
  EXPECT_EQ(GetWord(bytes + 2), 0xABCD);
  EXPECT_EQ(GetLong(bytes), 0xABCD1234u);

  uint8_t out[3] = {0, 0, 0x5A};
  PutWord(out, 0xBEEF);
  EXPECT_EQ(out[0], 0xEF);
  EXPECT_EQ(out[1], 0xBE);
  EXPECT_EQ(out[2], 0x5A);  // nothing past the word
}

}  // namespace
