#include "platform/qt/bitmap_qimage.h"

#include <cstdint>
#include <string>

#include "platform/band_runner.h"
#include "platform/imageops/vector_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUINTARO_QIMAGE_X86 1
#else
#define QUINTARO_QIMAGE_X86 0
#endif

namespace quintaro {

namespace {

// Blue, green, red bytes to 0xFFRRGGBB words.
void RowToRgb32(const std::uint8_t* source, std::uint32_t* target, int count) {
  for (int x = 0; x < count; ++x, source += 3)
    target[x] = 0xFF000000u | (std::uint32_t{source[2]} << 16) | (std::uint32_t{source[1]} << 8) | source[0];
}

#if QUINTARO_QIMAGE_X86
// Eight pixels per step, four in each half of the register. A 16-byte load reads 4 bytes
// past its 12, so the last pixels (at least two) go the plain way.
__attribute__((target("avx2"))) void RowToRgb32Vector(const std::uint8_t* source, std::uint32_t* target, int count) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 10 <= count; x += 8) {
    const std::uint8_t* p = source + 3 * x;
    const __m256i bytes = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x),
                        _mm256_or_si256(_mm256_shuffle_epi8(bytes, spread), opaque));
  }
  RowToRgb32(source + 3 * x, target + x, count - x);
}
#else
void RowToRgb32Vector(const std::uint8_t* source, std::uint32_t* target, int count) {
  RowToRgb32(source, target, count);
}
#endif

// Pictures from this size on are converted on several threads.
constexpr std::size_t kPixelsToSplit = std::size_t{1} << 19;

}  // namespace

QImage ToQImage(const Bitmap& bitmap) {
  QImage image;
  ToQImage(bitmap, image);
  return image;
}

void ToQImage(const Bitmap& bitmap, QImage& image) {
  if (bitmap.Empty()) {
    image = QImage();
    return;
  }
  const int width = bitmap.Width(), height = bitmap.Height();
  if (bitmap.IsGray()) {
    image = QImage(bitmap.Data(), width, height, static_cast<qsizetype>(bitmap.Stride()), QImage::Format_Grayscale8)
                .copy();
    return;
  }
  // A fresh image costs a page fault per 4 KiB on its first writing: reuse one when we can.
  if (image.size() != QSize(width, height) || image.format() != QImage::Format_RGB32 || !image.isDetached())
    image = QImage(width, height, QImage::Format_RGB32);
  if (image.isNull()) throw ImageError("ToQImage: out of memory");
  const bool vector = VectorKernelsEnabled();
  std::uint8_t* const pixels = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const auto convert = [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      auto* target = reinterpret_cast<std::uint32_t*>(pixels + stride * y);
      if (vector)
        RowToRgb32Vector(bitmap.Row(y), target, width);
      else
        RowToRgb32(bitmap.Row(y), target, width);
    }
  };
  // A preview-sized picture is handed over while the user waits for it: its rows go to the
  // processors that are free.
  if (bitmap.PixelCount() < kPixelsToSplit)
    convert(0, height);
  else
    RunChunksOnEveryProcessor(height, 4, convert);
}

Bitmap FromQImage(const QImage& image) {
  if (image.isNull()) return {};
  if (std::int64_t{image.width()} * image.height() > kMaxPixels)
    throw ImageError("The picture is too large: " + std::to_string(image.width()) + " x " +
                     std::to_string(image.height()));
  // Straight (not premultiplied) colours with alpha set opaque: the colour, not the blend.
  const QImage rgb = image.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
  Bitmap bitmap = Bitmap::Uninitialized(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    std::uint8_t* target = bitmap.Row(y);
    for (int x = 0; x < rgb.width(); ++x, target += 3) {
      target[0] = static_cast<std::uint8_t>(qBlue(source[x]));
      target[1] = static_cast<std::uint8_t>(qGreen(source[x]));
      target[2] = static_cast<std::uint8_t>(qRed(source[x]));
    }
  }
  return bitmap;
}

}  // namespace quintaro
