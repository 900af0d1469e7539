#pragma once
// Inverse DCT of one 8x8 block, evaluated at 8 or 16 positions in each direction, so a
// half-resolution chroma block comes out already upsampled: sample y of 16 takes the
// block's cosine sum at (2y + 1)·u·π/32 instead of (2x + 1)·u·π/16.
//
// The coefficients arrive dequantised and prescaled by s(u)·s(v)/8 with s(0) = 1 and
// s(u) = √2·cos(u·π/16): the 8-point direction then runs the Arai-Agui-Nakajima
// factorisation, and the 16-point direction folds 1/s(u) into its cosine table.
// Columns go first (four columns per vector), rows second (four rows per vector after
// a transpose). `kNonZero` 4 means only the top-left 4x4 coefficients may be non-zero.
// The transform clears the coefficients it read, leaving the block zero for the next one.

#include <cmath>
#include <numbers>

#include "engine/jpeg/jpeg_vec.h"

namespace quintaro::jpeg {

// Prescale of coefficient u for the factorisation above.
inline double IdctPrescale(int u) {
  return u == 0 ? 1.0 : std::numbers::sqrt2 * std::cos(u * std::numbers::pi / 16.0);
}

// The 16-point cosine table: cos((2y + 1)·u·π/32) / cos(u·π/16) for y = 0..7, u = 1..7
// (rows 8..15 follow by symmetry: factor (-1)^u), each held four times for vector loads.
struct Idct16Table {
  alignas(16) float c[8][8][4];  // [y][u][lane], u = 0 unused
  Idct16Table() {
    constexpr double pi = std::numbers::pi;
    for (int y = 0; y < 8; ++y)
      for (int u = 0; u < 8; ++u)
        for (int lane = 0; lane < 4; ++lane)
          c[y][u][lane] = u == 0 ? 1.0f
                                 : static_cast<float>(std::cos((2 * y + 1) * u * pi / 32.0) /
                                                      std::cos(u * pi / 16.0));
  }
};

inline const Idct16Table kIdct16Table;

// Eight prescaled coefficients to eight samples.
template <class V, int kNonZero>
inline void Idct8(const V* in, V* out) {
  const V k1414 = V::Splat(1.414213562f);
  // Even part.
  V tmp0, tmp1, tmp2, tmp3;
  if constexpr (kNonZero == 8) {
    const V tmp10 = in[0] + in[4];
    const V tmp11 = in[0] - in[4];
    const V tmp13 = in[2] + in[6];
    const V tmp12 = (in[2] - in[6]) * k1414 - tmp13;
    tmp0 = tmp10 + tmp13;
    tmp3 = tmp10 - tmp13;
    tmp1 = tmp11 + tmp12;
    tmp2 = tmp11 - tmp12;
  } else {
    const V tmp12 = in[2] * k1414 - in[2];
    tmp0 = in[0] + in[2];
    tmp3 = in[0] - in[2];
    tmp1 = in[0] + tmp12;
    tmp2 = in[0] - tmp12;
  }
  // Odd part.
  V z10, z11, z12, z13;
  if constexpr (kNonZero == 8) {
    z13 = in[5] + in[3];
    z10 = in[5] - in[3];
    z11 = in[1] + in[7];
    z12 = in[1] - in[7];
  } else {
    z13 = in[3];
    z10 = V::Zero() - in[3];
    z11 = in[1];
    z12 = in[1];
  }
  const V tmp7 = z11 + z13;
  const V tmp11 = (z11 - z13) * k1414;
  const V z5 = (z10 + z12) * V::Splat(1.847759065f);
  const V tmp10 = z5 - z12 * V::Splat(1.082392200f);
  const V tmp12 = z5 - z10 * V::Splat(2.613125930f);
  const V tmp6 = tmp12 - tmp7;
  const V tmp5 = tmp11 - tmp6;
  const V tmp4 = tmp10 - tmp5;
  out[0] = tmp0 + tmp7;
  out[7] = tmp0 - tmp7;
  out[1] = tmp1 + tmp6;
  out[6] = tmp1 - tmp6;
  out[2] = tmp2 + tmp5;
  out[5] = tmp2 - tmp5;
  out[3] = tmp3 + tmp4;
  out[4] = tmp3 - tmp4;
}

// Eight prescaled coefficients to sixteen samples (twice the resolution).
template <class V, int kNonZero>
inline void Idct16(const V* in, V* out) {
  const auto& t = kIdct16Table.c;
  V even[8], odd[8];
  for (int y = 0; y < 4; ++y) {
    // Coefficients 0 and 4 are symmetric about the middle of the even half, 2 and 6
    // antisymmetric.
    V ee = in[0];
    V eo = in[2] * V::Load(t[y][2]);
    if constexpr (kNonZero == 8) {
      ee = ee + in[4] * V::Load(t[y][4]);
      eo = eo + in[6] * V::Load(t[y][6]);
    }
    even[y] = ee + eo;
    even[7 - y] = ee - eo;
  }
  for (int y = 0; y < 8; ++y) {
    V o = in[1] * V::Load(t[y][1]) + in[3] * V::Load(t[y][3]);
    if constexpr (kNonZero == 8)
      o = (o + in[5] * V::Load(t[y][5])) + in[7] * V::Load(t[y][7]);
    odd[y] = o;
  }
  for (int y = 0; y < 8; ++y) {
    out[y] = even[y] + odd[y];
    out[15 - y] = even[y] - odd[y];
  }
}

template <class V, int kNonZero, int kSize>
inline void Idct1D(const V* in, V* out) {
  if constexpr (kSize == 8)
    Idct8<V, kNonZero>(in, out);
  else
    Idct16<V, kNonZero>(in, out);
}

// One block: `coef` 64 floats (natural order, 16-byte aligned, cleared on return) to a
// kWidth x kHeight patch of `out` with `stride` floats per row (16-byte aligned).
template <class V, int kWidth, int kHeight, int kNonZero>
inline void IdctBlock(float* coef, float* out, int stride) {
  alignas(16) float work[kHeight * 8];
  constexpr int kGroups = kNonZero / 4;
  // Columns: four at a time, vertical transform.
  for (int g = 0; g < kGroups; ++g) {
    V in[8], res[kHeight];
    for (int v = 0; v < kNonZero; ++v) {
      in[v] = V::Load(coef + v * 8 + g * 4);
      V::Zero().Store(coef + v * 8 + g * 4);
    }
    Idct1D<V, kNonZero, kHeight>(in, res);
    for (int y = 0; y < kHeight; ++y) res[y].Store(work + y * 8 + g * 4);
  }
  // Rows: four at a time, transposed, horizontal transform, transposed back.
  for (int r = 0; r < kHeight; r += 4) {
    V in[8], res[kWidth];
    for (int g = 0; g < kGroups; ++g) {
      V* q = in + 4 * g;
      for (int i = 0; i < 4; ++i) q[i] = V::Load(work + (r + i) * 8 + g * 4);
      V::Transpose(q[0], q[1], q[2], q[3]);
    }
    Idct1D<V, kNonZero, kWidth>(in, res);
    for (int x = 0; x < kWidth; x += 4) {
      V::Transpose(res[x], res[x + 1], res[x + 2], res[x + 3]);
      for (int i = 0; i < 4; ++i) res[x + i].Store(out + (r + i) * stride + x);
    }
  }
}

// A block with only its DC coefficient: every sample is that coefficient.
template <class V, int kWidth, int kHeight>
inline void FillBlock(float* coef, float* out, int stride) {
  const V value = V::Splat(coef[0]);
  coef[0] = 0.0f;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; x += 4) value.Store(out + y * stride + x);
}

}  // namespace quintaro::jpeg
