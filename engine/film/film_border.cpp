#include "engine/film/film_border.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/film/overlay.h"
#include "platform/imageops/layers.h"
#include "platform/imageops/row_bands.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

// Positions "along" run the length of the strip (the long side, where the holes repeat),
// "across" from one rebate to the other.
int Sample(const Bitmap& b, bool alongX, int along, int across) {
  return alongX ? b.Row(across)[3 * static_cast<std::size_t>(along) + 1]
                : b.Row(along)[3 * static_cast<std::size_t>(across) + 1];
}

// Across positions in the outer quarter on each side, where the rebates and their holes are.
std::vector<int> RebateLines(int across) {
  std::vector<int> lines;
  const int band = std::max(1, across / 4);
  const int step = std::max(1, band / 24);
  for (int c = 0; c < band; c += step) {
    lines.push_back(c);
    lines.push_back(across - 1 - c);
  }
  return lines;
}

// The normalised correlation of a profile with itself moved by `lag`.
double Correlation(const std::vector<double>& p, int lag) {
  double sum = 0, a2 = 0, b2 = 0;
  for (std::size_t i = 0; i + lag < p.size(); ++i) {
    sum += p[i] * p[i + lag];
    a2 += p[i] * p[i];
    b2 += p[i + lag] * p[i + lag];
  }
  return a2 > 0 && b2 > 0 ? sum / std::sqrt(a2 * b2) : 0.0;
}

// The peak of the correlation near `lag`, to a fraction of a pixel.
double PeakNear(const std::vector<double>& p, int lag, int reach) {
  const int last = static_cast<int>(p.size()) - 2;
  int best = std::clamp(lag, 1, last);
  double mid = Correlation(p, best);
  for (int l = std::max(1, lag - reach); l <= std::min(last, lag + reach); ++l) {
    const double r = l == best ? mid : Correlation(p, l);
    if (r > mid) best = l, mid = r;
  }
  const double left = Correlation(p, best - 1), right = Correlation(p, best + 1);
  const double curve = left - 2 * mid + right;
  return curve < 0 ? best + std::clamp(0.5 * (left - right) / curve, -0.5, 0.5) : best;
}

}  // namespace

double FilmHolePitch(const Bitmap& picture) {
  if (picture.Empty() || picture.IsGray()) return 0.0;
  const bool alongX = picture.Width() >= picture.Height();
  const int along = alongX ? picture.Width() : picture.Height();
  const int across = alongX ? picture.Height() : picture.Width();
  const std::vector<int> lines = RebateLines(across);
  // The middle of the length only: the frame gaps at the ends are dark right across and
  // would outweigh the holes.
  const int first0 = along / 10, count0 = along - 2 * first0;
  std::vector<double> profile(static_cast<std::size_t>(count0), 0.0);
  double mean = 0;
  for (int a = 0; a < count0; ++a) {
    for (const int c : lines) profile[a] += Sample(picture, alongX, first0 + a, c);
    mean += profile[a];
  }
  mean /= std::max(1, count0);
  for (double& v : profile) v -= mean;

  const int minLag = std::max(2, across / 50), maxLag = std::min(count0 / 3, across / 2);
  if (maxLag <= minLag + 2) return 0.0;
  std::vector<double> r(static_cast<std::size_t>(maxLag + 2), 0.0);
  double best = 0;
  for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
    r[lag] = Correlation(profile, lag);
    if (lag >= minLag && lag <= maxLag) best = std::max(best, r[lag]);
  }
  if (best < 0.5) return 0.0;  // nothing repeats along the rebates
  // The shortest lag that correlates nearly as well as the best: one pitch, not several.
  int first = 0;
  for (int lag = minLag; lag <= maxLag && first == 0; ++lag)
    if (r[lag] >= 0.85 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) first = lag;
  if (first == 0) return 0.0;
  // Measured over as many pitches as the half length holds, the pitch is exact to a small
  // fraction of a pixel.
  const double coarse = PeakNear(profile, first, 1);
  const int count = std::max(1, static_cast<int>(count0 / 2 / coarse));
  return PeakNear(profile, RoundToIntClamped(count * coarse, 1, INT_MAX), std::max(1, first / 4)) / count;
}

