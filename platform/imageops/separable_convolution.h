#pragma once
// The engine under the Gaussian blur, the sharpen and the unsharp mask: a separable,
// symmetric convolution computed one output row at a time. Edges replicate the border
// pixel, so every output row depends only on source rows y-reach..y+reach (clamped to
// the picture). A band of rows filtered on its own with `reach` extra rows above and
// below therefore equals the whole-picture result in the band's rows, byte for byte.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/bands.h"
#include "platform/bitmap.h"
#include "platform/imageops/row_bands.h"

namespace quintaro {

// taps[0] is the centre weight, taps[k] the weight at distance k on both sides; the
// weights over -reach..reach sum to 1.
struct SymmetricKernel {
  std::vector<float> taps{1.0f};
  int Reach() const { return static_cast<int>(taps.size()) - 1; }
};

// Filters one picture row by row, reading its rows through a table of row pointers (one
// per picture row), so in-place callers can point some rows at saved copies. Holds the
// scratch rows of one band: one instance per thread, built once per band, so the per-row
// work allocates nothing.
class SeparableRows {
 public:
  SeparableRows(const std::vector<const std::uint8_t*>& rows, int width, int channels,
                const SymmetricKernel& kernel);
  // The filtered values of row y (0 <= y < height), width x channels floats in the
  // source's byte order; valid until the next call.
  const float* Row(int y);
  std::size_t ValuesPerRow() const { return values_; }

 private:
  const std::vector<const std::uint8_t*>& source_;
  const SymmetricKernel& kernel_;
  int channels_ = 1;
  std::size_t values_ = 0;
  std::vector<float> padded_;  // vertical result with reach pixels replicated each side
  std::vector<float> out_;
  std::vector<const std::uint8_t*> taps_rows_;
};

// Turns the filtered values of one row into output bytes; `original` is the unfiltered
// row. Called once per row with width x channels values.
using RowFinish = std::function<void(const float* filtered, const std::uint8_t* original,
                                     std::uint8_t* out, std::size_t count)>;

// Filters the whole bitmap in place over the row bands (the alpha plane is untouched).
// Rows are written back only once no later row of their band reads them, and the rows a
// band reads from its neighbours are saved before any band starts, so the result equals
// filtering a copy.
void SeparableFilterInPlace(Bitmap& bitmap, const SymmetricKernel& kernel, const RowFinish& finish,
                            RowThreads threads);

// Writes rows `rows` (clipped to the picture) of the filtered `source` into `target`,
// which must have the source's size and format and must not be the source (ImageError).
void SeparableFilterRows(const Bitmap& source, Bitmap& target, const SymmetricKernel& kernel,
                         const RowFinish& finish, RowRange rows, const char* what);

// values rounded half to even and clamped to 0..255.
void StoreRounded(const float* values, std::uint8_t* out, std::size_t count);

// The finish of a plain blur: the filtered values rounded.
void FinishRounded(const float* filtered, const std::uint8_t* original, std::uint8_t* out,
                   std::size_t count);

// The finish of sharpening: each value v moves away from its filtered value f,
//   out = |v - f| >= threshold ? FloatToByteRange(v + (v - f) * amount) : v
// computed in single precision (threshold 0 sharpens every value).
RowFinish FinishSharpened(float amount, float threshold);

}  // namespace quintaro
