/*
 * Checks two in-place median filters, GrayscaleMedian and GrayscaleMedianByExtractor, against a
 * reference that sorts the window of each pixel, and checks the ordered value store
 * TByteArrayMedianExtractor by itself. Reference, store and filters share one rule: order the
 * values from the largest and take index n div 2. Filter tests work on copies of one source
 * picture, since each call overwrites its argument.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/filters/grayscale_median.h"
#include "engine/filters/median_extractor.h"
#include "platform/bitmap_ops.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

// The obvious median: sort the limited window, take index n div 2 from the largest.
Bitmap BruteForceMedian(const Bitmap& grey, int r) {
  // The window is cut at the picture's edges, so n varies by pixel: with r = 1 a corner has 4
  // values and gives the second smallest. For r >= 0 the pixel itself is in the window, so it is
  // not empty.
  Bitmap out(grey.Width(), grey.Height(), PixelFormat::Gray8);
  std::vector<int> window;
  for (int y = 0; y < grey.Height(); ++y)
    for (int x = 0; x < grey.Width(); ++x) {
      window.clear();
      for (int yy = std::max(0, y - r); yy <= std::min(grey.Height() - 1, y + r); ++yy)
        for (int xx = std::max(0, x - r); xx <= std::min(grey.Width() - 1, x + r); ++xx)
          window.push_back(grey.Row(yy)[xx]);
      std::sort(window.begin(), window.end(), std::greater<int>());
      out.Row(y)[x] = static_cast<std::uint8_t>(window[window.size() / 2]);
    }
  return out;
}

std::uint8_t MedianOf(std::initializer_list<int> values) {
  TByteArrayMedianExtractor e(static_cast<int>(values.size()));
  for (int v : values) e.AddValue(static_cast<std::uint8_t>(v));
  return e.GetMedian();
}

// An even count has two middle values: 40, 30, 20, 10 gives index 4 div 2 = 2, which is 20. The
// second line adds the same values in another order, which must not matter.
TEST(MedianExtractor, MedianIsTheLowerOfTwoMiddleValues) {
  EXPECT_EQ(MedianOf({10, 20, 30, 40}), 20);
  EXPECT_EQ(MedianOf({40, 10, 30, 20}), 20);
  EXPECT_EQ(MedianOf({10, 20, 30}), 20);
  EXPECT_EQ(MedianOf({7, 7, 200}), 7);
  EXPECT_EQ(MedianOf({200, 7, 7}), 7);
}

TEST(MedianExtractor, KeepsValuesDescendingAndIgnoresMissingRemovals) {
  TByteArrayMedianExtractor e(5);
  for (int v : {30, 10, 30, 20}) e.AddValue(static_cast<std::uint8_t>(v));
  // An unused slot reads -1, which no byte value can equal.
  const std::vector<int> expected = {30, 30, 20, 10, -1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e.Entry(i), expected[i]) << i;

  e.RemoveValue(99);
  EXPECT_EQ(e.ItemsCount(), 4);
  // 30 is stored twice and one removal takes out just one of them.
  e.RemoveValue(30);
  EXPECT_EQ(e.ItemsCount(), 3);
  const std::vector<int> after = {30, 20, 10, -1, -1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e.Entry(i), after[i]) << i;

  e.Clear();
  EXPECT_EQ(e.ItemsCount(), 0);
  EXPECT_EQ(e.Entry(0), -1);
}

TEST(GrayscaleMedian, TopLeftPixelUsesTheLimitedWindow) {
  // Rows 0..2, columns 0..2 hold 1..9; everything else is 255. With r = 2 the top-left
  // window is that 3x3 block: 9 values, median at index 4 from the largest = 5.
  Bitmap grey(8, 8, PixelFormat::Gray8);
  // The 255 filler exposes a window that is too large: one extra column brings in three 255s and
  // moves the median from 5 to 6.
  std::fill(grey.Data(), grey.Data() + grey.SizeBytes(), 255);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) grey.Row(y)[x] = static_cast<std::uint8_t>(1 + 3 * y + x);
  Bitmap fast = grey, slow = grey;
  GrayscaleMedian(fast, 2);
  GrayscaleMedianByExtractor(slow, 2);
  EXPECT_EQ(fast.Row(0)[0], 5);
  EXPECT_EQ(slow.Row(0)[0], 5);
}

TEST(GrayscaleMedian, RadiusZeroKeepsEveryValue) {
  const Bitmap grey = test::RandomPicture(17, 9, PixelFormat::Gray8, 5);
  Bitmap fast = grey, slow = grey;
  GrayscaleMedian(fast, 0);
  GrayscaleMedianByExtractor(slow, 0);
  EXPECT_TRUE(fast == grey);
  EXPECT_TRUE(slow == grey);
}

// Both forms against the brute force, on pictures smaller and larger than the window,
// with many distinct values and with many ties.
TEST(GrayscaleMedian, BothFormsEqualBruteForceOnRandomPictures) {
  struct Size {
    int w, h;
  };
  // At r = 20 the window spans 41 pixels, so in these sizes it is cut by an edge at every pixel.
  const std::vector<Size> sizes = {{1, 1}, {1, 9}, {9, 1}, {3, 4}, {5, 5}, {7, 6},
                                   {13, 9}, {40, 31}, {64, 3}, {2, 50}};
  std::uint32_t seed = 1;
  for (const Size& s : sizes)
    for (int r : {0, 1, 2, 3, 5, 20})
      for (int levels : {256, 4}) {
        const Bitmap grey = test::RandomPicture(s.w, s.h, PixelFormat::Gray8, seed++, levels);
        const Bitmap expected = BruteForceMedian(grey, r);
        Bitmap fast = grey, slow = grey;
        GrayscaleMedian(fast, r);
        GrayscaleMedianByExtractor(slow, r);
        EXPECT_TRUE(fast == expected) << s.w << "x" << s.h << " r=" << r << " levels=" << levels;
        EXPECT_TRUE(slow == expected) << s.w << "x" << s.h << " r=" << r << " levels=" << levels;
      }
}

TEST(GrayscaleMedian, FormsAgreeOnALargerPicture) {
  const Bitmap grey = test::RandomPicture(301, 203, PixelFormat::Gray8, 77);
  for (int r : {2, 3, 7}) {
    Bitmap fast = grey, slow = grey;
    GrayscaleMedian(fast, r);
    GrayscaleMedianByExtractor(slow, r);
    EXPECT_TRUE(fast == slow) << "r=" << r;
  }
}

TEST(GrayscaleMedian, ColourComesBackColourWithEqualChannels) {
  const Bitmap colour = test::RandomPicture(23, 17, PixelFormat::Bgr24, 9);
  Bitmap filtered = colour;
  GrayscaleMedian(filtered, 2);
  // Must stop the test on failure, because the loop below reads three bytes per pixel.
  ASSERT_EQ(filtered.Format(), PixelFormat::Bgr24);
  // The expected order is grey conversion first, then the median; the result is repeated in all
  // three channels.
  const Bitmap expected = BruteForceMedian(ToGray(colour), 2);
  for (int y = 0; y < filtered.Height(); ++y)
    for (int x = 0; x < filtered.Width(); ++x) {
      const std::uint8_t* p = filtered.Row(y) + 3 * x;
      EXPECT_EQ(p[0], expected.Row(y)[x]);
      EXPECT_EQ(p[1], p[0]);
      EXPECT_EQ(p[2], p[0]);
    }
}

}  // namespace
}  // namespace quintaro
