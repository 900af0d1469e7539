/*
 * Checks the box sharpening and the unsharp mask in three ways: by properties such as flat areas
 * staying flat, against slow formulas written out here, and against their own other forms. Those
 * forms work in place, by rows into a second bitmap, on the calling thread alone, or with the
 * vector kernels off. The slow formulas may differ by one level, but the forms must agree byte for
 * byte. The last test changes a global switch that later filter calls also read, so it leaves the
 * vector kernels on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/bitmap_ops.h"
#include "platform/imageops/gaussian_blur.h"
#include "platform/imageops/sharpen.h"
#include "platform/imageops/unsharp_mask.h"
#include "platform/imageops/vector_kernels.h"
#include "vector_forms.h"
#include "tests/platform/imageops/fixtures.h"

namespace quintaro {
namespace {

// Naive Gaussian mean of one channel value in double, clamped edges.
double NaiveMean(const Bitmap& b, double radius, int x, int y, int ch) {
  // The kernel stores one half of a symmetric row of taps, indexed by distance from the centre,
  // and a pixel's weight is the product of its two taps. The sum is returned undivided, so it is a
  // mean only because the taps are taken to add up to one.
  const SymmetricKernel k = GaussianKernel(radius);
  const int reach = k.Reach(), c = b.Channels();
  double sum = 0;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const int sx = std::clamp(x + dx, 0, b.Width() - 1), sy = std::clamp(y + dy, 0, b.Height() - 1);
      sum += double(k.taps[std::abs(dx)]) * k.taps[std::abs(dy)] * b.Row(sy)[sx * c + ch];
    }
  return sum;
}

TEST(Sharpen, StrengthZeroAndNeighbourhoodZeroAreTheIdentity) {
  const Bitmap picture = NoiseBitmap(20, 14);
  for (auto [intensity, hood] : {std::pair{0, 4}, std::pair{32, 0}, std::pair{-5, 4}, std::pair{32, -3}}) {
    Bitmap b = picture;
    Sharpen(b, intensity, hood);
    EXPECT_EQ(b, picture) << intensity << "," << hood;
    Bitmap target(20, 14);
    // The row form writes to a separate bitmap, so even when there is nothing to sharpen it has to
    // copy the source rows.
    SharpenRows(picture, target, intensity, hood, RowRange{0, 14});
    EXPECT_EQ(target, picture);
  }
}

TEST(Sharpen, FlatStaysFlatAndDetailGrows) {
  Bitmap flat(30, 20);
  Fill(flat, Rgb{90, 180, 3});
  const Bitmap before = flat;
  Sharpen(flat, 64, 6);
  EXPECT_EQ(flat, before);

  Bitmap spot(21, 21, PixelFormat::Gray8);
  Fill(spot, Rgb{100, 100, 100});
  // Neighbourhood 4 means a 9 x 9 window, so the mean here is 100 + 40 / 81 = 100.49. Strength 64
  // counts as 64 / 32 = 2, which lifts the spot to about 219.
  spot.Row(10)[10] = 140;
  Sharpen(spot, 64, 4);
  EXPECT_GT(spot.Row(10)[10], 140);
  EXPECT_LT(spot.Row(10)[11], 100);  // the halo around it darkens: 100 - 2 * 40 / 81
}

TEST(Sharpen, ReachesNoFurtherThanTheNeighbourhood) {
  for (int hood : {1, 4, 7}) {
    // The spot sits hood + 5 pixels from each edge. That leaves five untouched pixels beyond the
    // permitted reach, where a window that is too wide would show up.
    const int size = 2 * hood + 11, c = size / 2;
    Bitmap b(size, size, PixelFormat::Gray8);
    Fill(b, Rgb{120, 120, 120});
    b.Row(c)[c] = 250;
    Sharpen(b, 200, hood);
    int furthest = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (b.Row(y)[x] != 120 && !(x == c && y == c)) furthest = std::max({furthest, std::abs(x - c), std::abs(y - c)});
    EXPECT_LE(furthest, hood);
    // Without a visible halo the upper limit would pass trivially, so at least the adjacent pixels
    // must have changed.
    EXPECT_GE(furthest, 1);
  }
}

TEST(Sharpen, MatchesTheNaiveFormula) {
  const Bitmap source = NoiseBitmap(23, 19);
  Bitmap fast = source;
  Sharpen(fast, 20, 5);
  int worst = 0;
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 23; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        const double v = source.Row(y)[3 * x + ch];
        double mean = 0;
        for (int dy = -5; dy <= 5; ++dy)
          for (int dx = -5; dx <= 5; ++dx)
            mean += source.Row(std::clamp(y + dy, 0, 18))[3 * std::clamp(x + dx, 0, 22) + ch] / 121.0;
        // The window is 11 x 11, hence the 121 above, and a strength of 32 would add the
        // difference from the mean exactly once.
        const int want = ToByteRangeForTest(v + (v - mean) * 20.0 / 32.0);
        worst = std::max(worst, std::abs(want - fast.Row(y)[3 * x + ch]));
      }
  EXPECT_LE(worst, 1);
}

TEST(Sharpen, BandWithOverlapEqualsWholeResult) {
  const Bitmap source = NoiseBitmap(40, 50);
  Bitmap whole = source;
  Sharpen(whole, 40, 6);
  const RowRange band{17, 30};
  // The band needs six extra rows on each side, so rows 11 to 35 are cropped; Rect includes its
  // last row and column. Band row 17 becomes row 6 of the crop, and its window just fits, so the
  // clamping at the crop's edge never affects the rows compared.
  const int top = band.begin - 6, bottom = band.end + 6;
  Bitmap part = Crop(source, Rect{0, top, 39, bottom - 1});
  Sharpen(part, 40, 6);
  for (int y = band.begin; y < band.end; ++y)
    EXPECT_EQ(0, std::memcmp(part.Row(y - top), whole.Row(y), whole.Stride())) << y;
  Bitmap rows(40, 50);
  // The row form gets the whole source and finds the neighbouring rows itself. Its output keeps
  // the source's row numbers, so no offset is needed here.
  SharpenRows(source, rows, 40, 6, band);
  for (int y = band.begin; y < band.end; ++y) EXPECT_EQ(0, std::memcmp(rows.Row(y), whole.Row(y), whole.Stride()));
  // Large enough for the band runner.
  const Bitmap big = NoiseBitmap(300, 260);
  Bitmap inPlace = big, byRows(300, 260);
  // Working in place must still average unsharpened neighbours, which the comparison with a
  // separate target proves.
  Sharpen(inPlace, 40, 9);
  SharpenRows(big, byRows, 40, 9, RowRange{0, 260});
  EXPECT_EQ(inPlace, byRows);
  Bitmap oneThread = big;
  Sharpen(oneThread, 40, 9, RowThreads::CallingThread);
  EXPECT_EQ(oneThread, byRows);
}

TEST(UnsharpMask, AmountZeroIsTheIdentityAndBadValuesAreClamped) {
  const Bitmap picture = NoiseBitmap(16, 12);
  // The fields are radius, amount and threshold. A NaN or negative value has to end up as no
  // effect.
  for (const UnsharpMaskParams p : {UnsharpMaskParams{3, 0, 0}, UnsharpMaskParams{0, 2, 0},
                                    UnsharpMaskParams{std::nan(""), 1, 0}, UnsharpMaskParams{3, std::nan(""), 0},
                                    UnsharpMaskParams{3, -4, 0.1}}) {
    Bitmap b = picture;
    UnsharpMask(b, p);
    EXPECT_EQ(b, picture);
  }
  Bitmap b = picture;
  UnsharpMask(b, UnsharpMaskParams{1e300, 1e300, std::numeric_limits<double>::infinity()});
  EXPECT_EQ(b, picture);  // threshold clamps to the full range: nothing passes
  // With a negative threshold these huge values do change pixels. Only finishing with the width
  // intact is checked, not the colours.
  UnsharpMask(b, UnsharpMaskParams{1e300, 1e300, -1});
  EXPECT_EQ(b.Width(), 16);
}

TEST(UnsharpMask, ThresholdKeepsSmallDifferencesAndFlatStaysFlat) {
  Bitmap b(30, 30, PixelFormat::Gray8);
  Fill(b, Rgb{100, 100, 100});
  b.Row(15)[15] = 104;  // below 0.05 * 255 = 12.75 from its blur
  b.Row(5)[5] = 160;
  const Bitmap before = b;
  UnsharpMask(b, UnsharpMaskParams{2, 0.4, 0.05});
  EXPECT_EQ(b.Row(15)[15], 104);
  EXPECT_GT(b.Row(5)[5], 160);
  EXPECT_EQ(b.Row(25)[25], 100);

  Bitmap flat(20, 20);
  Fill(flat, Rgb{17, 200, 99});
  const Bitmap f = flat;
  UnsharpMask(flat, UnsharpMaskParams{16, 0.4, 0});
  EXPECT_EQ(flat, f);
}

TEST(UnsharpMask, MatchesTheNaiveFormulaAndTheRowForm) {
  const Bitmap source = NoiseBitmap(21, 17);
  const UnsharpMaskParams p{1.6, 0.7, 0.1};
  Bitmap fast = source;
  UnsharpMask(fast, p);
  int worst = 0;
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 21; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        const double v = source.Row(y)[3 * x + ch];
        const double d = v - NaiveMean(source, 1.6, x, y, ch);
        // The threshold is a fraction of the byte range, here 25.5 levels, and smaller differences
        // leave the value alone. For example, 200 over a mean of 150 differs by 50 and becomes 200
        // + 35 = 235.
        const int want = std::fabs(d) >= 0.1 * 255 ? ToByteRangeForTest(v + d * 0.7) : int(v);
        worst = std::max(worst, std::abs(want - fast.Row(y)[3 * x + ch]));
      }
  EXPECT_LE(worst, 1);
  Bitmap rows(21, 17);
  UnsharpMaskRows(source, rows, p, RowRange{0, 17});
  EXPECT_EQ(rows, fast);
}

TEST(Sharpen, VectorAndPlainKernelsGiveTheSameBytes) {
  // Switched on before asking, so that the answer does not depend on a setting left by an earlier
  // test.
  SetVectorKernelsEnabled(true);
  SKIP_WITHOUT_VECTOR_FORM(VectorKernelsEnabled(), "AVX2");
  for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8}) {
    // A row is 615 bytes in colour and 205 in grey. Neither is a multiple of 32, so both formats
    // also exercise the tail of a row.
    const Bitmap source = NoiseBitmap(205, 31, format);
    Bitmap vs = source, ps = source, vu = source, pu = source;
    Sharpen(vs, 45, 3);
    UnsharpMask(vu, UnsharpMaskParams{2.5, 1.3, 0.08});
    SetVectorKernelsEnabled(false);
    Sharpen(ps, 45, 3);
    UnsharpMask(pu, UnsharpMaskParams{2.5, 1.3, 0.08});
    SetVectorKernelsEnabled(true);
    EXPECT_EQ(vs, ps);
    EXPECT_EQ(vu, pu);
  }
}

}  // namespace
}  // namespace quintaro
