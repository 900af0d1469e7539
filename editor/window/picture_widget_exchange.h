#pragma once
// A picture made ready for a picture widget off the UI thread: a worker converts the bitmap
// it is about to hand over into a spare image, the UI thread swaps that image into the widget
// and gives back the one the widget showed, whose pixels the next conversion reuses. The UI
// thread then neither converts nor allocates, and no fresh pages are touched per picture.
//
// A prepared image is taken only for the very bitmap it was made from; the caller makes sure
// that bitmap does not change between the two (both happen within one preview run).

#include <QImage>

#include <mutex>
#include <optional>

#include "platform/bitmap.h"

namespace quintaro {

class TPictureExchange {
 public:
  // Any thread: `picture` converted and kept for Take; nullptr drops what is kept.
  void Prepare(const Bitmap* picture);
  // UI thread: the image prepared from `picture`, or nothing (it is converted there then).
  // Whatever was kept is dropped either way.
  std::optional<QImage> Take(const Bitmap& picture);
  // UI thread: the image the widget showed before; its pixels serve the next conversion.
  void GiveBack(QImage image);

 private:
  std::mutex lock_;
  QImage spare_;
  QImage ready_;
  const Bitmap* source_ = nullptr;
  const std::uint8_t* source_pixels_ = nullptr;
};

}  // namespace quintaro
