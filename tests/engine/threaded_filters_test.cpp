#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/filters/grayscale_median.h"
#include "engine/filters/overlapping_bands.h"
#include "engine/filters/threaded_filters.h"
#include "platform/imageops/gaussian_blur.h"
#include "platform/imageops/sharpen.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

struct BandedFilter {
  std::string name;
  std::function<void(Bitmap&)> whole;
  std::function<void(Bitmap&, T8IEBitmapArray&, int bands)> banded;
};

// A filter of exactly known reach: each byte becomes the mean of the bytes `reach` rows
// above and below it (clamped at the edges), written out of place.
void ColumnMean(const Bitmap& in, Bitmap& out, int reach) {
  for (int y = 0; y < in.Height(); ++y)
    for (std::size_t i = 0; i < in.Stride(); ++i) {
      int sum = 0;
      for (int d = -reach; d <= reach; ++d) sum += in.Row(std::clamp(y + d, 0, in.Height() - 1))[i];
      out.Row(y)[i] = static_cast<std::uint8_t>(sum / (2 * reach + 1));
    }
}

std::vector<BandedFilter> Filters() {
  std::vector<BandedFilter> filters;
  for (int reach : {3, 9}) {
    filters.push_back({"column mean reach " + std::to_string(reach),
                       [reach](Bitmap& b) {
                         Bitmap out(b.Width(), b.Height(), b.Format());
                         ColumnMean(b, out, reach);
                         b = out;
                       },
                       [reach](Bitmap& b, T8IEBitmapArray& s, int n) {
                         RunOverlappingBandsInto(b, reach, s, n, [reach](const Bitmap& band, Bitmap& out) {
                           ColumnMean(band, out, reach);
                         });
                       }});
  }
  for (double r : {0.7, 2.3, 6.0}) {
    filters.push_back({"blur r=" + std::to_string(r),
                       [r](Bitmap& b) { GaussianBlur(b, r, RowThreads::CallingThread); },
                       [r](Bitmap& b, T8IEBitmapArray& s, int n) { ThreadedBlur(b, r, s, n); }});
  }
  for (int neighbourhood : {4, 9}) {
    filters.push_back({"sharpen neighbourhood " + std::to_string(neighbourhood),
                       [neighbourhood](Bitmap& b) { Sharpen(b, 32, neighbourhood, RowThreads::CallingThread); },
                       [neighbourhood](Bitmap& b, T8IEBitmapArray& s, int n) {
                         ThreadedSharpen(b, 32, neighbourhood, s, n);
                       }});
  }
  for (int r : {2, 7}) {
    filters.push_back({"median r=" + std::to_string(r),
                       [r](Bitmap& b) { GrayscaleMedian(b, r); },
                       [r](Bitmap& b, T8IEBitmapArray& s, int n) { ThreadedGrayscaleMedian(b, r, s, n); }});
  }
  return filters;
}

// The banded filter equals the whole-picture filter for every band count and at heights
// that divide evenly, leave a remainder, are below the band count, and give bands lower
// than the margin (40 rows in 8 bands: 5 rows a band, margin 7).
TEST(ThreadedFilters, BandedEqualsSingleThreaded) {
  struct Case {
    int width, height;
  };
  const std::vector<Case> cases = {{37, 800}, {29, 801}, {31, 3}, {23, 40}, {5, 1}};
  std::uint32_t seed = 100;
  for (const BandedFilter& f : Filters())
    for (const Case& c : cases)
      for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8}) {
        const Bitmap source = test::RandomPicture(c.width, c.height, format, seed++);
        Bitmap expected = source;
        f.whole(expected);
        T8IEBitmapArray scratch;
        for (int bands : {4, 8}) {
          Bitmap banded = source;
          f.banded(banded, scratch, bands);
          EXPECT_TRUE(banded == expected)
              << f.name << " " << c.width << "x" << c.height << " bands=" << bands
              << (format == PixelFormat::Gray8 ? " grey" : " colour");
        }
      }
}

