#include "machine/heap.h"

#include <gtest/gtest.h>

namespace {

TEST(Heap, AllocatesFirstFitAndMergesOnFree) {
  pc::Heap heap(0x10000, 1024);
  EXPECT_EQ(heap.FreeTotal(), 1024u);
  const auto a = heap.Allocate(100);  // rounded to 104
  const auto b = heap.Allocate(200);
  const auto c = heap.Allocate(300);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(*a, 0x10000u);
  EXPECT_EQ(*b, 0x10000u + 104);
  EXPECT_EQ(heap.FreeTotal(), 1024u - 104 - 200 - 304);
  heap.Free(*b, 200);
  EXPECT_EQ(heap.LargestFree(), 1024u - 104 - 200 - 304);  // the tail is still the largest
  heap.Free(*a, 100);
  EXPECT_EQ(heap.FreeTotal(), 104u + 200 + 416);
  EXPECT_EQ(heap.Allocate(304), *a);  // a and b merged into one block that fits it
  heap.Free(*a, 304);
  heap.Free(*c, 300);
  EXPECT_EQ(heap.LargestFree(), 1024u);
  EXPECT_EQ(heap.FreeTotal(), 1024u);
}

TEST(Heap, RefusesWhatDoesNotFit) {
  pc::Heap heap(0x10000, 64);
  EXPECT_FALSE(heap.Allocate(65));
  EXPECT_TRUE(heap.Allocate(64));
  EXPECT_FALSE(heap.Allocate(1));
  EXPECT_EQ(heap.LargestFree(), 0u);
}

}  // namespace
