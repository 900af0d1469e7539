#pragma once
// Views of a finished picture: copies with clipped or tonal zones painted in signal colours,
// and the tones median of a grey histogram.

#include <array>
#include <cstdint>
#include <span>

#include "platform/bitmap.h"
#include "platform/histogram.h"

namespace quintaro {

enum class MarkedView { White, Black, BlackAndWhitePixels, HighLights, Lights, Shadows, DeepShadows };

// A copy of `result` (colour) in which every pixel whose v = (R + G + B) div 3 falls in the
// view's zone is painted with the zone's colour.
Bitmap MarkedCopy(const Bitmap& result, MarkedView view);

// The first grey level at which the running sum of the counts exceeds half the total; 0 for
// an empty histogram.
std::uint8_t TonesMedianOf(std::span<const std::uint32_t, 256> grayCounts);

class TLomoProcessor;

// An engine's views of its pictures for the screen: each made from the engine's current
// result (the black-and-white one from its prepared image) when asked, owned here. The
// marked views share one picture: each is valid until the next marked view is asked for;
// the black-and-white one until it is asked for again.
class TResultViews {
 public:
  explicit TResultViews(const TLomoProcessor& engine) : engine_(engine) {}
  TResultViews(const TResultViews&) = delete;
  TResultViews& operator=(const TResultViews&) = delete;

  // The prepared image without colour (not the result).
  const Bitmap& BitmapInBlackAndWhite();
  const Bitmap& BitmapWithWhiteMarked() { return Marked(MarkedView::White); }
  const Bitmap& BitmapWithBlackMarked() { return Marked(MarkedView::Black); }
  const Bitmap& BitmapWithBlackAndWhitePixelsMarked() {
    return Marked(MarkedView::BlackAndWhitePixels);
  }
  const Bitmap& BitmapWithHighLightsMarked() { return Marked(MarkedView::HighLights); }
  const Bitmap& BitmapWithLightsMarked() { return Marked(MarkedView::Lights); }
  const Bitmap& BitmapWithShadowsMarked() { return Marked(MarkedView::Shadows); }
  const Bitmap& BitmapWithDeepShadowsMarked() { return Marked(MarkedView::DeepShadows); }
  const Bitmap& Marked(MarkedView view);
  // Histogram of the result.
  Histogram GetHistogram() const;

 private:
  const TLomoProcessor& engine_;
  Bitmap marked_, blackAndWhite_;
};

}  // namespace quintaro
