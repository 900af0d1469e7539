/*
 * Hands converted pictures from a worker to the UI thread through two images guarded by one mutex.
 * Prepare turns the spare image into the ready one, Take empties the ready slot, and GiveBack
 * refills the spare. The source pointers are set only after the conversion, so a Take that comes
 * during it finds nothing.
 */
#include "editor/window/picture_widget_exchange.h"

#include <utility>

#include "platform/qt/bitmap_qimage.h"

namespace quintaro {

void TPictureExchange::Prepare(const Bitmap* picture) {
  QImage image;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!ready_.isNull()) spare_ = std::move(ready_);
    ready_ = QImage();
    source_ = nullptr;
    source_pixels_ = nullptr;
    if (!picture) return;
    image = std::move(spare_);
    spare_ = QImage();
  }
  // Outside the lock: the UI thread never waits for a conversion.
  ToQImage(*picture, image);
  std::lock_guard<std::mutex> guard(lock_);
  ready_ = std::move(image);
  source_ = picture;
  source_pixels_ = picture->Data();
}

std::optional<QImage> TPictureExchange::Take(const Bitmap& picture) {
  std::lock_guard<std::mutex> guard(lock_);
  // Only addresses are compared, so new contents in the same buffer go unnoticed.
  const bool same = source_ == &picture && source_pixels_ == picture.Data() && !ready_.isNull();
  source_ = nullptr;
  source_pixels_ = nullptr;
  QImage image = std::move(ready_);
  ready_ = QImage();
  if (same) return image;
  if (!image.isNull()) spare_ = std::move(image);
  return std::nullopt;
}

void TPictureExchange::GiveBack(QImage image) {
  std::lock_guard<std::mutex> guard(lock_);
  spare_ = std::move(image);
}

}  // namespace quintaro