TEST(ThreadedFilters, BandCountFollowsLogicalProcessors) {
  for (int n : {1, 2, 3, 4}) EXPECT_EQ(FilterBandCountFor(n), 4) << n;
  for (int n : {5, 8, 64}) EXPECT_EQ(FilterBandCountFor(n), 8) << n;
  const int own = FilterBandCount();
  EXPECT_TRUE(own == 4 || own == 8);
}

TEST(ThreadedFilters, BlurMarginIsTwiceTheRadiusRoundedUp) {
  EXPECT_EQ(BlurMargin(2.3), 5);
  EXPECT_EQ(BlurMargin(2.0), 4);
  EXPECT_EQ(BlurMargin(0.2), 1);
  EXPECT_EQ(BlurMargin(0.0), 0);
  EXPECT_EQ(BlurMargin(-3.0), 0);
  EXPECT_EQ(BlurMargin(std::nan("")), 0);
  // Radii beyond the blur's largest count as the largest.
  EXPECT_EQ(BlurMargin(1e300), BlurMargin(kMaxBlurRadius));
  EXPECT_EQ(BlurMargin(std::numeric_limits<double>::infinity()), BlurMargin(kMaxBlurRadius));
  EXPECT_EQ(BlurMargin(kMaxBlurRadius), static_cast<int>(2 * kMaxBlurRadius));
}

TEST(OverlappingBands, RowsAndCoresFollowTheSplit) {
  // 801 rows in 8 bands, margin 5: h = 100, the last band takes the extra row.
  EXPECT_EQ(FilterBandRows(801, 1, 8, 5), (RowRange{0, 105}));
  EXPECT_EQ(FilterBandRows(801, 2, 8, 5), (RowRange{95, 205}));
  EXPECT_EQ(FilterBandRows(801, 8, 8, 5), (RowRange{695, 801}));
  EXPECT_EQ(FilterBandCore(801, 2, 8), (RowRange{100, 200}));
  EXPECT_EQ(FilterBandCore(801, 8, 8), (RowRange{700, 801}));
  // Margin larger than a band: clipped at both edges.
  EXPECT_EQ(FilterBandRows(40, 2, 8, 7), (RowRange{0, 17}));
  EXPECT_EQ(FilterBandRows(40, 7, 8, 7), (RowRange{23, 40}));
  // Fewer rows than bands: only the last band has rows to give back.
  for (int k = 1; k < 8; ++k) EXPECT_TRUE(FilterBandCore(3, k, 8).Empty()) << k;
  EXPECT_EQ(FilterBandCore(3, 8, 8), (RowRange{0, 3}));
  // A huge margin does not overflow.
  EXPECT_EQ(FilterBandRows(801, 4, 8, std::numeric_limits<int>::max()), (RowRange{0, 801}));
}

TEST(OverlappingBands, EveryRowComesBackOnceInItsPlace) {
  for (int height : {1, 3, 7, 8, 9, 40, 801})
    for (int bands : {1, 4, 8})
      for (int margin : {0, 3, 50}) {
        Bitmap b(3, height, PixelFormat::Gray8);
        for (int y = 0; y < height; ++y) b.Row(y)[0] = static_cast<std::uint8_t>(y);
        T8IEBitmapArray scratch;
        std::atomic<int> calls{0};
        // Each band marks its rows; every row must be marked exactly once in the result.
        RunOverlappingBands(b, margin, scratch, bands, [&](Bitmap& band) {
          ++calls;
          for (int y = 0; y < band.Height(); ++y) band.Row(y)[1] += 1;
        });
        for (int y = 0; y < height; ++y) {
          ASSERT_EQ(b.Row(y)[0], static_cast<std::uint8_t>(y)) << height << " " << bands;
          ASSERT_EQ(b.Row(y)[1], 1) << height << " " << bands << " row " << y;
        }
        // Bands without rows of their own are not run.
        EXPECT_EQ(calls.load(), height < bands ? 1 : bands) << height << " " << bands;
      }
}

