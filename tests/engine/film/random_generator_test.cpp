/*
 * Checks LomoRandom against FormulaGenerator draw by draw. The generator holds one state word that
 * Next, Random and Skip move on, so the tests compare State() as well as the returned values,
 * which shows a missed or extra draw. The last test covers the 32-bit value that SeedFromFileSize
 * takes from the size of a file.
 */
#include "engine/film/random_generator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/film/film_test_support.h"

namespace quintaro {
namespace {

using film_test::FormulaGenerator;

TEST(LomoRandom, FollowsTheFormula) {
  LomoRandom random(0);
  EXPECT_EQ(random.Next(), 1u);  // from 0 one draw gives 1
  EXPECT_EQ(random.Next(), 134775814u);
  random.Seed(0);
  EXPECT_EQ(random.Random(1000), 0);  // (1 * 1000) >> 32

  for (std::uint32_t seed : {0u, 1u, 123456789u, 0xFFFFFFFFu}) {
    LomoRandom ours(seed);
    FormulaGenerator formula{seed};
    for (int i = 0; i < 1000; ++i) {
      // Draw 13 asks for 102947 % 100000 = 2947; the largest product, 999 * 7919 = 7911081, still
      // fits an int.
      const int n = (i * 7919) % 100000;  // ranges 0, 7919, ... including 0
      ASSERT_EQ(ours.Random(n), formula.Random(n)) << "seed " << seed << " draw " << i;
      ASSERT_EQ(ours.State(), formula.x);
    }
  }
}

TEST(LomoRandom, ZeroAndNegativeRangesGiveZeroButStillDraw) {
  LomoRandom random(5);
  EXPECT_EQ(random.Random(0), 0);
  EXPECT_EQ(random.Random(-7), 0);
  // Two plain draws from the same seed must end in the same state, so neither call above may
  // return early without drawing.
  LomoRandom twice(5);
  twice.Next();
  twice.Next();
  EXPECT_EQ(random.State(), twice.State());
}

TEST(LomoRandom, SkipEqualsDrawingOneByOne) {
  for (std::uint64_t count : {0ull, 1ull, 2ull, 3ull, 1000ull, 65537ull, 24000000ull}) {
    LomoRandom jumped(987654321u), walked(987654321u);
    jumped.Skip(count);
    for (std::uint64_t i = 0; i < count; ++i) walked.Next();
    EXPECT_EQ(jumped.State(), walked.State()) << count;
  }
}

TEST(LomoRandom, SeedIsTheLowWordOfTheFileSize) {
  testing_support::TempFolder folder;
  const auto file = folder / "photo.jpg";
  std::ofstream(file) << std::string(1234, 'x');
  EXPECT_EQ(SeedFromFileSize(file), 1234u);
  // A renamed copy keeps the seed; another size changes it.
  std::filesystem::rename(file, folder / "renamed.jpg");
  EXPECT_EQ(SeedFromFileSize(folder / "renamed.jpg"), 1234u);
  // A size of 2^32 + 7 keeps only its low 32 bits, 7.
  std::filesystem::resize_file(folder / "renamed.jpg", (std::uint64_t{1} << 32) + 7);
  EXPECT_EQ(SeedFromFileSize(folder / "renamed.jpg"), 7u);
  // No file (or a picture given without one) counts as size -1.
  EXPECT_EQ(SeedFromFileSize(folder / "none.jpg"), 0xFFFFFFFFu);
  EXPECT_EQ(SeedFromFileSize({}), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace quintaro
