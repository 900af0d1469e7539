// The effects pictures are decoded once per process and file version, whichever engine asks
// first, and a picture decoded ahead is the one the render gets.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "engine/film/film_test_support.h"
#include "engine/film/overlay_pictures.h"
#include "engine/film/shared_effects_pictures.h"
#include "platform/band_runner.h"
#include "platform/buffer_pool.h"

namespace quintaro {
namespace {

using film_test::EffectsFolder;
using film_test::Flat;

TEST(SharedEffectsPictures, EnginesShareOneDecodeUntilTheFileChanges) {
  EffectsFolder folder;
  folder.Put("grain.jpg", Flat(40, 30, 90, 90, 90));
  OverlayPictures first(folder.path()), second(folder.path());
  const std::size_t before = SharedEffectsPictureDecodes();
  const auto a = first.Get("grain.jpg");
  const auto b = second.Get("grain.jpg");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(SharedEffectsPictureDecodes(), before + 1);

  // Another version of the file (another size on disk) is decoded again, for every engine.
  folder.Put("grain.jpg", Flat(60, 20, 200, 200, 200));
  const auto c = second.Get("grain.jpg");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Width(), 60);
  EXPECT_EQ(c->Row(0)[0], 200);
  EXPECT_EQ(first.Get("grain.jpg").get(), c.get());
  EXPECT_EQ(SharedEffectsPictureDecodes(), before + 2);
}

TEST(SharedEffectsPictures, DecodedAheadOnAnotherThreadAndAskedAtOnce) {
  EffectsFolder folder;
  folder.Put("film.jpg", Flat(50, 40, 30, 30, 30));
  folder.Put("quatro.jpg", Flat(50, 40, 60, 60, 60));
  const std::size_t before = SharedEffectsPictureDecodes();
  // Missing and unreadable names are passed over.
  std::ofstream(folder.path() / "broken.jpg") << "not a picture";
  RunBeside([&] { DecodeEffectsPictures(folder.path(), {"film.jpg", "missing.jpg", "broken.jpg"}); },
            [&] { RunBands(4, [&](int) { DecodeEffectsPictures(folder.path(), {"quatro.jpg"}); }); });
  EXPECT_EQ(SharedEffectsPictureDecodes(), before + 2);

  OverlayPictures render(folder.path());
  const auto film = render.Get("film.jpg");
  ASSERT_TRUE(film);
  EXPECT_EQ(film->Row(39)[3 * 49], 30);
  EXPECT_FALSE(render.Get("broken.jpg"));  // still refused, and logged now
  EXPECT_EQ(SharedEffectsPictureDecodes(), before + 2);

  // Outside a band the names are decoded one after the other, past the ones that fail.
  folder.Put("grain.jpg", Flat(50, 40, 90, 90, 90));
  DecodeEffectsPictures(folder.path(), {"missing.jpg", "broken.jpg", "grain.jpg", "film.jpg"});
  EXPECT_EQ(SharedEffectsPictureDecodes(), before + 3);
  const auto grain = render.Get("grain.jpg");
  ASSERT_TRUE(grain);
  EXPECT_EQ(grain->Row(0)[0], 90);
  EXPECT_EQ(SharedEffectsPictureDecodes(), before + 3);
}

TEST(SharedEffectsPictures, OverBudgetTheLeastRecentlyUsedLeave) {
  EffectsFolder folder;
  for (const char* name : {"one.jpg", "two.jpg", "three.jpg"}) folder.Put(name, Flat(100, 100, 10, 10, 10));
  ForgetSharedEffectsPictures();
  SetSharedEffectsPicturesBudget(Flat(100, 100, 10, 10, 10).SizeBytes() * 5 / 2);
  OverlayPictures engine(folder.path());
  engine.SetBudget(0);  // the engine's own cache keeps only the newest
  for (const char* name : {"one.jpg", "two.jpg", "three.jpg"}) ASSERT_TRUE(engine.Get(name));
  EXPECT_EQ(SharedEffectsPictureCount(), 2u);
  const std::size_t before = SharedEffectsPictureDecodes();
  engine.Get("one.jpg");  // left: decoded again
  engine.Get("three.jpg");
  EXPECT_EQ(SharedEffectsPictureDecodes(), before + 1);
  SetSharedEffectsPicturesBudget(std::size_t{256} << 20);
}

// A decode that goes over the budget drops the old picture first: the new one is made of the
// old one's pages (the pool keeps them for it) rather than of fresh ones.
TEST(SharedEffectsPictures, ADecodeOverBudgetTakesThePagesOfThePictureItDrops) {
  EffectsFolder folder;
  const Bitmap flat = Flat(1200, 1000, 10, 10, 10);  // large enough to be pooled
  for (const char* name : {"one.jpg", "two.jpg"}) folder.Put(name, flat);
  ForgetSharedEffectsPictures();
  SetSharedEffectsPicturesBudget(flat.SizeBytes() * 3 / 2);
  {
    const PooledPixelBuffers pooled;
    DecodeEffectsPictures(folder.path(), {"one.jpg"});
    DecodeEffectsPictures(folder.path(), {"two.jpg"});
    EXPECT_EQ(SharedEffectsPictureCount(), 1u);
    EXPECT_EQ(PooledPixelBuffers::IdleBytes(), 0u);
  }
  SetSharedEffectsPicturesBudget(std::size_t{256} << 20);
}

}  // namespace
}  // namespace quintaro
