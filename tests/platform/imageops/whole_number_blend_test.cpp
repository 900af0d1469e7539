#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/imageops/whole_number_blend.h"
#include "platform/imageops/blend_modes.h"
#include "platform/imageops/vector_kernels.h"
#include "platform/numeric.h"

namespace quintaro {
namespace {

constexpr BlendMode kWholeNumberModes[] = {BlendMode::Normal, BlendMode::Multiply, BlendMode::Screen,
                                           BlendMode::Overlay, BlendMode::HardLight};

// Every below and above value once: pair i is (i / 256, i % 256).
void EveryPair(std::vector<std::uint8_t>& below, std::vector<std::uint8_t>& above) {
  below.resize(65536);
  above.resize(65536);
  for (int i = 0; i < 65536; ++i) {
    below[i] = static_cast<std::uint8_t>(i >> 8);
    above[i] = static_cast<std::uint8_t>(i & 255);
  }
}

// The whole-number bytes are the merge formula's in doubles for every below, above and
// transparency, one byte at a time and a row at a time with and without the vector form.
TEST(WholeNumberBlend, EveryPairAndTransparencyGivesTheFormulasByte) {
  std::vector<std::uint8_t> below, above;
  EveryPair(below, above);
  for (BlendMode mode : kWholeNumberModes) {
    const WholeNumberBlend form = WholeNumberBlendOf(mode);
    ASSERT_NE(form, WholeNumberBlend::None);
    const ChannelBlend f = BlendModeForCode(static_cast<int>(mode)).red;
    for (int t = 1; t <= 255; ++t) {
      const double a = MergeWeight(255, t);
      std::vector<std::uint8_t> expected(65536);
      for (int i = 0; i < 65536; ++i) {
        expected[i] = ToByteRange(below[i] * (1.0 - a) + f(below[i], above[i]) * a);
        if (BlendByteInWholeNumbers(form, t, below[i], above[i]) != expected[i])
          FAIL() << BlendModeForCode(static_cast<int>(mode)).name << " t " << t << " below " << int(below[i])
                 << " above " << int(above[i]);
      }
      for (bool vector : {true, false}) {
        std::vector<std::uint8_t> row = below;
        SetVectorKernelsEnabled(vector);
        BlendBytesInWholeNumbers(form, t, above.data(), row.data(), row.size());
        SetVectorKernelsEnabled(true);
        ASSERT_EQ(row, expected) << BlendModeForCode(static_cast<int>(mode)).name << " t " << t
                                 << (vector ? " vector" : " plain");
      }
    }
  }
}

// Rows of every short length stop at their end and finish their tail, at transparency 255 (the
// 16-byte steps) and below it (the 8-byte ones).
TEST(WholeNumberBlend, RowsOfEveryLength) {
  for (int t : {255, 90})
    for (std::size_t n = 0; n <= 40; ++n) {
      std::vector<std::uint8_t> above(n), below(n);
      for (std::size_t i = 0; i < n; ++i) {
        above[i] = static_cast<std::uint8_t>(i * 37 + 11);
        below[i] = static_cast<std::uint8_t>(i * 91 + 5);
      }
      std::vector<std::uint8_t> expected = below;
      for (std::size_t i = 0; i < n; ++i)
        expected[i] = BlendByteInWholeNumbers(WholeNumberBlend::Overlay, t, below[i], above[i]);
      BlendBytesInWholeNumbers(WholeNumberBlend::Overlay, t, above.data(), below.data(), n);
      ASSERT_EQ(below, expected) << "t " << t << " length " << n;
    }
}

TEST(WholeNumberBlend, OtherModesHaveNone) {
  for (BlendMode mode : {BlendMode::SoftLight, BlendMode::Add, BlendMode::Red, BlendMode::Hue})
    EXPECT_EQ(WholeNumberBlendOf(mode), WholeNumberBlend::None);
}

}  // namespace
}  // namespace quintaro
