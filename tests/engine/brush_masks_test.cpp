/*
 * Fixes where a brush's mask file sits: a PNG in a Quintaro folder next to the source picture,
 * named by the full source file name plus a suffix for the brush.
 */
#include <gtest/gtest.h>

#include "engine/brush_masks.h"

namespace quintaro {
namespace {

TEST(BrushMaskFiles, NamesFollowTheSourceAndItsSidecarFolder) {
  EXPECT_EQ(BrushMaskFileName("/photos/a.jpg", Brush::Lighten),
            std::filesystem::path("/photos/Quintaro/a.jpg_lignten.png"));
  // A source already inside a Quintaro folder gets no second one nested in it, and both extensions
  // stay in the name.
  EXPECT_EQ(BrushMaskFileName("/photos/Quintaro/a.nef.jpg", Brush::Lighten),
            std::filesystem::path("/photos/Quintaro/a.nef.jpg_lignten.png"));
  EXPECT_EQ(BrushMaskFileName("/photos/quintaro/a.jpg", Brush::Darken),  // exact case only
            std::filesystem::path("/photos/quintaro/Quintaro/a.jpg_darken.png"));
  EXPECT_EQ(BrushMaskFileName("/p/b.tif", Brush::Soften), std::filesystem::path("/p/Quintaro/b.tif_soften.png"));
  EXPECT_EQ(BrushMaskFileName("/p/b.tif", Brush::Sharpen), std::filesystem::path("/p/Quintaro/b.tif_sharpen.png"));
  EXPECT_EQ(BrushMaskFileName("/p/b.tif", Brush::Saturation),
            std::filesystem::path("/p/Quintaro/b.tif_saturation.png"));
  EXPECT_EQ(BrushMaskFileName("/p/b.tif", Brush::RedEyesRemoval),
            std::filesystem::path("/p/Quintaro/b.tif_redeyesremoval.png"));
  // Without a source the result is an empty path, not a bare suffix.
  EXPECT_TRUE(BrushMaskFileName("", Brush::Lighten).empty());
}

}  // namespace
}  // namespace quintaro
