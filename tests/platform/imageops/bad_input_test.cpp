// Every operation on degenerate pictures and out-of-range values: no crash, no stray
// read or write (run under -fsanitize=address to see the latter), sizes unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/imageops/adjust.h"
#include "platform/imageops/contrast3.h"
#include "platform/imageops/gaussian_blur.h"
#include "platform/imageops/layers.h"
#include "platform/imageops/motion_blur.h"
#include "platform/imageops/red_eye.h"
#include "platform/imageops/sharpen.h"
#include "platform/imageops/shift_channel.h"
#include "platform/imageops/sobel.h"
#include "platform/imageops/unsharp_mask.h"
#include "tests/platform/imageops/fixtures.h"

namespace quintaro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Pairs a label, which each failure message prints, with a call that changes its picture in place.
struct Op {
  std::string name;
  std::function<void(Bitmap&)> run;
};

// Each lambda fixes the awkward arguments, so the test can run operations of different signatures
// through one loop. The values mix NaN, infinities, negatives and 1 << 30, a size that still fits
// an int but overflows if it is doubled. The last entry lays a colour layer at x = Width() and y =
// -3: its three rows are -3 to -1, so it misses the picture on both axes, and on a grey picture
// the formats differ too.
std::vector<Op> Operations() {
  return {
      {"blur nan", [](Bitmap& b) { GaussianBlur(b, kNaN); }},
      {"blur huge", [](Bitmap& b) { GaussianBlur(b, 1e12); }},
      {"blur small", [](Bitmap& b) { GaussianBlur(b, 0.2); }},
      {"sharpen huge", [](Bitmap& b) { Sharpen(b, 1 << 30, 1 << 30); }},
      {"sharpen negative", [](Bitmap& b) { Sharpen(b, -1, -1); }},
      {"unsharp", [](Bitmap& b) { UnsharpMask(b, UnsharpMaskParams{kInf, kInf, kNaN}); }},
      {"sobel", [](Bitmap& b) { SobelEdges(b); }},
      {"motion", [](Bitmap& b) { MotionBlur(b, MotionBlurParams{kInf, 1 << 30, kNaN}); }},
      {"motion small", [](Bitmap& b) { MotionBlur(b, MotionBlurParams{30, 3, 2}); }},
      {"adjust", [](Bitmap& b) { AdjustBrightnessContrastSaturation(b, {kInf, -kInf, kNaN}); }},
      {"saturation", [](Bitmap& b) { AdjustSaturation(b, -1e300); }},
      {"contrast", [](Bitmap& b) { Contrast(b, kInf); }},
      {"contrast3", [](Bitmap& b) { Contrast3(b, 1 << 30, Channel::Red); }},
      {"shift", [](Bitmap& b) { ShiftChannel(b, -(1 << 30), 1 << 30, 0, ShiftEdge::Fill, 3); }},
      {"red eye", [](Bitmap& b) { RemoveRedEyes(b); }},
      {"layer", [](Bitmap& b) { MergeLayerInto(b, NoiseBitmap(9, 9, b.Format()), -4, -4, 200, 14); }},
      {"layer from outside", [](Bitmap& b) { MergeLayerInto(b, NoiseBitmap(3, 3), b.Width(), -3, 255, 34); }},
  };
}

TEST(BadInput, DegeneratePicturesKeepTheirSize) {
  for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8}) {
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}, std::pair{1, 1}, std::pair{1, 9},
                        std::pair{9, 1}, std::pair{2, 2}}) {
      for (const Op& op : Operations()) {
        // A fresh picture for each operation, so that damage done by one cannot hide or cause a
        // failure in the next.
        Bitmap b = NoiseBitmap(w, h, format);
        // A constant alpha makes a stray write to the plane visible in the last pixel checked
        // below.
        b.EnsureAlpha(77);
        op.run(b);
        EXPECT_EQ(b.Width(), w) << op.name;
        EXPECT_EQ(b.Height(), h) << op.name;
        EXPECT_EQ(b.Format(), format) << op.name;
        EXPECT_TRUE(b.HasAlpha()) << op.name;
        // An empty picture has no last pixel: h - 1 or w - 1 would be -1.
        if (w > 0 && h > 0) {
          EXPECT_EQ(b.AlphaRow(h - 1)[w - 1], 77) << op.name;
        }
      }
    }
  }
}

TEST(BadInput, RowFormsClipTheirRowsAndRefuseMismatchedTargets) {
  const Bitmap source = NoiseBitmap(6, 4);
  Bitmap target(6, 4);
  // Ranges are half open, so on four rows the first clips to 0 to 4, the second is reversed, the
  // third starts just past the last row and the fourth ends above the first. These calls pass by
  // neither throwing nor crashing; the pixels are not compared.
  for (RowRange rows : {RowRange{-100, 100}, RowRange{3, 1}, RowRange{4, 9}, RowRange{-9, -2}}) {
    GaussianBlurRows(source, target, 1.5, rows);
    SharpenRows(source, target, 32, 2, rows);
    UnsharpMaskRows(source, target, UnsharpMaskParams{1, 1, 0}, rows);
    SobelEdgesRows(source, target, rows);
    MotionBlurRows(source, target, MotionBlurParams{10, 3, 2}, rows);
    AdjustBrightnessContrastSaturationRows(target, {50, 10, 10}, rows);
  }
  // Same size as the source, so only the pixel format can cause the refusal.
  Bitmap other(6, 4, PixelFormat::Gray8);
  EXPECT_THROW(SharpenRows(source, other, 32, 2, RowRange{0, 4}), ImageError);
  EXPECT_THROW(UnsharpMaskRows(source, other, UnsharpMaskParams{1, 1, 0}, RowRange{0, 4}), ImageError);
  EXPECT_THROW(SobelEdgesRows(source, other, RowRange{0, 4}), ImageError);
  // Source and target are one bitmap here. The blur reads neighbouring rows, so writing into its
  // own source would feed rows already blurred into later ones.
  Bitmap self = source;
  EXPECT_THROW(GaussianBlurRows(self, self, 1, RowRange{0, 4}), ImageError);
}

}  // namespace
}  // namespace quintaro
