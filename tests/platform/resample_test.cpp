#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/resample.h"
#include "platform/bitmap_ops.h"
#include "platform/resample_rows.h"
#include "platform/resample_taps.h"

namespace quintaro {
namespace {

constexpr ResampleFilter kFilters[] = {ResampleFilter::Nearest, ResampleFilter::Linear,
                                       ResampleFilter::FastLinear, ResampleFilter::Lanczos3};

std::string Name(ResampleFilter f) {
  switch (f) {
    case ResampleFilter::Nearest: return "Nearest";
    case ResampleFilter::Linear: return "Linear";
    case ResampleFilter::FastLinear: return "FastLinear";
    case ResampleFilter::Lanczos3: return "Lanczos3";
  }
  return "?";
}

// Noise over a gradient, with hard edges so the Lanczos lobes overshoot and get clamped.
Bitmap Picture(int w, int h, PixelFormat format = PixelFormat::Bgr24, std::uint32_t seed = 1) {
  Bitmap b(w, h, format);
  std::uint32_t s = seed;
  for (int y = 0; y < h; ++y)
    for (std::size_t i = 0; i < b.Stride(); ++i) {
      s = s * 1664525u + 1013904223u;
      const int x = static_cast<int>(i) / b.Channels();
      const int edge = ((x / 3 + y / 2) % 2) ? 255 : 0;
      b.Row(y)[i] = static_cast<std::uint8_t>(((s >> 24) + edge + x * 4) / 3);
    }
  return b;
}

void AddAlpha(Bitmap& b, std::uint32_t seed) {
  b.EnsureAlpha();
  std::uint32_t s = seed;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      s = s * 22695477u + 1u;
      b.AlphaRow(y)[x] = static_cast<std::uint8_t>(s >> 24);
    }
}

// ---- The slow, obvious reference: one output pixel at a time, in doubles. ----

// Weights of output position p along one axis, as (source index, weight), normalised.
std::vector<std::pair<int, double>> ReferenceWeights(int src, int dst, int p, ResampleFilter f) {
  std::vector<std::pair<int, double>> taps;
  const double scale = static_cast<double>(src) / dst;
  const double centre = (p + 0.5) * scale - 0.5;  // source pixel i has its centre at i
  auto lanczos = [](double t) {
    if (t == 0.0) return 1.0;
    if (std::fabs(t) >= 3.0) return 0.0;
    const double a = std::numbers::pi * t;
    return 3.0 * std::sin(a) * std::sin(a / 3.0) / (a * a);
  };
  if (f == ResampleFilter::Nearest) {
    taps.push_back({static_cast<int>(std::floor((p + 0.5) * scale)), 1.0});
  } else if (f == ResampleFilter::Lanczos3) {
    const double widen = std::max(scale, 1.0);
    for (int i = 0; i < src; ++i) taps.push_back({i, lanczos((i - centre) / widen)});
  } else if (f == ResampleFilter::Linear && src > dst) {
    const double lo = p * scale, hi = (p + 1) * scale;
    for (int i = 0; i < src; ++i)
      taps.push_back({i, std::max(0.0, std::min<double>(i + 1, hi) - std::max<double>(i, lo))});
  } else {
    const double c = std::clamp(centre, 0.0, src - 1.0);
    for (int i = 0; i < src; ++i) taps.push_back({i, std::max(0.0, 1.0 - std::fabs(i - c))});
  }
  double total = 0;
  for (auto& t : taps) total += t.second;
  for (auto& t : taps) t.second /= total;
  return taps;
}

// Exact results, clamped to 0..255 but not rounded.
std::vector<double> ReferencePlane(const Bitmap& src, int w, int h, ResampleFilter f) {
  const int channels = src.Channels();
  auto axis = [f](int from, int to) {
    std::vector<std::vector<std::pair<int, double>>> weights;
    for (int p = 0; p < to; ++p) {
      weights.push_back({});
      for (auto t : ReferenceWeights(from, to, p, f))
        if (t.second != 0.0) weights.back().push_back(t);
    }
    return weights;
  };
  const auto across = axis(src.Width(), w), down = axis(src.Height(), h);
  std::vector<double> out(static_cast<std::size_t>(w) * h * channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        double sum = 0;
        for (auto [sy, fy] : down[y])
          for (auto [sx, fx] : across[x]) sum += fy * fx * src.Row(sy)[sx * channels + c];
        out[(static_cast<std::size_t>(y) * w + x) * channels + c] = std::clamp(sum, 0.0, 255.0);
      }
  return out;
}

// How far the fast results lie beyond half a level from the exact ones; 0 means every
// value is the exact one rounded (either way at an exact half).
double ExcessError(const std::vector<double>& exact, const std::uint8_t* actual) {
  double excess = 0;
  for (std::size_t i = 0; i < exact.size(); ++i)
    excess = std::max(excess, std::fabs(actual[i] - exact[i]) - 0.5);
  return excess;
}

struct SizeCase {
  int sw, sh, w, h;
};

// Sizes 1x1 to and from, odd sizes, enlarging, shrinking, both at once, and a shrink far
// enough for very wide kernels.
const SizeCase kSizes[] = {{1, 1, 1, 1},   {1, 1, 5, 3},   {7, 5, 1, 1},   {13, 9, 5, 4},
                           {5, 4, 13, 11}, {40, 30, 17, 23}, {3, 1, 1, 7}, {64, 48, 21, 16},
                           {9, 7, 9, 3},   {301, 3, 4, 2},  {2, 2, 3, 3}};

// Nearest matches the reference exactly: both pick the same pixel by integer means. The
// filtered ones are within one level of it, and only where the exact value lies within
// kTolerance of a half: the fast path works with 14-bit weights and rounds the vertical
// sums to 1/64 level before the horizontal pass.
constexpr double kTolerance = 0.03;  // the pictures here reach 0.017

// Each form of the row loops on its own; a vector form the processor lacks is skipped
// with the reason, the plain one always runs.
class ResampleKernels : public testing::TestWithParam<RowKernels> {
 protected:
  void SetUp() override {
    if (!RowKernelsSupported(GetParam()))
      GTEST_SKIP() << "this processor lacks the instructions of the " << KernelName(GetParam())
                   << " form";
  }
  static const char* KernelName(RowKernels k) {
    return k == RowKernels::Plain ? "plain" : k == RowKernels::Sse2 ? "SSE2" : "AVX2";
  }
};

INSTANTIATE_TEST_SUITE_P(Forms, ResampleKernels,
                         testing::Values(RowKernels::Plain, RowKernels::Sse2, RowKernels::Avx2),
                         [](const testing::TestParamInfo<RowKernels>& info) {
                           return std::string(info.param == RowKernels::Plain  ? "Plain"
                                              : info.param == RowKernels::Sse2 ? "Sse2"
                                                                               : "Avx2");
                         });

TEST_P(ResampleKernels, MatchesSlowReference) {
  for (ResampleFilter f : kFilters)
    for (const SizeCase& s : kSizes)
      for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8}) {
        const Bitmap src = Picture(s.sw, s.sh, format, s.sw * 31 + s.sh);
        const Bitmap out = ResampleWithKernels(src, s.w, s.h, f, GetParam(), 1);
        ASSERT_EQ(out.Width(), s.w);
        ASSERT_EQ(out.Height(), s.h);
        ASSERT_EQ(out.Format(), format);
        const double excess = ExcessError(ReferencePlane(src, s.w, s.h, f), out.Data());
        EXPECT_LE(excess, f == ResampleFilter::Nearest ? 0.0 : kTolerance)
            << Name(f) << " " << s.sw << "x" << s.sh << " -> " << s.w << "x" << s.h
            << (format == PixelFormat::Gray8 ? " grey" : "");
      }
}

