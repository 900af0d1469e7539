#include <gtest/gtest.h>

#include <cstdint>

#include "platform/bitmap.h"
#include "platform/histogram.h"

namespace quintaro {
namespace {

Bitmap Noise(int w, int h, PixelFormat format, std::uint32_t seed) {
  Bitmap b(w, h, format);
  std::uint32_t s = seed;
  for (std::size_t i = 0; i < b.SizeBytes(); ++i) {
    s = s * 1664525u + 1013904223u;
    b.Data()[i] = static_cast<std::uint8_t>(s >> 24);
  }
  return b;
}

// One pixel at a time, grey by the program's formula written out.
Histogram NaiveHistogram(const Bitmap& b) {
  Histogram h;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      if (b.IsGray()) {
        const int v = b.Row(y)[x];
        ++h.red[v], ++h.green[v], ++h.blue[v], ++h.gray[v];
        continue;
      }
      const std::uint8_t* p = b.Row(y) + 3 * x;
      ++h.blue[p[0]], ++h.green[p[1]], ++h.red[p[2]];
      ++h.gray[(299 * p[2] + 587 * p[1] + 114 * p[0] + 500) / 1000];
    }
  return h;
}

TEST(Histogram, MatchesNaiveCount) {
  // Small and large (several bands), odd widths so the rows end inside a group of pixels.
  for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {7, 5}, {1001, 703}, {2047, 517}})
    for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8}) {
      const Bitmap b = Noise(w, h, format, static_cast<std::uint32_t>(w * 7 + h));
      EXPECT_EQ(ComputeHistogram(b), NaiveHistogram(b)) << w << "x" << h;
    }
}

// Every combination of the three channels for a fixed blue, so the grey of all 16 million
// colours is checked over 256 calls against the formula.
TEST(Histogram, GreyOfEveryColourFollowsTheFormula) {
  Bitmap b(256, 256);
  for (int blue = 0; blue < 256; blue += 1) {
    for (int r = 0; r < 256; ++r)
      for (int g = 0; g < 256; ++g) {
        std::uint8_t* p = b.Row(r) + 3 * g;
        p[0] = static_cast<std::uint8_t>(blue);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(r);
      }
    ASSERT_EQ(ComputeHistogram(b).gray, NaiveHistogram(b).gray) << "blue " << blue;
  }
}

TEST(Histogram, GreyBitmapCountsInAllFourAndAlphaIsIgnored) {
  Bitmap b(5, 2, PixelFormat::Gray8);
  for (int x = 0; x < 5; ++x) b.Row(0)[x] = b.Row(1)[x] = static_cast<std::uint8_t>(x * 60);
  b.EnsureAlpha(0);
  const Histogram h = ComputeHistogram(b);
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(h.red[x * 60], 2u);
    EXPECT_EQ(h.green[x * 60], 2u);
    EXPECT_EQ(h.blue[x * 60], 2u);
    EXPECT_EQ(h.gray[x * 60], 2u);
  }
  EXPECT_EQ(h.gray[1], 0u);

  Bitmap c(2, 1);
  c.Row(0)[0] = 10, c.Row(0)[1] = 20, c.Row(0)[2] = 30;  // blue, green, red
  c.Row(0)[3] = 255, c.Row(0)[4] = 255, c.Row(0)[5] = 255;
  const Histogram hc = ComputeHistogram(c);
  EXPECT_EQ(hc.blue[10], 1u);
  EXPECT_EQ(hc.green[20], 1u);
  EXPECT_EQ(hc.red[30], 1u);
  EXPECT_EQ(hc.gray[(299 * 30 + 587 * 20 + 114 * 10 + 500) / 1000], 1u);
  EXPECT_EQ(hc.gray[255], 1u);
}

TEST(Histogram, EmptyBitmapCountsNothing) {
  EXPECT_EQ(ComputeHistogram(Bitmap()), Histogram{});
  EXPECT_EQ(ComputeHistogram(Bitmap(0, 7)), Histogram{});
}

}  // namespace
}  // namespace quintaro
