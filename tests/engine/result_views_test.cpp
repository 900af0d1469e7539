/*
 * Checks the pictures that paint one tonal zone of a bitmap, and the median level of a 256-entry
 * histogram. The first test builds a one-row picture from colours, marks a copy and reads single
 * pixels back; the second refills one table of counts for each case.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/result_views.h"

namespace quintaro {
namespace {

// Each colour becomes one column. The bytes lie in blue, green, red order, which At reverses when
// it reads them.
Bitmap Pixels(std::initializer_list<Rgb> colours) {
  Bitmap b(static_cast<int>(colours.size()), 1);
  std::uint8_t* p = b.Row(0);
  for (const Rgb& c : colours) {
    p[0] = c.b, p[1] = c.g, p[2] = c.r;
    p += 3;
  }
  return b;
}

Rgb At(const Bitmap& b, int x) {
  const std::uint8_t* p = b.Row(0) + 3 * x;
  return {p[2], p[1], p[0]};
}

struct MarkCase {
  MarkedView view;
  Rgb pixel;
  Rgb expected;
};

// Greys on both sides of a limit pin the zones: 192 is painted by HighLights but not Lights, 128
// by Lights but not Shadows, 64 by Shadows but not DeepShadows.
TEST(MarkedViews, PaintOnlyTheirZones) {
  const Rgb red{255, 0, 0}, blue{0, 0, 255};
  const MarkCase cases[] = {
      {MarkedView::White, {255, 255, 255}, red},
      {MarkedView::White, {255, 255, 254}, {255, 255, 254}},  // v = 254
      {MarkedView::Black, {0, 0, 1}, blue},                   // v = 0
      {MarkedView::Black, {0, 1, 2}, {0, 1, 2}},              // v = 1
      {MarkedView::BlackAndWhitePixels, {255, 255, 255}, red},
      {MarkedView::BlackAndWhitePixels, {0, 0, 0}, blue},
      {MarkedView::BlackAndWhitePixels, {9, 9, 9}, {9, 9, 9}},
      {MarkedView::HighLights, {192, 192, 192}, {192, 0, 0}},
      {MarkedView::HighLights, {191, 191, 191}, {191, 191, 191}},
      {MarkedView::Lights, {128, 128, 128}, {128, 0, 0}},
      {MarkedView::Lights, {192, 192, 192}, {192, 192, 192}},
      {MarkedView::Shadows, {64, 64, 64}, {0, 0, 128}},
      {MarkedView::Shadows, {128, 128, 128}, {128, 128, 128}},
      {MarkedView::DeepShadows, {63, 63, 64}, {0, 0, 192}},
      {MarkedView::DeepShadows, {64, 64, 64}, {64, 64, 64}},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.view) << " (" << int(c.pixel.r) << ","
                                    << int(c.pixel.g) << "," << int(c.pixel.b) << ")");
    const Bitmap source = Pixels({c.pixel, {100, 100, 100}});
    const Bitmap marked = MarkedCopy(source, c.view);
    EXPECT_EQ(At(marked, 0), c.expected);
    EXPECT_EQ(At(source, 0), c.pixel);  // the result itself is not painted
  }
}

TEST(TonesMedian, FirstLevelWhoseRunningSumExceedsHalf) {
  std::array<std::uint32_t, 256> counts{};
  counts[100] = 5000;
  EXPECT_EQ(TonesMedianOf(counts), 100);

  counts = {};
  counts[0] = 8, counts[255] = 8;  // the sum at level 0 equals half and does not exceed it
  EXPECT_EQ(TonesMedianOf(counts), 255);

  counts = {};
  // With no counts the sum never exceeds half of zero, yet the answer must be level 0.
  EXPECT_EQ(TonesMedianOf(counts), 0);

  counts = {};  // totals beyond 32 bits
  // The total is 2^33, half is 2^32: level 10 falls one short. A 32-bit total would wrap to 0 and
  // give 10.
  counts[10] = 0xFFFFFFFFu, counts[20] = 0xFFFFFFFFu, counts[30] = 2;
  EXPECT_EQ(TonesMedianOf(counts), 20);
}

}  // namespace
}  // namespace quintaro
