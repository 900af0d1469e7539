#pragma once
// Four floats at a time, in two forms that give the same bits: a plain C++ one that
// works lane by lane on any processor, and an SSE2 one. The transform and pixel code
// is written once as templates over these types, so both run the same IEEE single
// operations in the same order. The pixel writers (the only integer part) are written
// per type and must follow the same contract:
//   value -> round half to even to int32 (out of range gives INT32_MIN, as cvtps2dq)
//         -> saturate to int16 -> 8-bit: clamp 0..255; 12-bit: clamp 0..4095, shift right 4.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quintaro::jpeg {

// The JFIF conversion constants, single precision.
inline constexpr float kCbToBlue = 1.772f;
inline constexpr float kCbToGreen = 0.34414f;
inline constexpr float kCrToGreen = 0.71414f;
inline constexpr float kCrToRed = 1.402f;

namespace portable {

inline std::int32_t RoundToInt32(float x) {
  if (!(x >= -2147483648.0f && x < 2147483648.0f)) return INT32_MIN;
  return static_cast<std::int32_t>(std::nearbyint(x));
}

inline std::int32_t SaturateInt16(std::int32_t v) {
  return v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
}

template <bool kTwelveBit>
inline std::uint8_t ToSample(float x) {
  std::int32_t v = SaturateInt16(RoundToInt32(x));
  if (v < 0) v = 0;
  if constexpr (kTwelveBit) {
    if (v > 4095) v = 4095;
    return static_cast<std::uint8_t>(v >> 4);
  } else {
    return static_cast<std::uint8_t>(v > 255 ? 255 : v);
  }
}

}  // namespace portable

struct PortableVec {
  float v[4];

  static PortableVec Load(const float* p) {
    PortableVec r;
    for (int i = 0; i < 4; ++i) r.v[i] = p[i];
    return r;
  }
  void Store(float* p) const {
    for (int i = 0; i < 4; ++i) p[i] = v[i];
  }
  static PortableVec Splat(float x) { return PortableVec{{x, x, x, x}}; }
  static PortableVec Zero() { return Splat(0.0f); }

  friend PortableVec operator+(PortableVec a, PortableVec b) {
    for (int i = 0; i < 4; ++i) a.v[i] = a.v[i] + b.v[i];
    return a;
  }
  friend PortableVec operator-(PortableVec a, PortableVec b) {
    for (int i = 0; i < 4; ++i) a.v[i] = a.v[i] - b.v[i];
    return a;
  }
  friend PortableVec operator*(PortableVec a, PortableVec b) {
    for (int i = 0; i < 4; ++i) a.v[i] = a.v[i] * b.v[i];
    return a;
  }

  static void Transpose(PortableVec& a, PortableVec& b, PortableVec& c, PortableVec& d) {
    PortableVec* rows[4] = {&a, &b, &c, &d};
    float m[4][4];
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) m[r][k] = rows[r]->v[k];
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) rows[r]->v[k] = m[k][r];
  }

  // n pixels (a multiple of 8) of grey written as equal blue, green and red.
  template <bool kTwelveBit>
  static void GreyToBgr(const float* y, int n, float offset, std::uint8_t* dst) {
    for (int i = 0; i < n; ++i) {
      const std::uint8_t g = portable::ToSample<kTwelveBit>(y[i] + offset);
      dst[3 * i] = dst[3 * i + 1] = dst[3 * i + 2] = g;
    }
  }

  // n pixels (a multiple of 8) from centred Y, Cb, Cr samples.
  template <bool kTwelveBit>
  static void YccToBgr(const float* y, const float* cb, const float* cr, int n, float offset,
                       std::uint8_t* dst) {
    for (int i = 0; i < n; ++i) {
      const float luma = y[i] + offset;
      const float blue = luma + kCbToBlue * cb[i];
      const float green = (luma - kCbToGreen * cb[i]) - kCrToGreen * cr[i];
      const float red = luma + kCrToRed * cr[i];
      dst[3 * i] = portable::ToSample<kTwelveBit>(blue);
      dst[3 * i + 1] = portable::ToSample<kTwelveBit>(green);
      dst[3 * i + 2] = portable::ToSample<kTwelveBit>(red);
    }
  }
};

#if defined(__SSE2__)

struct Sse2Vec {
  __m128 m;

  static Sse2Vec Load(const float* p) { return {_mm_load_ps(p)}; }
  void Store(float* p) const { _mm_store_ps(p, m); }
  static Sse2Vec Splat(float x) { return {_mm_set1_ps(x)}; }
  static Sse2Vec Zero() { return {_mm_setzero_ps()}; }

  friend Sse2Vec operator+(Sse2Vec a, Sse2Vec b) { return {_mm_add_ps(a.m, b.m)}; }
  friend Sse2Vec operator-(Sse2Vec a, Sse2Vec b) { return {_mm_sub_ps(a.m, b.m)}; }
  friend Sse2Vec operator*(Sse2Vec a, Sse2Vec b) { return {_mm_mul_ps(a.m, b.m)}; }

