/*
 * Saves and loads JPEG files so that a failure leaves the previous content in place: the encoder
 * writes to a temporary file, and the decoder fills a separate bitmap.
 */
#include "engine/bitmap_io/jpeg_bitmap.h"

#include <optional>
#include <string>

#include "engine/jpeg/jpeg_decoder.h"
#include "platform/atomic_file.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/image_file.h"

namespace quintaro {

namespace {

constexpr int kJpegQuality = 90;

}  // namespace

void SaveBitmapAsJpeg(const Bitmap& bitmap, const std::filesystem::path& path) {
  // Tested before the atomic write begins, so no temporary file is involved in a refusal.
  if (bitmap.Empty()) throw ImageError("SaveBitmapAsJpeg: empty picture for " + path.string());
  // The image layer's encoder: baseline, one interleaved scan, 4:2:0, no markers.
  WriteFileAtomically(path, [&](const std::filesystem::path& temporary) {
    EncodeJpeg(bitmap, temporary, kJpegQuality, {}, path);
  });
}

bool LoadJpegToBitmap(Bitmap& target, const std::filesystem::path& path) {
  const std::string bytes = ReadWholeFile(path, kMaxPictureFileBytes);
  std::optional<Bitmap> picture =
      DecodeJpegToBitmap(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (!picture) return false;
  // Reached only after a complete decode; the pixels are moved, not copied.
  target = std::move(*picture);
  return true;
}

}  // namespace quintaro
