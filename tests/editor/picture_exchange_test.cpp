// The photo's picture made ready off the UI thread: it shows what the UI thread's own
// conversion shows, only for the bitmap it was made from, and it reuses the pixels the
// widget gave back instead of fresh ones.

#include <gtest/gtest.h>

#include <thread>

#include "editor/window/picture_widget.h"
#include "editor/window/picture_widget_exchange.h"
#include "platform/qt/bitmap_qimage.h"
#include "qt_application.h"

namespace quintaro {
namespace {

Bitmap Pattern(int width, int height, int seed) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 3 * width; ++x) picture.Row(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 13 + seed);
  return picture;
}

TEST(PictureExchange, AWorkersPictureIsSwappedInAndItsPixelsServeTheNextOne) {
  testing_support::Application();
  TPictureWidget widget;
  TPictureExchange exchange;
  const Bitmap first = Pattern(37, 21, 1), second = Pattern(37, 21, 2);

  std::thread([&] { exchange.Prepare(&first); }).join();
  std::optional<QImage> ready = exchange.Take(first);
  ASSERT_TRUE(ready);
  EXPECT_EQ(*ready, ToQImage(first));
  exchange.GiveBack(widget.SwapPicture(std::move(*ready)));
  EXPECT_EQ(widget.Picture(), ToQImage(first));
  const uchar* const firstPixels = widget.Picture().constBits();

  // Two pictures later the first one's pixels hold the new picture.
  for (const Bitmap* next : {&second, &first}) {
    std::thread([&] { exchange.Prepare(next); }).join();
    ready = exchange.Take(*next);
    ASSERT_TRUE(ready);
    exchange.GiveBack(widget.SwapPicture(std::move(*ready)));
    EXPECT_EQ(widget.Picture(), ToQImage(*next));
  }
  EXPECT_EQ(widget.Picture().constBits(), firstPixels);
}

TEST(PictureExchange, OnlyTheBitmapItWasMadeFromTakesItOnce) {
  TPictureExchange exchange;
  Bitmap made = Pattern(8, 6, 1);
  const Bitmap other = Pattern(8, 6, 1);
  exchange.Prepare(&made);
  EXPECT_FALSE(exchange.Take(other)) << "the same pixels in another bitmap";
  exchange.Prepare(&made);
  exchange.Prepare(nullptr);
  EXPECT_FALSE(exchange.Take(made)) << "a run that shows another picture";
  exchange.Prepare(&made);
  made = Pattern(9, 6, 1);
  EXPECT_FALSE(exchange.Take(made)) << "the bitmap replaced since";
  exchange.Prepare(&made);
  EXPECT_TRUE(exchange.Take(made));
  EXPECT_FALSE(exchange.Take(made)) << "taken twice";
}

}  // namespace
}  // namespace quintaro
