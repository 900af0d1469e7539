#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/masked_blend.h"
#include "engine/masked_merge_row.h"

namespace quintaro {
namespace {

// The vector rows divide the blend's sums (below 2^24) by 65025 in single precision: the
// truncated product must be the integer quotient for every one of them.
TEST(MaskedMergeRow, SinglePrecisionQuotientIsExactForEverySum) {
  int mismatches = 0, first = -1;
  for (int x = 0; x < (1 << 24); ++x)
    if (static_cast<int>(static_cast<float>(x) * kBlendInverse) != x / kBlendWhole) {
      if (first < 0) first = x;
      ++mismatches;
    }
  EXPECT_EQ(mismatches, 0) << "first at " << first;
}

// Every vector form against the plain one over all (background, top) byte pairs, every mask
// byte and a spread of alphas, in one row long enough for each form's blocks and a tail; and
// with the output written over the background.
TEST(MaskedMergeRow, EveryVectorFormGivesThePlainFormsBytes) {
  // 65536 + 53: after the last whole block of 32 come one of 16 and a tail of 5.
  const int count = 65536 + 53;
  std::vector<std::uint8_t> top(3 * count), bg(3 * count), mask(count);
  for (int i = 0; i < 3 * count; ++i) {
    bg[i] = static_cast<std::uint8_t>(i);
    top[i] = static_cast<std::uint8_t>((i >> 8) ^ (i >> 16));
  }
  // Runs of 0 (the vector forms copy those blocks) among every other mask byte.
  for (int i = 0; i < count; ++i) mask[i] = (i / 64) % 3 == 0 ? 0 : static_cast<std::uint8_t>(i * 7 + (i >> 8));
  for (TMergeRowForm form : {TMergeRowForm::Sse2, TMergeRowForm::Avx2, TMergeRowForm::Avx512}) {
    if (!MaskedMergeRowFormAvailable(form)) continue;
    for (int alpha : {0, 1, 128, 200, 254, 255}) {
      std::vector<std::uint8_t> plain(3 * count), fast(3 * count);
      MaskedMergeRowWith(TMergeRowForm::Plain, top.data(), bg.data(), mask.data(), alpha, plain.data(), count);
      MaskedMergeRowWith(form, top.data(), bg.data(), mask.data(), alpha, fast.data(), count);
      ASSERT_EQ(fast, plain) << "form " << static_cast<int>(form) << " alpha " << alpha;
      std::vector<std::uint8_t> over = bg;
      MaskedMergeRowWith(form, top.data(), over.data(), mask.data(), alpha, over.data(), count);
      ASSERT_EQ(over, plain) << "form " << static_cast<int>(form) << " alpha " << alpha << " in place";
    }
  }
}

// Short rows, as a brush's dirty rectangle has: every tail length after zero to two whole
// blocks, the bytes past the row left as they were.
TEST(MaskedMergeRow, ShortRowsAndTheirTailsGiveThePlainFormsBytes) {
  constexpr int kMost = 70, kPast = 16;
  std::vector<std::uint8_t> top(3 * (kMost + kPast)), bg(top.size()), mask(kMost + kPast);
  for (std::size_t i = 0; i < top.size(); ++i) {
    bg[i] = static_cast<std::uint8_t>(i * 37);
    top[i] = static_cast<std::uint8_t>(255 - i * 11);
  }
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<std::uint8_t>(i * 53 + 1);
  for (TMergeRowForm form : {TMergeRowForm::Sse2, TMergeRowForm::Avx2, TMergeRowForm::Avx512}) {
    if (!MaskedMergeRowFormAvailable(form)) continue;
    for (int count = 0; count <= kMost; ++count) {
      std::vector<std::uint8_t> plain(top.size(), 7), fast(top.size(), 7);
      MaskedMergeRowWith(TMergeRowForm::Plain, top.data(), bg.data(), mask.data(), 200, plain.data(), count);
      MaskedMergeRowWith(form, top.data(), bg.data(), mask.data(), 200, fast.data(), count);
      ASSERT_EQ(fast, plain) << "form " << static_cast<int>(form) << " count " << count;
    }
  }
}

}  // namespace
}  // namespace quintaro