  static void Transpose(Sse2Vec& a, Sse2Vec& b, Sse2Vec& c, Sse2Vec& d) {
    _MM_TRANSPOSE4_PS(a.m, b.m, c.m, d.m);
  }

  // Eight samples (two vectors) to eight int16 lanes.
  static __m128i ToInt16(__m128 lo, __m128 hi) {
    return _mm_packs_epi32(_mm_cvtps_epi32(lo), _mm_cvtps_epi32(hi));
  }

  template <bool kTwelveBit>
  static __m128i Limit(__m128i v) {
    if constexpr (kTwelveBit) {
      v = _mm_max_epi16(v, _mm_setzero_si128());
      v = _mm_min_epi16(v, _mm_set1_epi16(4095));
      return _mm_srli_epi16(v, 4);
    } else {
      return v;  // the unsigned pack below clamps to 0..255
    }
  }

  // Eight pixels from blue, green and red in int16 lanes (already in 0..255 or clamped
  // by the pack): 24 bytes, with two more bytes written past them.
  static void StoreEightBgr(__m128i b, __m128i g, __m128i r, std::uint8_t* dst) {
    const __m128i bg8 = _mm_packus_epi16(b, g);           // b0..b7 g0..g7
    const __m128i r8 = _mm_packus_epi16(r, r);            // r0..r7 r0..r7
    const __m128i bg = _mm_unpacklo_epi8(bg8, _mm_srli_si128(bg8, 8));  // b0 g0 b1 g1 ...
    const __m128i r0 = _mm_unpacklo_epi8(r8, _mm_setzero_si128());      // r0 0 r1 0 ...
    const __m128i lo24 = _mm_set_epi32(0, -1, 0, -1);
    const __m128i hi24 = _mm_set_epi32(0xFFFF, static_cast<int>(0xFF000000u), 0xFFFF,
                                       static_cast<int>(0xFF000000u));
    // Each 64-bit lane holds two pixels b g r 0; close the gap to six bytes.
    const __m128i px0 = _mm_unpacklo_epi16(bg, r0);
    const __m128i px1 = _mm_unpackhi_epi16(bg, r0);
    const __m128i d0 = _mm_or_si128(_mm_and_si128(px0, lo24),
                                    _mm_and_si128(_mm_srli_epi64(px0, 8), hi24));
    const __m128i d1 = _mm_or_si128(_mm_and_si128(px1, lo24),
                                    _mm_and_si128(_mm_srli_epi64(px1, 8), hi24));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), d0);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 6), _mm_unpackhi_epi64(d0, d0));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 12), d1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 18), _mm_unpackhi_epi64(d1, d1));
  }

  template <bool kTwelveBit>
  static void GreyToBgr(const float* y, int n, float offset, std::uint8_t* dst) {
    const __m128 off = _mm_set1_ps(offset);
    for (int i = 0; i < n; i += 8) {
      const __m128i g = Limit<kTwelveBit>(ToInt16(_mm_add_ps(_mm_load_ps(y + i), off),
                                                  _mm_add_ps(_mm_load_ps(y + i + 4), off)));
      StoreEightBgr(g, g, g, dst + 3 * i);
    }
  }

  template <bool kTwelveBit>
  static void YccToBgr(const float* y, const float* cb, const float* cr, int n, float offset,
                       std::uint8_t* dst) {
    const __m128 off = _mm_set1_ps(offset);
    const __m128 kb = _mm_set1_ps(kCbToBlue);
    const __m128 kgb = _mm_set1_ps(kCbToGreen);
    const __m128 kgr = _mm_set1_ps(kCrToGreen);
    const __m128 kr = _mm_set1_ps(kCrToRed);
    for (int i = 0; i < n; i += 8) {
      __m128 blue[2], green[2], red[2];
      for (int h = 0; h < 2; ++h) {
        const __m128 luma = _mm_add_ps(_mm_load_ps(y + i + 4 * h), off);
        const __m128 u = _mm_load_ps(cb + i + 4 * h);
        const __m128 v = _mm_load_ps(cr + i + 4 * h);
        blue[h] = _mm_add_ps(luma, _mm_mul_ps(kb, u));
        green[h] = _mm_sub_ps(_mm_sub_ps(luma, _mm_mul_ps(kgb, u)), _mm_mul_ps(kgr, v));
        red[h] = _mm_add_ps(luma, _mm_mul_ps(kr, v));
      }
      StoreEightBgr(Limit<kTwelveBit>(ToInt16(blue[0], blue[1])),
                    Limit<kTwelveBit>(ToInt16(green[0], green[1])),
                    Limit<kTwelveBit>(ToInt16(red[0], red[1])), dst + 3 * i);
    }
  }
};

#endif

// How many bytes a row writer may touch past the end of its pixels.
inline constexpr int kRowWriteSlack = 2;

}  // namespace quintaro::jpeg
