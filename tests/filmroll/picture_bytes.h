#pragma once
// Small JPEG pictures as bytes, made by the image layer for the sharing and discovery tests.

#include <QByteArray>

#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include "test_folders.h"

namespace quintaro::testing_support {

inline QByteArray JpegBytes(int width, int height, std::uint8_t level) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) std::fill(picture.Row(y), picture.Row(y) + width * 3, level);
  TempFolder folder;
  SaveImageFile(picture, folder / "p.jpg");
  const std::string bytes = ReadWholeFile(folder / "p.jpg");
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// One new parameter record's worth of bytes.
inline QByteArray RecordBytes(char fill = '\0') { return QByteArray(1080, fill); }

}  // namespace quintaro::testing_support
