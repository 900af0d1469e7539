// The vector form of the multiplier tables against the plain loop, on the same machine: every
// check runs both with the vector forms switched off and on and wants the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/multiplier/multiplier_image.h"
#include "engine/sharpen/multiplier_chain.h"
#include "platform/imageops/vector_kernels.h"
#include "test_pictures.h"
#include "vector_forms.h"

namespace quintaro {
namespace {

using test::RandomPicture;

const bool kHasVectorForm = PROCESSOR_HAS("avx512f") && PROCESSOR_HAS("avx512vl");

// Runs `make` with the vector forms off, then on, and returns both pictures.
template <typename Make>
std::pair<Bitmap, Bitmap> PlainAndVector(Make make) {
  SetVectorKernelsEnabled(false);
  Bitmap plain = make();
  SetVectorKernelsEnabled(true);
  Bitmap vector = make();
  return {std::move(plain), std::move(vector)};
}

// Strength 0 and 255, ordinary, negative and beyond-range ones (factors below 0 and over 2).
constexpr int kStrengths[] = {0, 1, 127, 200, 255, -37, 311, 1000};

// Widths 1..40 meet every remainder of the vector blocks; 517 meets many blocks and a tail.
std::vector<int> Widths() {
  std::vector<int> w;
  for (int i = 1; i <= 40; ++i) w.push_back(i);
  w.push_back(517);
  return w;
}

MultiplierScaling ScalingOf(int strength, bool reverse) {
  return reverse ? MultiplierScaling::Reverse(strength) : MultiplierScaling::Forward(strength);
}

TEST(MultiplierVectorForm, ScalingRowsInPlaceMatchesThePlainLoop) {
  SKIP_WITHOUT_VECTOR_FORM(kHasVectorForm, "AVX-512F/VL");
  for (bool reverse : {false, true})
    for (int strength : kStrengths) {
      const MultiplierScaling scaling = ScalingOf(strength, reverse);
      for (int width : Widths()) {
        const Bitmap source = RandomPicture(width, 3, PixelFormat::Bgr24, width * 31 + strength);
        const Bitmap multiplier = RandomPicture(width, 3, PixelFormat::Gray8, width * 17 + 5);
        auto [plain, vector] = PlainAndVector([&] {
          Bitmap b = source;
          ScaleRowsByMultiplier(b, multiplier, scaling, RowRange{0, b.Height()});
          return b;
        });
        ASSERT_EQ(plain, vector) << "width " << width << " strength " << strength
                                 << (reverse ? " reverse" : " forward");
      }
    }
}

TEST(MultiplierVectorForm, ChainsOfOneToEightStepsMatchThePlainLoop) {
  SKIP_WITHOUT_VECTOR_FORM(kHasVectorForm, "AVX-512F/VL");
  for (std::size_t count = 1; count <= kMaxChainSteps; ++count)
    for (int width : Widths()) {
      const Bitmap source = RandomPicture(width, 4, PixelFormat::Bgr24, width + 1000 * count);
      std::vector<Bitmap> multipliers;
      std::vector<MultiplierStep> steps;
      for (std::size_t k = 0; k < count; ++k)
        multipliers.push_back(RandomPicture(width, 4, PixelFormat::Gray8, width * 7 + k));
      for (std::size_t k = 0; k < count; ++k)
        steps.push_back({&multipliers[k], kStrengths[(k + count) % std::size(kStrengths)]});
      auto [plain, vector] = PlainAndVector([&] {
        Bitmap out, also;
        QuarterFlags flags;
        ApplyMultiplierChain(source, steps, out, &also, flags);
        EXPECT_EQ(out, also);
        return out;
      });
      ASSERT_EQ(plain, vector) << "width " << width << ", " << count << " steps";
    }
}

// Row m of the picture has multiplier m; pixel c has the channels c, 255 - c and 3c mod 256,
// so every (multiplier, channel value) pair is met in every channel position.
TEST(MultiplierVectorForm, EveryMultiplierAndChannelValueGivesTheTableByte) {
  Bitmap picture(256, 256, PixelFormat::Bgr24), multiplier(256, 256, PixelFormat::Gray8);
  for (int m = 0; m < 256; ++m)
    for (int c = 0; c < 256; ++c) {
      std::uint8_t* p = picture.Row(m) + 3 * c;
      p[0] = static_cast<std::uint8_t>(c), p[1] = static_cast<std::uint8_t>(255 - c);
      p[2] = static_cast<std::uint8_t>(3 * c);
      multiplier.Row(m)[c] = static_cast<std::uint8_t>(m);
    }
  // Forward factors are computed rather than looked up in the vector form: a sweep of
  // strengths, every thirteenth from -300 to 700, besides the usual ones.
  std::vector<std::pair<int, bool>> cases;
  for (int strength : {0, 64, 200, 255, -90, 400}) {
    cases.push_back({strength, false});
    cases.push_back({strength, true});
  }
  for (int strength = -300; strength <= 700; strength += 13) cases.push_back({strength, false});
  // The plain loop always, the vector form where the processor has it.
  for (const bool vector : {false, true}) {
    SetVectorKernelsEnabled(vector);
    for (auto [strength, reverse] : cases) {
      const MultiplierScaling scaling = ScalingOf(strength, reverse);
      Bitmap b = picture;
      ScaleRowsByMultiplier(b, multiplier, scaling, RowRange{0, 256});
      for (int m = 0; m < 256; ++m)
        for (int i = 0; i < 3 * 256; ++i)
          ASSERT_EQ(b.Row(m)[i], scaling.ForMultiplier(static_cast<std::uint8_t>(m))[picture.Row(m)[i]])
              << "m " << m << " channel byte " << i << " strength " << strength
              << (reverse ? " reverse" : " forward") << (vector ? " vector" : " plain");
    }
  }
  SetVectorKernelsEnabled(true);
}

}  // namespace
}  // namespace quintaro
