#include "engine/pipeline/stage_store.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "test_pictures.h"

namespace quintaro {
namespace {

// A stage that drew nothing shares the picture before it instead of keeping a copy.
TEST(StageStore, ASharedPictureReadsThePictureBeforeItUntilEitherIsWritten) {
  const Bitmap prepared = test::RandomPicture(8, 6, PixelFormat::Bgr24, 1);
  const Bitmap first = test::RandomPicture(8, 6, PixelFormat::Bgr24, 2);
  StageStore store;
  // Nothing to share before the first stage, nor a picture that is not kept.
  EXPECT_FALSE(store.ShareEarlier(StageInput::AfterSharpAndClean));
  EXPECT_FALSE(store.ShareEarlier(StageInput::AfterBrushes));
  EXPECT_FALSE(store.ShareEarlier(StageInput::AllButTones));

  // A picture that waits for the prepared image is shared as it is filled.
  store.ResetToPrepared("prepared");
  ASSERT_TRUE(store.ShareEarlier(StageInput::AfterBrushes));
  EXPECT_EQ(store.Read(StageInput::AfterBrushes, prepared), prepared);
  EXPECT_EQ(store.FilledOnRead(), 1);

  // A chain reads the first picture; the sharers keep their own (empty) recipes.
  store.Write(StageInput::AfterSharpAndClean) = first;
  ASSERT_FALSE(store.Ready(StageInput::AfterBrushes)) << "the written picture is not the one shared";
  ASSERT_TRUE(store.ShareEarlier(StageInput::AfterBrushes));
  ASSERT_TRUE(store.ShareEarlier(StageInput::AfterColours));
  EXPECT_TRUE(store.Ready(StageInput::AfterColours));
  EXPECT_EQ(store.Read(StageInput::AfterColours, prepared), first);
  EXPECT_EQ(store.Recipe(StageInput::AfterColours), "");

  // Written itself, a sharer holds its own picture; the one after it follows it.
  const Bitmap second = test::RandomPicture(8, 6, PixelFormat::Bgr24, 3);
  store.Write(StageInput::AfterBrushes) = second;
  EXPECT_EQ(store.Read(StageInput::AfterSharpAndClean, prepared), first);
  EXPECT_FALSE(store.Ready(StageInput::AfterColours));
  EXPECT_THROW(store.Read(StageInput::AfterColours, prepared), std::logic_error);

  // Dropping the shared picture takes the sharer with it; a sharer is no picture of a size.
  ASSERT_TRUE(store.ShareEarlier(StageInput::AfterColours));
  EXPECT_TRUE(store.StagesFit(prepared));
  store.DropStage(StageInput::AfterBrushes);
  EXPECT_FALSE(store.Ready(StageInput::AfterColours));
}

}  // namespace
}  // namespace quintaro
