#pragma once
// JPEG fixtures for the decoder tests, written with libjpeg-turbo at test time, plus a
// slow double-precision reference decoder and helpers that cut files into segments.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace quintaro::jpegtest {

using Bytes = std::vector<std::uint8_t>;

// A picture that exercises every frequency: gradients, edges and noise.
Bitmap NoisyPicture(int width, int height, std::uint32_t seed = 1);

struct JpegOptions {
  int quality = 90;
  // 1 grey, 3 YCbCr; 2 and 4 write raw components (for the rejected kinds).
  int components = 3;
  int h[3] = {2, 1, 1};  // sampling factors per component (4:2:0 by default)
  int v[3] = {2, 1, 1};
  int restart_mcus = 0;
  bool progressive = false;
  bool arithmetic = false;
};

inline JpegOptions Sampling(int components, int hy, int vy) {
  JpegOptions o;
  o.components = components;
  o.h[0] = hy;
  o.v[0] = vy;
  return o;
}

// Encodes a colour picture (its grey for one component).
Bytes EncodeJpeg(const Bitmap& picture, const JpegOptions& options);

// libjpeg-turbo's decoding with its float inverse DCT, as Bgr24 (grey copied into all
// three channels).
Bitmap TurboDecodeFloat(const Bytes& file);
// Its float inverse DCT output of a three-component file before colour conversion:
// channels Y, Cb, Cr.
Bitmap TurboDecodeFloatYcc(const Bytes& file);

// The picture by definition: libjpeg-turbo's quantised coefficients, then each block's
// inverse DCT evaluated in double precision at 8 positions per direction, or at 16
// where the component has half resolution (cos((2y + 1)uπ/32)), then the JFIF
// conversion; rounded half to even. `quant_scale` and `twelve_bit` describe a file made
// from this one by MakeTwelveBit.
Bitmap ReferenceDecode(const Bytes& file, int quant_scale = 1, bool twelve_bit = false);

// One marker segment with its bytes (from the 0xFF); a scan piece carries its entropy-
// coded data and restart markers.
struct Piece {
  int marker = 0;
  Bytes bytes;
};
std::vector<Piece> SplitJpeg(const Bytes& file);
Bytes JoinJpeg(const std::vector<Piece>& pieces);
// Index of the first piece with that marker, or -1.
int FindPiece(const std::vector<Piece>& pieces, int marker);

// The same picture as a 12-bit file: quantisation tables times 16 (as 16-bit entries),
// precision 12, frame type SOF1. Its samples are 16 times the 8-bit ones.
Bytes MakeTwelveBit(const Bytes& file);

// Largest channel difference and the number of bytes that differ.
struct Difference {
  int max = 0;
  std::int64_t count = 0;
};
Difference Compare(const Bitmap& a, const Bitmap& b);

}  // namespace quintaro::jpegtest