TEST(Resample, LargerPictureMatchesSlowReference) {
  const Bitmap src = Picture(97, 83, PixelFormat::Bgr24, 7);
  for (ResampleFilter f : kFilters)
    for (const SizeCase& s : {SizeCase{97, 83, 26, 22}, SizeCase{97, 83, 211, 150}}) {
      const Bitmap out = Resample(src, s.w, s.h, f);
      const double excess = ExcessError(ReferencePlane(src, s.w, s.h, f), out.Data());
      EXPECT_LE(excess, f == ResampleFilter::Nearest ? 0.0 : kTolerance) << Name(f) << " " << s.w;
    }
}

TEST(Resample, FlatPictureStaysExactlyFlat) {
  for (ResampleFilter f : kFilters)
    for (int level : {0, 1, 128, 254, 255})
      for (const SizeCase& s : kSizes) {
        Bitmap src(s.sw, s.sh);
        for (std::size_t i = 0; i < src.SizeBytes(); ++i)
          src.Data()[i] = static_cast<std::uint8_t>(level ^ (i % 3 == 1 ? 0x0f : 0));
        src.EnsureAlpha(static_cast<std::uint8_t>(255 - level));
        const Bitmap out = Resample(src, s.w, s.h, f);
        for (int y = 0; y < s.h; ++y)
          for (int x = 0; x < s.w; ++x)
            for (int c = 0; c < 3; ++c)
              ASSERT_EQ(out.Row(y)[3 * x + c], src.Data()[c])
                  << Name(f) << " level " << level << " at " << x << "," << y;
        for (int y = 0; y < s.h; ++y)
          for (int x = 0; x < s.w; ++x) ASSERT_EQ(out.AlphaRow(y)[x], 255 - level) << Name(f);
      }
}

