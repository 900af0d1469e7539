/*
 * Checks that the zoom source size comes from the saved picture itself, whatever crop is passed
 * along, and that an unreadable, absent or empty path yields no size.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "editor/preview/zoom_source_size.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "platform/log.h"
#include "test_folders.h"

namespace quintaro {
namespace {

TEST(ZoomSourceSize, TheHeadersSizeWithoutTheCrop) {
  testing_support::TempFolder folder;
  SaveBitmapAsJpeg(Bitmap(120, 80), folder / "a.jpg");
  // A crop is in the prepared copy the size is read from, not applied again.
  EXPECT_EQ(GetZoomSourceSize(folder / "a.jpg", PercentRect{10, 10, 60, 60}), (TViewSize{120, 80}));
}

TEST(ZoomSourceSize, APictureThatCannotBeReadHasNoSizeAndIsLogged) {
  testing_support::TempFolder folder;
  std::ofstream(folder / "broken.jpg") << "not a picture";
  std::vector<std::string> lines;
  SetLogSink([&](const std::string& line) { lines.push_back(line); });
  EXPECT_FALSE(GetZoomSourceSize(folder / "broken.jpg", PercentRect{0, 0, 100, 100}));
  EXPECT_FALSE(GetZoomSourceSize(folder / "missing.jpg", PercentRect{0, 0, 100, 100}));
  EXPECT_FALSE(GetZoomSourceSize({}, PercentRect{0, 0, 100, 100}));
  // The sink refers to the local vector, so it has to be removed before that vector goes away.
  SetLogSink({});
  // Three calls fail but two lines are expected: one kind of failure stays silent.
  EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
}  // namespace quintaro
