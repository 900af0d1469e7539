#include "platform/imageops/motion_blur.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/imageops/row_bands.h"
#include "platform/imageops/pixel_math.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {
struct Tap {
  int dx, dy;
  double weight;
};

// Prepared once per call: the trail's offsets and normalised weights.
std::vector<Tap> Trail(const MotionBlurParams& p) {
  const int radius = std::clamp(p.radius, 0, kMaxMotionBlurRadius);
  const double sigma = ClampFinite(p.sigma, kMinMotionBlurSigma, 1e6);
  const double angle = std::isfinite(p.angle) ? std::fmod(p.angle, 360.0) * std::numbers::pi / 180.0 : 0.0;
  std::vector<Tap> taps;
  double sum = 0.0;
  for (int k = 0; k <= radius; ++k) {
    const double w = std::exp(-static_cast<double>(k) * k / (2.0 * sigma * sigma));
    taps.push_back(Tap{static_cast<int>(RoundHalfEven(k * std::cos(angle))),
                       static_cast<int>(RoundHalfEven(-k * std::sin(angle))), w});
    sum += w;
  }
  for (Tap& t : taps) t.weight /= sum;
  return taps;
}

void BlurRows(const Bitmap& source, Bitmap& target, const std::vector<Tap>& trail, RowRange rows) {
  const int w = source.Width(), h = source.Height(), c = source.Channels();
  std::vector<double> sum(static_cast<std::size_t>(c));
  for (int y = rows.begin; y < rows.end; ++y) {
    std::uint8_t* out = target.Row(y);
    for (int x = 0; x < w; ++x) {
      std::fill(sum.begin(), sum.end(), 0.0);
      for (const Tap& t : trail) {
        const std::uint8_t* p =
            source.Row(std::clamp(y + t.dy, 0, h - 1)) + static_cast<std::size_t>(std::clamp(x + t.dx, 0, w - 1)) * c;
        for (int ch = 0; ch < c; ++ch) sum[ch] += t.weight * p[ch];
      }
      for (int ch = 0; ch < c; ++ch) out[static_cast<std::size_t>(x) * c + ch] = FastToByteRange(sum[ch]);
    }
  }
}
}  // namespace

void MotionBlurRows(const Bitmap& source, Bitmap& target, const MotionBlurParams& params, RowRange rows) {
  if (source.Width() != target.Width() || source.Height() != target.Height() ||
      source.Format() != target.Format())
    throw ImageError("MotionBlurRows: the target must have the source's size and format");
  if (&source == &target) throw ImageError("MotionBlurRows: the target must not be the source");
  BlurRows(source, target, Trail(params), ClipRows(rows, source.Height()));
}

void MotionBlur(Bitmap& bitmap, const MotionBlurParams& params) {
  if (bitmap.Empty() || std::clamp(params.radius, 0, kMaxMotionBlurRadius) == 0) return;
  const std::vector<Tap> trail = Trail(params);
  Bitmap out = Bitmap::Uninitialized(bitmap.Width(), bitmap.Height(), bitmap.Format());
  ForEachRowBand(bitmap.Width(), bitmap.Height(), [&](RowRange rows) { BlurRows(bitmap, out, trail, rows); });
  AdoptPixels(bitmap, std::move(out));
}

}  // namespace quintaro