TEST(Resample, SameSizeGivesIdenticalBitmap) {
  Bitmap colour = Picture(37, 21, PixelFormat::Bgr24, 3);
  AddAlpha(colour, 5);
  const Bitmap grey = Picture(16, 40, PixelFormat::Gray8, 4);
  for (ResampleFilter f : kFilters) {
    EXPECT_EQ(Resample(colour, 37, 21, f), colour) << Name(f);
    EXPECT_EQ(Resample(grey, 16, 40, f), grey) << Name(f);
  }
}

// A picture of equal width or height keeps that axis unfiltered: only the other one changes.
TEST(Resample, UnchangedAxisIsNotFiltered) {
  const Bitmap src = Picture(23, 1, PixelFormat::Gray8, 9);
  for (ResampleFilter f : kFilters) {
    const Bitmap tall = Resample(src, 23, 6, f);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 23; ++x) ASSERT_EQ(tall.Row(y)[x], src.Row(0)[x]) << Name(f);
  }
}

TEST(Resample, OneThreadEqualsManyThreadsByteForByte) {
  Bitmap src = Picture(311, 207, PixelFormat::Bgr24, 11);
  AddAlpha(src, 13);
  for (ResampleFilter f : kFilters)
    for (const SizeCase& s : {SizeCase{311, 207, 123, 95}, SizeCase{311, 207, 517, 401},
                              SizeCase{311, 207, 40, 300}}) {
      const Bitmap one = Resample(src, s.w, s.h, f, 1);
      EXPECT_EQ(Resample(src, s.w, s.h, f, 3), one) << Name(f) << " " << s.w;
      EXPECT_EQ(Resample(src, s.w, s.h, f, 8), one) << Name(f) << " " << s.w;
    }
  // More threads than rows.
  const Bitmap small = Picture(30, 20, PixelFormat::Bgr24, 15);
  for (ResampleFilter f : kFilters)
    EXPECT_EQ(Resample(small, 7, 5, f, 1000), Resample(small, 7, 5, f, 1)) << Name(f);
}

// The grey format, the colour channels and the alpha plane all go through the same filter:
// a picture with (g, g, g) pixels and alpha a gives the grey result of g in every channel
// and the grey result of a as alpha.
TEST(Resample, GreyColourAndAlphaAgree) {
  const Bitmap grey = Picture(45, 31, PixelFormat::Gray8, 17);
  const Bitmap alphaSource = Picture(45, 31, PixelFormat::Gray8, 19);
  Bitmap colour(45, 31);
  colour.EnsureAlpha();
  for (int y = 0; y < 31; ++y)
    for (int x = 0; x < 45; ++x) {
      for (int c = 0; c < 3; ++c) colour.Row(y)[3 * x + c] = grey.Row(y)[x];
      colour.AlphaRow(y)[x] = alphaSource.Row(y)[x];
    }
  for (ResampleFilter f : kFilters) {
    const Bitmap g = Resample(grey, 19, 52, f);
    const Bitmap a = Resample(alphaSource, 19, 52, f);
    const Bitmap c = Resample(colour, 19, 52, f);
    ASSERT_TRUE(c.HasAlpha());
    EXPECT_TRUE(g.IsGray());
    EXPECT_FALSE(g.HasAlpha());
    for (int y = 0; y < 52; ++y)
      for (int x = 0; x < 19; ++x) {
        for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(c.Row(y)[3 * x + ch], g.Row(y)[x]) << Name(f);
        ASSERT_EQ(c.AlphaRow(y)[x], a.Row(y)[x]) << Name(f);
      }
  }
}

