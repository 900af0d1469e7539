/*
 * Checks the polaroid look byte for byte against a slow reference, which adjusts a copy of the
 * picture and then merges two plain colour layers over it.
 */
#include <gtest/gtest.h>

#include "engine/colour/polaroid.h"
#include "platform/bitmap_ops.h"
#include "platform/imageops/adjust.h"
#include "platform/imageops/layers.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

Bitmap FilledLayer(int w, int h, Rgb colour) {
  Bitmap b(w, h);
  Fill(b, colour);
  return b;
}

// The look built the long way: the adjustment, then two full-size colour layers merged.
Bitmap NaivePolaroid(const Bitmap& picture) {
  Bitmap adjusted = picture;
  AdjustBrightnessContrastSaturation(adjusted, {0, 20, 50});
  // The stack starts from the adjusted copy, so the adjustment has to be finished before this
  // line.
  LayerStack stack(adjusted);
  const int w = picture.Width(), h = picture.Height();
  stack.Add(Layer{FilledLayer(w, h, {7, 1, 66}), 0, 0, 255, 13});
  stack.Add(Layer{FilledLayer(w, h, {222, 155, 130}), 0, 0, 64, 4});
  stack.MergeAll();
  return stack.Picture();
}

TEST(Polaroid, SameBytesAsTheAdjustmentAndTwoMergedColourLayers) {
  for (int h : {3, 57}) {
    const Bitmap picture = test::RandomPicture(45, h, PixelFormat::Bgr24, 61);
    Bitmap out = picture;
    ApplyPolaroid(out);
    EXPECT_EQ(out, NaivePolaroid(picture));
    // Guards against both ways leaving the picture unchanged, which would also be equal.
    EXPECT_NE(out, picture);
  }
}

}  // namespace
}  // namespace quintaro
