#include "platform/qt/bitmap_qimage.h"

namespace quintaro {

QImage ToQImage(const Bitmap& bitmap) {
  if (bitmap.Empty()) return {};
  const QImage::Format format = bitmap.IsGray() ? QImage::Format_Grayscale8 : QImage::Format_BGR888;
  return QImage(bitmap.Data(), bitmap.Width(), bitmap.Height(), static_cast<qsizetype>(bitmap.Stride()), format)
      .copy();
}

}  // namespace quintaro
