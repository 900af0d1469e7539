#include <gtest/gtest.h>

#include <cstdint>

#include "engine/film/bad_print.h"
#include "engine/film/film_test_support.h"
#include "engine/test_pictures.h"

namespace quintaro {
namespace {

using film_test::Flat;

// A seed that moves both channels in both directions on a picture `width` wide.
std::uint32_t SeedMovingEverything(int width) {
  LomoRandom random;
  for (std::uint32_t seed = 0;; ++seed) {
    const BadPrintOffsets o = DrawBadPrintOffsets(random, seed, width);
    if (o.blueX > 2 && o.blueY > 2 && o.greenX > 2 && o.greenY > 2) return seed;
  }
}

TEST(BadPrint, TheUncoveredEdgeKeepsThePicturesColour) {
  // White lost its blue and green along the top and the left edge: a pure red bar. A flat
  // picture of any colour now misprints into itself.
  const std::uint32_t seed = SeedMovingEverything(1000);
  for (const Rgb colour : {Rgb{255, 255, 255}, Rgb{128, 128, 128}, Rgb{40, 200, 90}}) {
    const Bitmap source = Flat(1000, 120, colour.r, colour.g, colour.b);
    Bitmap image = source;
    LomoRandom random;
    ApplyBadPrint(image, random, seed);
    EXPECT_EQ(image, source) << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
  }
  // On a photograph, no column of the edge is pure red.
  Bitmap photo = test::RandomPicture(1000, 120, PixelFormat::Bgr24, 3);
  LomoRandom random;
  ApplyBadPrint(photo, random, seed);
  for (int x = 0; x < 10; ++x) {
    int red = 0;
    for (int y = 0; y < 120; ++y) {
      const Rgb p = test::PixelAt(photo, x, y);
      red += p.r > 0 && p.g == 0 && p.b == 0;
    }
    EXPECT_LT(red, 5) << "column " << x;
  }
}

}  // namespace
}  // namespace quintaro
