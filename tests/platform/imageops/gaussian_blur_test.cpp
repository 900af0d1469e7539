/*
 * Checks the Gaussian blur from three sides: fixed properties such as identity, reach and flat
 * areas, a slow reference convolution, and agreement between the ways of running it. GaussianBlur
 * works in place on a whole picture, while GaussianBlurRows writes a range of rows from an
 * untouched source into a second bitmap. Both must give the same bytes, whether the work is split
 * into bands, kept on the calling thread or done by vector or plain kernels. The vector switch is
 * shared state, so a test that turns it off turns it on again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/bitmap_ops.h"
#include "platform/imageops/gaussian_blur.h"
#include "platform/imageops/vector_kernels.h"
#include "vector_forms.h"
#include "tests/platform/imageops/fixtures.h"

namespace quintaro {
namespace {

TEST(GaussianBlur, ZeroRadiusAndBadRadiiAreTheIdentityOrClamped) {
  const Bitmap picture = NoiseBitmap(17, 11);
  // None of these is a usable positive radius, so the picture must come back unchanged. Positive
  // infinity and huge values are instead held to a reach of 1000, as checked below.
  for (double r : {0.0, -3.0, std::nan(""), -std::numeric_limits<double>::infinity()}) {
    Bitmap b = picture;
    GaussianBlur(b, r);
    EXPECT_EQ(b, picture) << r;
  }
  EXPECT_EQ(GaussianBlurReach(std::numeric_limits<double>::infinity()), 1000);
  EXPECT_EQ(GaussianBlurReach(1e300), 1000);
  Bitmap tiny = NoiseBitmap(3, 2);
  GaussianBlur(tiny, 1e300);  // reaches far past the picture: edges replicate, no stray reads
  Bitmap empty(0, 5);
  GaussianBlur(empty, 4.0);
  EXPECT_TRUE(empty.Empty());
}

TEST(GaussianBlur, ReachIsCeilOfTwiceTheRadius) {
  struct Case { double r; int reach; };
  // For example, 2.3 doubles to 4.6 and rounds up to 5, while 2.0 gives exactly 4 and must not
  // become 5.
  for (const Case c : {Case{2.3, 5}, Case{2.0, 4}, Case{0.3, 1}, Case{0.5, 1}, Case{20, 40}, Case{0.75, 2}})
    EXPECT_EQ(GaussianBlurReach(c.r), c.reach) << c.r;
}

TEST(GaussianBlur, SingleWhitePixelSpreadsNoFurtherThanTheReach) {
  for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8}) {
    for (double r : {0.75, 1.0, 2.3, 4.0}) {
      const int reach = GaussianBlurReach(r);
      // The centre is reach + 7, which leaves seven pixels beyond the reach on each side, so a
      // spread that is too wide shows up instead of being cut off by the border. For r = 0.75 the
      // reach is 2, the size 19 and the centre 9.
      const int size = 2 * reach + 15, c = size / 2;
      Bitmap b(size, size, format);
      Fill(b, Rgb{0, 0, 0});
      for (int ch = 0; ch < b.Channels(); ++ch) b.Row(c)[c * b.Channels() + ch] = 255;
      GaussianBlur(b, r);
      int furthest = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          if (b.Row(y)[x * b.Channels()] != 0) furthest = std::max({furthest, std::abs(x - c), std::abs(y - c)});
      // An upper bound and not an equality, because the outermost taps can be so light that their
      // share of 255 rounds to 0.
      EXPECT_LE(furthest, reach) << "r=" << r;
      EXPECT_GE(furthest, 1) << "r=" << r;  // it does blur
      EXPECT_LT(b.Row(c)[c * b.Channels()], 255) << "r=" << r;
    }
  }
}

TEST(GaussianBlur, FlatStaysFlat) {
  for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8}) {
    Bitmap b(37, 23, format);
    Fill(b, Rgb{201, 7, 255});
    const Bitmap flat = b;
    // Holds only if the weights add up to one closely enough that rounding restores each value,
    // and if borders repeat the edge pixel instead of mixing in black.
    GaussianBlur(b, 6.4);
    EXPECT_EQ(b, flat);
  }
}

TEST(GaussianBlur, MatchesANaiveTwoPassConvolution) {
  const Bitmap source = NoiseBitmap(41, 29);
  for (double r : {0.6, 1.7, 3.0}) {
    Bitmap fast = source;
    GaussianBlur(fast, r);
    // Naive: the same kernel in double, clamped edges, rounded once at the end.
    const SymmetricKernel k = GaussianKernel(r);
    // The kernel is symmetric and stores one side only: taps[0] is the centre and taps[d] serves
    // both -d and +d.
    const int reach = k.Reach();
    const int w = source.Width(), h = source.Height();
    int worst = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          double sum = 0;
          for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
              const int sx = std::clamp(x + dx, 0, w - 1), sy = std::clamp(y + dy, 0, h - 1);
              // The two-dimensional weight is the product of the horizontal and vertical taps,
              // which is why two one-dimensional passes can reproduce this sum.
              sum += double(k.taps[std::abs(dx)]) * k.taps[std::abs(dy)] * source.Row(sy)[3 * sx + ch];
            }
          worst = std::max(worst, std::abs(int(std::nearbyint(sum)) - fast.Row(y)[3 * x + ch]));
        }
    // A difference of one level is allowed, since the blur need not round exactly as this
    // double-precision sum does.
    EXPECT_LE(worst, 1) << "r=" << r;
  }
}

TEST(GaussianBlur, BandWithOverlapEqualsWholeBlur) {
  const Bitmap source = NoiseBitmap(53, 60);
  for (double r : {0.8, 2.3, 5.0}) {
    Bitmap whole = source;
    GaussianBlur(whole, r);
    const int m = GaussianBlurReach(r);
    for (const RowRange band : {RowRange{0, 13}, RowRange{13, 31}, RowRange{31, 60}, RowRange{20, 21}}) {
      // Each band takes m extra rows on either side, cut at the picture's borders. With r = 2.3
      // the reach is 5, so band 13 to 31 is cropped from rows 8 to 35 and its first row is row 5
      // of the part. Rect bounds are inclusive, hence the 52 and the bottom - 1.
      const int top = std::max(0, band.begin - m), bottom = std::min(60, band.end + m);
      Bitmap part = Crop(source, Rect{0, top, 52, bottom - 1});
      GaussianBlur(part, r);
      for (int y = band.begin; y < band.end; ++y)
        ASSERT_EQ(0, std::memcmp(part.Row(y - top), whole.Row(y), whole.Stride())) << "r=" << r << " row " << y;
    }
    // The row form writes the same rows from the whole source.
    Bitmap target(53, 60);
    GaussianBlurRows(source, target, r, RowRange{10, 40});
    for (int y = 10; y < 40; ++y) ASSERT_EQ(0, std::memcmp(target.Row(y), whole.Row(y), whole.Stride()));
    // The row just above the range must keep the zero it had in the new bitmap.
    EXPECT_EQ(target.Row(9)[0], 0);
  }
}

// Large enough for the band runner: the in-place bands must read their neighbours' rows
// as they were, also when the reach spans several bands.
TEST(GaussianBlur, InPlaceBandsEqualTheRowFormOnTheWholePicture) {
  for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8}) {
    const Bitmap source = NoiseBitmap(411, 203, format);  // bands of 25 rows
    // Radius 30 reaches 60 rows, more than two whole bands of 25, while 1.5 reaches only 3.
    for (double r : {1.5, 9.0, 30.0}) {
      Bitmap inPlace = source;
      GaussianBlur(inPlace, r);
      Bitmap rows(source.Width(), source.Height(), format);
      GaussianBlurRows(source, rows, r, RowRange{0, source.Height()});
      EXPECT_EQ(inPlace, rows) << "r=" << r;
      Bitmap oneThread = source;
      GaussianBlur(oneThread, r, RowThreads::CallingThread);
      EXPECT_EQ(oneThread, rows) << "r=" << r;
    }
  }
}

TEST(GaussianBlur, VectorAndPlainKernelsGiveTheSameBytes) {
  SetVectorKernelsEnabled(true);
  // Without a vector form both blurs below would run the plain code, and their equality would
  // prove nothing.
  SKIP_WITHOUT_VECTOR_FORM(VectorKernelsEnabled(), "AVX2");
  for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8}) {
    // A colour row has 609 bytes, 19 blocks of 32 and one byte over; a grey row has 203, six
    // blocks and 11 over. Both therefore exercise the tail of a row.
    const Bitmap source = NoiseBitmap(203, 37, format);  // widths not a multiple of 32
    for (double r : {0.9, 3.3, 12.0}) {
      Bitmap vector = source, plain = source;
      GaussianBlur(vector, r);
      SetVectorKernelsEnabled(false);
      GaussianBlur(plain, r);
      // Restored before the next round, which would otherwise compare plain with plain.
      SetVectorKernelsEnabled(true);
      EXPECT_EQ(vector, plain) << "r=" << r;
    }
  }
}

TEST(GaussianBlur, RowFormRefusesMismatchedTargetsAndClipsRows) {
  const Bitmap source = NoiseBitmap(8, 8);
  // One row short, whereas the grey target below has the right size and the wrong format; each
  // mismatch must be refused on its own.
  Bitmap wrong(8, 7);
  EXPECT_THROW(GaussianBlurRows(source, wrong, 2.0, RowRange{0, 8}), ImageError);
  Bitmap grey(8, 8, PixelFormat::Gray8);
  EXPECT_THROW(GaussianBlurRows(source, grey, 2.0, RowRange{0, 8}), ImageError);
  Bitmap target(8, 8);
  GaussianBlurRows(source, target, 2.0, RowRange{-5, 100});
  Bitmap whole = source;
  GaussianBlur(whole, 2.0);
  EXPECT_EQ(target, whole);
}

TEST(GaussianBlur, KeepsTheAlphaPlane) {
  Bitmap b = NoiseBitmap(30, 30);
  b.EnsureAlpha(0);
  // A lone 200 among zeros would drop, and its neighbour would rise, if the blur also ran over the
  // alpha plane.
  b.AlphaRow(3)[4] = 200;
  GaussianBlur(b, 2.0);
  ASSERT_TRUE(b.HasAlpha());
  EXPECT_EQ(b.AlphaRow(3)[4], 200);
  EXPECT_EQ(b.AlphaRow(3)[5], 0);
}

}  // namespace
}  // namespace quintaro