// A part of a large enlargement, made alone, is that part of the whole result: the corner
// and parts anywhere else.
TEST(Resample, PartsEqualTheirPlaceInTheWholeResult) {
  Bitmap colour = Picture(53, 37, PixelFormat::Bgr24, 21);
  AddAlpha(colour, 23);
  const Bitmap grey = Picture(53, 37, PixelFormat::Gray8, 25);
  struct Case { int fullW, fullH, left, top, w, h; };
  for (const Bitmap* src : {static_cast<const Bitmap*>(&colour), &grey})
    for (ResampleFilter f : kFilters)
      for (const Case c : {Case{318, 222, 0, 0, 101, 77}, Case{318, 222, 0, 0, 318, 5}, Case{29, 19, 0, 0, 7, 19},
                           Case{53, 37, 0, 0, 20, 11}, Case{200, 30, 0, 0, 1, 1}, Case{64, 44, 5, 4, 53, 37},
                           Case{318, 222, 217, 140, 101, 82}, Case{29, 19, 3, 0, 26, 19}, Case{53, 37, 33, 26, 20, 11}}) {
        const Bitmap whole = Resample(*src, c.fullW, c.fullH, f);
        const Bitmap part = c.left == 0 && c.top == 0
                                ? ResampleTopLeft(*src, c.fullW, c.fullH, c.w, c.h, f)
                                : ResamplePart(*src, c.fullW, c.fullH, Rect{c.left, c.top, c.left + c.w - 1, c.top + c.h - 1}, f);
        ASSERT_EQ(part.Width(), c.w);
        ASSERT_EQ(part.Height(), c.h);
        ASSERT_EQ(part.HasAlpha(), src->HasAlpha());
        const std::size_t bytes = part.Stride(), skip = static_cast<std::size_t>(c.left) * src->Channels();
        for (int y = 0; y < c.h; ++y) {
          ASSERT_EQ(0, std::memcmp(part.Row(y), whole.Row(c.top + y) + skip, bytes))
              << Name(f) << " " << c.fullW << " at " << c.left << "," << c.top << " row " << y;
          if (src->HasAlpha()) {
            ASSERT_EQ(0, std::memcmp(part.AlphaRow(y), whole.AlphaRow(c.top + y) + c.left, c.w));
          }
        }
      }
  EXPECT_THROW(ResampleTopLeft(grey, 40, 40, 41, 10, ResampleFilter::Linear), ImageError);
  EXPECT_THROW(ResampleTopLeft(grey, 40, 40, 0, 10, ResampleFilter::Linear), ImageError);
  EXPECT_THROW(ResamplePart(grey, 40, 40, Rect{30, 0, 40, 9}, ResampleFilter::Linear), ImageError);
  EXPECT_THROW(ResamplePart(grey, 40, 40, Rect{-1, 0, 9, 9}, ResampleFilter::Lanczos3), ImageError);
}

// A region of a picture resampled in place gives the bytes of resampling its copy: regions
// at every edge, the whole picture, shrunk, enlarged and at its own size.
TEST(Resample, RegionsEqualResamplingTheirCopy) {
  Bitmap colour = Picture(61, 43, PixelFormat::Bgr24, 31);
  AddAlpha(colour, 33);
  const Bitmap grey = Picture(61, 43, PixelFormat::Gray8, 35);
  struct Case { Rect from; int w, h; };
  for (const Bitmap* src : {static_cast<const Bitmap*>(&colour), &grey})
    for (ResampleFilter f : kFilters)
      for (const Case c : {Case{{0, 0, 60, 42}, 23, 17}, Case{{0, 0, 29, 19}, 11, 7}, Case{{31, 23, 60, 42}, 97, 61},
                           Case{{7, 5, 40, 30}, 34, 26}, Case{{12, 0, 48, 42}, 5, 40}, Case{{60, 42, 60, 42}, 3, 2},
                           Case{{3, 9, 57, 11}, 120, 1}}) {
        const Bitmap expected = Resample(Crop(*src, c.from), c.w, c.h, f);
        const Bitmap actual = ResampleRegion(*src, c.from, c.w, c.h, f);
        ASSERT_EQ(actual.Width(), c.w);
        ASSERT_EQ(actual.Height(), c.h);
        ASSERT_EQ(actual.HasAlpha(), src->HasAlpha());
        for (int y = 0; y < c.h; ++y) {
          ASSERT_EQ(0, std::memcmp(actual.Row(y), expected.Row(y), actual.Stride()))
              << Name(f) << " region at " << c.from.left << "," << c.from.top << " row " << y;
          if (src->HasAlpha()) {
            ASSERT_EQ(0, std::memcmp(actual.AlphaRow(y), expected.AlphaRow(y), c.w));
          }
        }
      }
  EXPECT_THROW(ResampleRegion(grey, Rect{50, 0, 61, 9}, 5, 5, ResampleFilter::Linear), ImageError);
  EXPECT_THROW(ResampleRegion(grey, Rect{-1, 0, 9, 9}, 5, 5, ResampleFilter::Lanczos3), ImageError);
  EXPECT_THROW(ResampleRegion(grey, Rect{5, 5, 4, 9}, 5, 5, ResampleFilter::Lanczos3), ImageError);
}

