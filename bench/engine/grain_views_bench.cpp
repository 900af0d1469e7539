// The film grain's three views of one photograph, at 6, 24 and 48 megapixels in landscape
// (3:2), portrait (2:3) and square, on mid grey and on a photograph: the screen's view (the
// picture fitted into a 1620 x 1080 box), the full-size render reduced to the screen's size
// (area average and Lanczos3) and a 1:1 part of 512 x 512 pixels. One iteration each: the
// counters are the measure (the grain's deviation in each view and their ratios, the 1:1
// part's bytes that differ from the full-size render's, and the correlation length of the
// full-size grain where its autocorrelation falls to 1/e), not the time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/film/grain_picture.h"
#include "engine/multiplier/multiplier_image.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/resample.h"

namespace quintaro {
namespace {

constexpr int kStrength = 200;
constexpr int kPartSide = 512;

struct Shape {
  int width, height;
};

Shape ShapeOf(int megapixels, int kind) {
  const double pixels = megapixels * 1e6;
  switch (kind) {
    case 0: return {static_cast<int>(std::lround(std::sqrt(pixels * 1.5))), static_cast<int>(std::lround(std::sqrt(pixels / 1.5)))};
    case 1: return {static_cast<int>(std::lround(std::sqrt(pixels / 1.5))), static_cast<int>(std::lround(std::sqrt(pixels * 1.5)))};
    default: return {static_cast<int>(std::lround(std::sqrt(pixels))), static_cast<int>(std::lround(std::sqrt(pixels)))};
  }
}

Shape ScreenOf(Shape full) {
  const double fit = std::min(1620.0 / full.width, 1080.0 / full.height);
  return {static_cast<int>(std::lround(full.width * fit)), static_cast<int>(std::lround(full.height * fit))};
}

Bitmap Picture(Shape full, bool photo) {
  if (!photo) {
    Bitmap grey(full.width, full.height);
    Fill(grey, Rgb{128, 128, 128});
    return grey;
  }
  const Bitmap source = LoadImageFile(std::filesystem::path(QUINTARO_TESTDATA_DIR) / "kodim03.png");
  return Resample(source, full.width, full.height, ResampleFilter::Lanczos3);
}

// The engine's grain step: the grain overlaid, as a multiplier, at the strength.
Bitmap Grained(const Bitmap& picture, const GrainView& view) {
  Bitmap multiplier;
  PrepairMultiplierBitmap(GrainOverlaid(picture, GrainPicture(view)), picture, multiplier);
  Bitmap out = picture;
  QuarterFlags flags;
  ApplyMultiplierImage(out, multiplier, kStrength, flags);
  return out;
}

// The green channel's change from `plain` to `grained`.
std::vector<float> Change(const Bitmap& grained, const Bitmap& plain) {
  std::vector<float> d(static_cast<std::size_t>(plain.PixelCount()));
  std::size_t i = 0;
  for (int y = 0; y < plain.Height(); ++y)
    for (int x = 0; x < plain.Width(); ++x) d[i++] = static_cast<float>(grained.Row(y)[3 * x + 1] - plain.Row(y)[3 * x + 1]);
  return d;
}

double Deviation(const std::vector<float>& d) {
  double sum = 0, squares = 0;
  for (const float v : d) sum += v, squares += static_cast<double>(v) * v;
  const double mean = sum / d.size();
  return std::sqrt(std::max(0.0, squares / d.size() - mean * mean));
}

// Where the autocorrelation along rows and along columns falls to 1/e (the longer).
double CorrelationLength(const std::vector<float>& d, int width, int height) {
  double mean = 0;
  for (const float v : d) mean += v;
  mean /= d.size();
  auto at = [&](int x, int y) { return d[static_cast<std::size_t>(y) * width + x] - mean; };
  auto correlation = [&](int dx, int dy) {
    double sum = 0, zero = 0;
    for (int y = 0; y + dy < height; ++y)
      for (int x = 0; x + dx < width; ++x) sum += at(x, y) * at(x + dx, y + dy), zero += at(x, y) * at(x, y);
    return sum / zero;
  };
  const double threshold = std::exp(-1.0);
  double longest = 0;
  for (const bool rows : {true, false}) {
    double before = 1.0;
    for (int s = 1; s < 128; ++s) {
      const double r = rows ? correlation(s, 0) : correlation(0, s);
      if (r < threshold) {
        longest = std::max(longest, s - 1 + (before - threshold) / (before - r));
        break;
      }
      before = r;
    }
  }
  return longest;
}

void BM_GrainViews(benchmark::State& state) {
  const Shape full = ShapeOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const Shape screen = ScreenOf(full);
  const bool photo = state.range(2) != 0;
  for (auto _ : state) {
    const Bitmap plain = Picture(full, photo);
    GrainView whole;
    whole.width = whole.fullWidth = full.width;
    whole.height = whole.fullHeight = full.height;
    whole.seed = 123456789u;
    const Bitmap grained = Grained(plain, whole);

    // The screen's view, prepared from the full size as the engine prepares it.
    const Bitmap plainScreen = Resample(plain, screen.width, screen.height, ResampleFilter::Lanczos3);
    GrainView onScreen = whole;
    onScreen.width = screen.width;
    onScreen.height = screen.height;
    const double screenDeviation = Deviation(Change(Grained(plainScreen, onScreen), plainScreen));

    double reduced[2];
    int filter = 0;
    for (const ResampleFilter f : {ResampleFilter::Linear, ResampleFilter::Lanczos3})
      reduced[filter++] = Deviation(Change(Resample(grained, screen.width, screen.height, f),
                                           Resample(plain, screen.width, screen.height, f)));

    // A 1:1 part in the middle, and the full-size grain there.
    const Rect part{(full.width - kPartSide) / 2, (full.height - kPartSide) / 2,
                    (full.width - kPartSide) / 2 + kPartSide - 1, (full.height - kPartSide) / 2 + kPartSide - 1};
    GrainView partView = whole;
    partView.width = partView.height = kPartSide;
    partView.fullSizePart = true;
    partView.originX = part.left;
    partView.originY = part.top;
    const Bitmap partGrained = Grained(Crop(plain, part), partView);
    const Bitmap fullThere = Crop(grained, part);
    double differing = 0;
    for (std::size_t i = 0; i < partGrained.SizeBytes(); ++i) differing += partGrained.Data()[i] != fullThere.Data()[i];
    const std::vector<float> change = Change(fullThere, Crop(plain, part));

    state.counters["screen_dev"] = screenDeviation;
    state.counters["reduced_area_dev"] = reduced[0];
    state.counters["reduced_lanczos_dev"] = reduced[1];
    state.counters["ratio_area"] = screenDeviation / reduced[0];
    state.counters["ratio_lanczos"] = screenDeviation / reduced[1];
    state.counters["full_dev"] = Deviation(change);
    state.counters["corr_len"] = CorrelationLength(change, kPartSide, kPartSide);
    state.counters["part_bytes_differ"] = differing;
  }
}

BENCHMARK(BM_GrainViews)
    ->ArgNames({"MP", "shape", "photo"})
    ->ArgsProduct({{6, 24, 48}, {0, 1, 2}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quintaro