namespace {

// The pitch of the last picture measured on this thread: the picture stays while its file
// does, so renders after the first find it here.
double CachedHolePitch(const std::shared_ptr<const Bitmap>& picture) {
  thread_local std::weak_ptr<const Bitmap> last;
  thread_local double pitch = 0.0;
  if (last.lock() != picture) {
    pitch = FilmHolePitch(*picture);
    last = picture;
  }
  return pitch;
}

// Fills `map` (as long as the result) from `source` pixels: `keep` at each end one to one,
// the middle scaled to what is left.
void FitMiddle(std::vector<int>& map, int source, int keep) {
  const int size = static_cast<int>(map.size());
  for (int i = 0; i < size; ++i) {
    int from = i;
    if (i >= size - keep)
      from = i - size + source;
    else if (i >= keep)
      from = keep + static_cast<int>((static_cast<std::int64_t>(i - keep) * 2 + 1) * (source - 2 * keep) /
                                     (2 * std::max(1, size - 2 * keep)));
    map[i] = std::clamp(from, 0, source - 1);
  }
}

}  // namespace

FilmStripMaps FilmStripMapsFor(const Bitmap& scaled, bool alongX, int length, int side, int cut, int period,
                               int copies) {
  FilmStripMaps maps;
  const int along = alongX ? scaled.Width() : scaled.Height();
  const int across = alongX ? scaled.Height() : scaled.Width();
  maps.along.resize(static_cast<std::size_t>(length));
  maps.across.resize(static_cast<std::size_t>(side));

  // Across: both rebates at the picture's own scale, the middle (the photograph's window and
  // the frame gaps, the same all the way across) fitted to what is left.
  FitMiddle(maps.across, across, std::min(across, side) * 3 / 10);
  if (cut == 0 && copies == 0) {
    // Nothing repeats along the strip to take out or repeat: its middle is fitted the same way.
    FitMiddle(maps.along, along, std::min(along, length) / 10);
    return maps;
  }

  // Along: the ends (gaps and corners) at the picture's own scale. In between, whole pitches
  // are taken out at one place (`cut` pixels) or one pitch repeated (`copies` more times), at
  // the place where the rebates match best across the seam: plain film, not a marking.
  const int shift = cut > 0 ? cut : period;
  int seam = 0;
  if (shift > 0) {
    const int margin = std::max(0, std::min(along / 10, (along - shift) / 3));
    const int lo = margin, hi = std::max(lo, along - margin - shift);
    const int reach = std::max(1, shift / 4);
    const std::vector<int> lines = RebateLines(across);
    // sums[x]: how far the columns before x differ from those `shift` further on, in the rebates.
    std::vector<std::int64_t> sums(static_cast<std::size_t>(along) + 1, 0);
    for (int x = 0; x < along; ++x) {
      std::int64_t d = 0;
      if (x + shift < along)
        for (const int c : lines) d += std::abs(Sample(scaled, alongX, x, c) - Sample(scaled, alongX, x + shift, c));
      sums[x + 1] = sums[x] + d;
    }
    auto range = [&](int from, int to) {  // [from, to)
      from = std::clamp(from, 0, along);
      to = std::clamp(to, from, along);
      return sums[to] - sums[from];
    };
    std::int64_t bestCost = -1;
    const int centre = (lo + hi) / 2;
    for (int a = lo; a <= hi; ++a) {
      // A cut joins a to a + cut; a repeated pitch must be plain film from end to end.
      const std::int64_t cost = cut > 0 ? range(a - reach, a + reach) : range(a - reach, a + period + reach);
      if (bestCost < 0 || cost < bestCost ||
          (cost == bestCost && std::abs(a - centre) < std::abs(seam - centre))) {
        bestCost = cost;
        seam = a;
      }
    }
  }
  for (int x = 0; x < length; ++x) {
    int from = x;
    if (cut > 0 && x >= seam)
      from = x + cut;
    else if (copies > 0 && x >= seam + period * (copies + 1))
      from = x - period * copies;
    else if (copies > 0 && x >= seam)
      from = seam + (x - seam) % period;
    maps.along[x] = std::clamp(from, 0, along - 1);
  }
  return maps;
}