TEST(Resample, RefusesEmptySizesAndEmptySource) {
  const Bitmap src = Picture(4, 4);
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {0, 0}, {-1, 3}, {3, -7}})
    EXPECT_THROW(Resample(src, w, h, ResampleFilter::Lanczos3), ImageError) << w << "x" << h;
  EXPECT_THROW(Resample(Bitmap(), 3, 3, ResampleFilter::Linear), ImageError);
  EXPECT_THROW(Resample(Bitmap(0, 5), 3, 3, ResampleFilter::Nearest), ImageError);
  EXPECT_THROW(Resample(src, 70000, 70000, ResampleFilter::Nearest), ImageError);
}

// The vector forms of the row loops give the same values as the plain one.
TEST_P(ResampleKernels, RowLoopsEqualThePlainForm) {
  std::uint32_t s = 99;
  auto next = [&s] { return s = s * 1664525u + 1013904223u; };
  std::vector<std::vector<std::uint8_t>> rows(25, std::vector<std::uint8_t>(203));
  for (auto& r : rows)
    for (auto& v : r) v = static_cast<std::uint8_t>(next() >> 24);
  std::vector<const std::uint8_t*> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  const RowKernels k = GetParam();
  for (int taps : {1, 2, 3, 7, 22, 25}) {
    // Weights at the bounds the tables keep: positives up to 2.0, negatives down to -1.0.
    std::vector<std::int16_t> w(taps);
    for (int k = 0; k < taps; ++k)
      w[k] = static_cast<std::int16_t>(k % 2 ? -(kWeightOne / taps) : 2 * kWeightOne / taps);
    for (std::size_t count : {0u, 1u, 15u, 16u, 17u, 33u, 64u, 203u}) {
      std::vector<std::int16_t> plain(count + 1, 7);
      VerticalPass(pointers.data(), w.data(), taps, count, plain.data(), RowKernels::Plain);
      std::vector<std::int16_t> vec(count + 1, 7);
      VerticalPass(pointers.data(), w.data(), taps, count, vec.data(), k);
      EXPECT_EQ(vec, plain) << "taps " << taps << " count " << count;
    }
  }
  for (ResampleFilter f : kFilters)
    for (auto [src, dst] : {std::pair{203, 57}, {203, 203}, {30, 203}, {5, 2}}) {
      const AxisTaps table = BuildAxisTaps(src, dst, f, kHorizontalTapMultiple);
      const std::size_t size = std::max(src, table.taps);
      std::vector<std::int16_t> planes(size * 3, 0);
      // Values below 0 and above 255 levels, and half levels (multiples of 32) that the
      // same-size table turns into exact ties.
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < src; ++i)
          planes[c * size + i] = static_cast<std::int16_t>(
              next() % 2 ? static_cast<int>(next() % 24000) - 4000
                         : 32 * static_cast<int>(next() % 700) - 4000);
      const std::int16_t* p[3] = {planes.data(), planes.data() + size, planes.data() + 2 * size};
      for (int channels : {1, 3}) {
        std::vector<std::uint8_t> plain(static_cast<std::size_t>(dst) * channels);
        HorizontalPass(p, table, channels, plain.data(), RowKernels::Plain);
        std::vector<std::uint8_t> vec(plain.size());
        HorizontalPass(p, table, channels, vec.data(), k);
        EXPECT_EQ(vec, plain) << Name(f) << " " << src << "->" << dst;
      }
    }
}

// Every table position sums to exactly one and reads inside the source (or the zeros
// after it that the horizontal pass provides).
TEST(ResampleTaps, WeightsSumToOneInsideTheSource) {
  for (ResampleFilter f : kFilters)
    for (auto [src, dst] : {std::pair{1, 1}, {1, 9}, {9, 1}, {6000, 1620}, {4000, 7}, {7, 4000},
                            {1000, 999}, {3, 2}}) {
      for (int multiple : {1, kHorizontalTapMultiple}) {
        const AxisTaps t = BuildAxisTaps(src, dst, f, multiple);
        ASSERT_EQ(t.first.size(), static_cast<std::size_t>(dst));
        EXPECT_EQ(t.taps % multiple, 0);
        for (int p = 0; p < dst; ++p) {
          int sum = 0;
          for (int k = 0; k < t.taps; ++k) {
            sum += t.Weights(p)[k];
            if (t.Weights(p)[k] != 0) {
              ASSERT_LT(t.first[p] + k, src) << Name(f);
            }
          }
          ASSERT_GE(t.first[p], 0);
          if (multiple == 1) {
            ASSERT_LE(t.first[p] + t.taps, src);
          }
          ASSERT_EQ(sum, kWeightOne) << Name(f) << " " << src << "->" << dst << " at " << p;
        }
      }
    }
}

}  // namespace
}  // namespace quintaro
