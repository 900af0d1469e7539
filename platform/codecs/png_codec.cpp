#include "platform/codecs/png_codec.h"

// libpng reports errors by longjmp. Every libpng call that can fail happens inside the
// functions marked "jump frame": they call setjmp, hold only plain data and return false
// on failure; bitmaps and buffers live in their callers.

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quintaro {

namespace {

struct PngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  char message[200] = {};
  // Layout after the transformations.
  png_uint_32 width = 0, height = 0;
  int channels = 0;  // 1 grey, 2 grey + alpha, 3 BGR, 4 BGRA
  int passes = 1;
};

void OnError(png_structp png, png_const_charp text) {
  auto* s = static_cast<PngState*>(png_get_error_ptr(png));
  std::snprintf(s->message, sizeof s->message, "%s", text);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* s = static_cast<PngState*>(png_get_io_ptr(png));
  if (length > s->size - s->pos) png_error(png, "the PNG data ends early");
  std::memcpy(out, s->data + s->pos, length);
  s->pos += length;
}

// Jump frame.
bool ReadHeader(PngState* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_read_fn(s->png, s, ReadFromMemory);
  png_read_info(s->png, s->info);
  s->width = png_get_image_width(s->png, s->info);
  s->height = png_get_image_height(s->png, s->info);
  return true;
}

// Jump frame: asks libpng for 8-bit grey, grey + alpha, BGR or BGRA rows.
bool SetUpTransforms(PngState* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  const int colorType = png_get_color_type(s->png, s->info);
  const int bitDepth = png_get_bit_depth(s->png, s->info);
  if (bitDepth == 16) png_set_scale_16(s->png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s->png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(s->png);
  if (png_get_valid(s->png, s->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(s->png);
  if (colorType & PNG_COLOR_MASK_COLOR) png_set_bgr(s->png);
  s->passes = png_set_interlace_handling(s->png);
  png_read_update_info(s->png, s->info);
  s->channels = png_get_channels(s->png, s->info);
  if (png_get_bit_depth(s->png, s->info) != 8 || s->channels < 1 || s->channels > 4 ||
      png_get_rowbytes(s->png, s->info) != std::size_t{s->width} * s->channels) {
    std::snprintf(s->message, sizeof s->message, "unexpected PNG row layout");
    return false;
  }
  return true;
}

void SplitAlpha(const std::uint8_t* in, std::uint8_t* pixels, std::uint8_t* alpha,
                png_uint_32 width, int colourChannels) {
  for (png_uint_32 x = 0; x < width; ++x) {
    for (int c = 0; c < colourChannels; ++c) *pixels++ = *in++;
    *alpha++ = *in++;
  }
}

// Jump frame. Without alpha the rows go straight into the bitmap. With alpha they go through
// `buffer`: one row, or all rows when interlaced (later passes add to earlier ones).
bool ReadRows(PngState* s, std::uint8_t* pixels, std::size_t stride, std::uint8_t* alpha,
              std::uint8_t* buffer) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  const std::size_t rowBytes = std::size_t{s->width} * s->channels;
  const bool hasAlpha = s->channels == 2 || s->channels == 4;
  const bool wholeBuffer = hasAlpha && s->passes > 1;
  for (int pass = 0; pass < s->passes; ++pass) {
    for (png_uint_32 y = 0; y < s->height; ++y) {
      std::uint8_t* row = !hasAlpha ? pixels + stride * y
                          : wholeBuffer ? buffer + rowBytes * y
                                        : buffer;
      png_read_row(s->png, row, nullptr);
      if (hasAlpha && !wholeBuffer)
        SplitAlpha(row, pixels + stride * y, alpha + std::size_t{s->width} * y, s->width,
                   s->channels - 1);
    }
  }
  if (wholeBuffer)
    for (png_uint_32 y = 0; y < s->height; ++y)
      SplitAlpha(buffer + rowBytes * y, pixels + stride * y, alpha + std::size_t{s->width} * y,
                 s->width, s->channels - 1);
  // The end chunks carry no pixels; a file cut after the image data still gives a whole picture.
  return true;
}

struct ReadStateDeleter {
  void operator()(PngState* s) const {
    png_destroy_read_struct(&s->png, s->info ? &s->info : nullptr, nullptr);
    delete s;
  }
};
using ReadStatePtr = std::unique_ptr<PngState, ReadStateDeleter>;

ReadStatePtr OpenPng(ByteSpan data, const std::string& name, bool sizeOnly) {
  if (data.empty()) ThrowLoadError(name, "the file is empty");
  ReadStatePtr s(new PngState{});
  s->data = data.data();
  s->size = data.size();
  s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s.get(), OnError, OnWarning);
  if (s->png == nullptr) ThrowLoadError(name, "out of memory");
  s->info = png_create_info_struct(s->png);
  if (s->info == nullptr) ThrowLoadError(name, "out of memory");
  if (!ReadHeader(s.get())) ThrowLoadError(name, s->message);
  CheckLoadSize(s->width, s->height, name);
  if (sizeOnly) return s;
  if (!SetUpTransforms(s.get())) ThrowLoadError(name, s->message);
  return s;
}

}  // namespace

Bitmap DecodePng(ByteSpan data, const std::string& name) {
  ReadStatePtr s = OpenPng(data, name, false);
  const bool colour = s->channels >= 3;
  const bool hasAlpha = s->channels == 2 || s->channels == 4;
  Bitmap bitmap = Bitmap::Uninitialized(static_cast<int>(s->width), static_cast<int>(s->height),
                                        colour ? PixelFormat::Bgr24 : PixelFormat::Gray8);
  std::unique_ptr<std::uint8_t[]> buffer;
  if (hasAlpha) {
    bitmap.EnsureAlpha();
    const std::size_t rows = s->passes > 1 ? s->height : 1;
    buffer = std::make_unique_for_overwrite<std::uint8_t[]>(rows * s->width * s->channels);
  }
  if (!ReadRows(s.get(), bitmap.Data(), bitmap.Stride(), hasAlpha ? bitmap.AlphaRow(0) : nullptr,
                buffer.get()))
    ThrowLoadError(name, s->message);
  return bitmap;
}

PictureSize PngPictureSize(ByteSpan data, const std::string& name) {
  ReadStatePtr s = OpenPng(data, name, true);
  return {static_cast<int>(s->width), static_cast<int>(s->height)};
}

}  // namespace quintaro