TEST(OverlappingBands, AFailedBandLeavesThePictureUnchangedAndIsReported) {
  const Bitmap source = test::RandomPicture(16, 64, PixelFormat::Bgr24, 3);
  Bitmap b = source;
  T8IEBitmapArray scratch;
  std::atomic<int> calls{0};
  EXPECT_THROW(RunOverlappingBands(b, 2, scratch, 8,
                                   [&](Bitmap& band) {
                                     if (calls++ == 3) throw std::runtime_error("band failed");
                                     std::fill(band.Data(), band.Data() + band.SizeBytes(), 0);
                                   }),
               std::runtime_error);
  EXPECT_EQ(calls.load(), 8);
  EXPECT_TRUE(b == source);

  // A band filter that changes its band's shape is refused before anything is copied.
  calls = 0;
  EXPECT_THROW(RunOverlappingBands(b, 2, scratch, 4,
                                   [&](Bitmap& band) {
                                     if (calls++ == 2) band = Bitmap(1, 1);
                                     else std::fill(band.Data(), band.Data() + band.SizeBytes(), 0);
                                   }),
               ImageError);
  EXPECT_TRUE(b == source);
  EXPECT_THROW(RunOverlappingBands(b, 2, scratch, 9, [](Bitmap&) {}), std::invalid_argument);
  EXPECT_THROW(RunOverlappingBands(b, 2, scratch, 0, [](Bitmap&) {}), std::invalid_argument);
}

TEST(ScratchSet, SlotsAreReusedForPicturesOfOneSize) {
  T8IEBitmapArray scratch;
  Bitmap picture = test::RandomPicture(50, 90, PixelFormat::Bgr24, 4);
  ThreadedGrayscaleMedian(picture, 2, scratch, 4);
  for (int slot = 0; slot < 4; ++slot) EXPECT_TRUE(scratch.Present(slot)) << slot;
  for (int slot = 4; slot < 8; ++slot) EXPECT_FALSE(scratch.Present(slot)) << slot;
  std::vector<const std::uint8_t*> before;
  for (int slot = 0; slot < 4; ++slot) before.push_back(scratch.At(slot).Data());
  ThreadedGrayscaleMedian(picture, 2, scratch, 4);
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(scratch.At(slot).Data(), before[slot]) << slot;
  // Filters that write out of place reuse the spare bitmaps the same way.
  ThreadedBlur(picture, 2.0, scratch, 4);
  const std::uint8_t* spare = scratch.Spare(0).Data();
  ThreadedBlur(picture, 2.0, scratch, 4);
  EXPECT_EQ(scratch.Spare(0).Data(), spare);

  // Releasing a set with empty slots frees what is there and nothing else.
  Destroy8BitmapArray(scratch);
  for (int slot = 0; slot < 8; ++slot) EXPECT_FALSE(scratch.Present(slot)) << slot;
  Destroy8BitmapArray(scratch);
}

// Two engines, each with its own scratch set, blurring at the same time get what they
// get one after the other.
TEST(ThreadedFilters, TwoOwnersAtOnceEqualOneAfterTheOther) {
  const Bitmap a = test::RandomPicture(120, 161, PixelFormat::Bgr24, 11);
  const Bitmap b = test::RandomPicture(97, 203, PixelFormat::Gray8, 12);
  Bitmap expectedA = a, expectedB = b;
  GaussianBlur(expectedA, 3.5, RowThreads::CallingThread);
  GaussianBlur(expectedB, 1.2, RowThreads::CallingThread);
  GrayscaleMedian(expectedB, 2);
  for (int round = 0; round < 5; ++round) {
    Bitmap ra = a, rb = b;
    T8IEBitmapArray sa, sb;
    std::thread t([&] { ThreadedBlur(ra, 3.5, sa, 8); });
    ThreadedBlur(rb, 1.2, sb, 8);
    ThreadedGrayscaleMedian(rb, 2, sb, 8);
    t.join();
    EXPECT_TRUE(ra == expectedA);
    EXPECT_TRUE(rb == expectedB);
  }
}

}  // namespace
}  // namespace quintaro