bool ApplyFilm(Bitmap& image, OverlayPictures& pictures, const FilmGeometry& geometry) {
  const int width = geometry.OverlayWidth(), height = geometry.OverlayHeight();
  // Without a size, the overlay's own path logs and skips; a missing picture is logged by Get.
  if (width < 1 || height < 1)
    return AddOverlayPicture(image, pictures, kFilmPictureName, 255, 0, 0, BlendMode::Multiply, geometry);
  const auto stored = pictures.Get(kFilmPictureName);
  if (!stored) return false;

  // The picture is turned to the result's orientation; its long side, where the holes run,
  // then lies along the result's (the first for a square result).
  const bool turned = TurnsFor(stored->Width(), stored->Height(), width, height);
  const int pw = turned ? stored->Height() : stored->Width(), ph = turned ? stored->Width() : stored->Height();
  const bool alongX = pw >= ph;
  const int pictureAlong = alongX ? pw : ph, pictureAcross = alongX ? ph : pw;
  const int length = alongX ? width : height, side = alongX ? height : width;

  // Scaled so the rebates keep their share of the short side, the strip is as long as the
  // result give or take whole pitches; the scale is then trimmed so those whole pitches fill
  // the length exactly. A picture where nothing repeats along has its middle fitted instead.
  const double pitch = CachedHolePitch(stored);
  const double unit = pitch > 0 ? pitch : 1.0;
  const double ideal = static_cast<double>(side) / pictureAcross;
  const double maxCut = std::floor(0.6 * pictureAlong / unit);
  const double pitches =
      pitch > 0 ? std::clamp(std::nearbyint((pictureAlong - length / ideal) / unit), -1e6, maxCut) : 0.0;
  const double scale = pitch > 0 ? length / (pictureAlong - pitches * unit) : ideal;
  int cut = 0, period = 0, copies = 0;
  int scaledAlong = pitch > 0 ? length : RoundToIntClamped(pictureAlong * ideal, 1, INT_MAX / 2);
  if (pitches > 0) {
    cut = RoundToIntClamped(pitches * unit * scale, 0, INT_MAX / 2);
    scaledAlong = length + cut;
  } else if (pitches < 0) {
    period = std::max(1, RoundToIntClamped(unit * scale, 1, INT_MAX / 2));
    copies = static_cast<int>(-pitches);
    scaledAlong = length - copies * period;
  }
  if (scaledAlong < 2 || static_cast<std::int64_t>(scaledAlong) * pictureAcross / pictureAlong > INT_MAX / 2) {
    // Too small to cut into pitches: the picture as the result's shape.
    OverlayFit stretched;
    stretched.stretched = true;
    return AddOverlayPicture(image, pictures, kFilmPictureName, 255, 0, 0, BlendMode::Multiply, geometry, stretched);
  }
  const int scaledAcross =
      std::max(1, RoundToIntClamped(static_cast<double>(pictureAcross) * scaledAlong / pictureAlong, 1, INT_MAX / 2));
  OverlayCut fit;
  fit.turned = turned;
  fit.width = alongX ? scaledAlong : scaledAcross;
  fit.height = alongX ? scaledAcross : scaledAlong;
  const auto scaled = pictures.Get(kFilmPictureName, fit);
  if (!scaled) return false;
  if (scaledAlong == length && scaledAcross == side) {
    MergeLayerInto(image, *scaled, 0, 0, 255, static_cast<int>(BlendMode::Multiply));
    return true;
  }

  const FilmStripMaps maps = FilmStripMapsFor(*scaled, alongX, length, side, cut, period, copies);
  const std::vector<int>& columns = alongX ? maps.along : maps.across;
  const std::vector<int>& rows = alongX ? maps.across : maps.along;
  // Every pixel of the border is written from the maps: it needs no clearing first.
  Bitmap border = Bitmap::Uninitialized(width, height);
  ForEachRowBand(width, height, [&](RowRange band) {
    for (int y = band.begin; y < band.end; ++y) {
      const std::uint8_t* in = scaled->Row(rows[y]);
      std::uint8_t* out = border.Row(y);
      for (int x = 0; x < width; ++x) std::copy_n(in + 3 * static_cast<std::size_t>(columns[x]), 3, out + 3 * x);
    }
  });
  MergeLayerInto(image, border, 0, 0, 255, static_cast<int>(BlendMode::Multiply));
  return true;
}

void FilmBorderEffect(const TLomoProcessorParamsV2&, FilmEffectContext& context) {
  ApplyFilm(context.image, context.overlays, context.geometry);
}

void FilmBorderPictures(const TLomoProcessorParamsV2&, std::vector<std::string>& names) {
  names.emplace_back(kFilmPictureName);
}

}  // namespace quintaro
