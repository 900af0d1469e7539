#pragma once
// The built-in JPEG decoder: baseline and extended sequential DCT with Huffman coding
// (SOF0, SOF1), 8-bit (12-bit accepted, shifted down to 8), one scan holding all
// components, one or three components, sampling 4:4:4, 4:2:0, 4:2:2 and 4:4:0 with the
// upsampling done inside the inverse DCT. Anything else gives no picture; bad data never
// throws. Several decodes may run at once on different threads.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/bitmap.h"

namespace quintaro {

enum class JpegResult : int {
  DataEnded = 0,    // the data ended too early (also a segment or scan running past it)
  OutOfMemory = 1,
  Success = 2,      // EOI reached after the whole picture
  Unsupported = 5,  // an unsupported or misplaced marker, frame parameter or table
};

// Which inner loops to run: the SSE2 ones where the processor has them, or the plain
// C++ ones. Both give the same bytes.
enum class JpegCodePath { Fastest, Portable };

// Decodes `size` bytes at `data`. On Success `picture` holds the picture (Bgr24; a
// one-component file gives equal blue, green and red); otherwise `picture` is unchanged.
JpegResult DecodeJpeg(const std::uint8_t* data, std::size_t size, Bitmap& picture,
                      JpegCodePath path = JpegCodePath::Fastest);

// The picture, or nothing for anything DecodeJpeg does not decode with Success.
std::optional<Bitmap> DecodeJpegToBitmap(const std::uint8_t* data, std::size_t size,
                                         JpegCodePath path = JpegCodePath::Fastest);

}  // namespace quintaro
