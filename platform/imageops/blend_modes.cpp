/*
 * Blends a row of a layer onto the row below it, by a mode looked up from its numeric code. The
 * constructor of LayerBlender settles the mode, the weight for every alpha value and, for large
 * enough pictures, look-up tables; BlendRow then picks whole-number arithmetic, the tables or the
 * direct formula for the row. The mode functions return unrounded doubles, and mixing with the old
 * value by weight and rounding to a byte come afterwards, in one step. Whole-pixel modes and
 * single-channel modes on grey need all three channels together, so they go through the direct
 * formula.
 */
#include "platform/imageops/blend_modes.h"

#include <algorithm>
#include <array>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/imageops/pixel_math.h"
#include "platform/imageops/vector_kernels.h"
#include "platform/log.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

// In the channel functions b is the value below and u the one above, both whole numbers from 0 to
// 255 held in doubles.
double Normal(double, double u) { return u; }
double Add(double b, double u) { return std::min(255.0, b + u); }
double Subtract(double b, double u) { return std::max(0.0, b - u); }
double Multiply(double b, double u) { return b * u / 255.0; }
// The casts lose nothing, as both inputs are whole: 200 and 15 give 199.
double Xor(double b, double u) { return static_cast<double>(static_cast<int>(b) ^ static_cast<int>(u)); }
double Screen(double b, double u) { return 255.0 - (255.0 - b) * (255.0 - u) / 255.0; }
double Exclusion(double b, double u) { return b + u - 2.0 * b * u / 255.0; }
// The value below chooses the branch: dark ones are multiplied, light ones screened. HardLight has
// the same two formulas but lets the value above choose.
double Overlay(double b, double u) {
  return b < 128.0 ? 2.0 * b * u / 255.0 : 255.0 - 2.0 * (255.0 - b) * (255.0 - u) / 255.0;
}
double HardLight(double b, double u) {
  return u < 128.0 ? 2.0 * b * u / 255.0 : 255.0 - 2.0 * (255.0 - b) * (255.0 - u) / 255.0;
}
// An upper value of 0 gives b * b / 255 and 255 gives 2b - b * b / 255, so b = 100 ranges from
// about 39 to about 161.
double SoftLight(double b, double u) { return (255.0 - 2.0 * u) * b * b / 65025.0 + 2.0 * b * u / 255.0; }
double ColorEdge(double b, double u) {
  // The order of the tests matters: black below stays black even under 255, and the second test
  // keeps the divisor above 0. With b = 50 and u = 155 the result is 127.5.
  if (b <= 0.0) return 0.0;
  if (u >= 255.0) return 255.0;
  return std::min(255.0, 255.0 * b / (255.0 - u));
}
double ColorBurn(double b, double u) {
  // White below stays white even under 0; the next test then keeps u = 0 out of the division. With
  // b = 200 and u = 100 the result is 114.75.
  if (b >= 255.0) return 255.0;
  if (u <= 0.0) return 0.0;
  return std::max(0.0, 255.0 - 255.0 * (255.0 - b) / u);
}
// An upper value of 255 gives 255 even over black, which also avoids dividing by 0. Glow is this
// function with its arguments swapped.
double Reflect(double b, double u) { return u >= 255.0 ? 255.0 : std::min(255.0, b * b / (255.0 - u)); }
double Glow(double b, double u) { return b >= 255.0 ? 255.0 : std::min(255.0, u * u / (255.0 - b)); }

// The red, green and blue modes take one channel from above and keep the others.
double Below(double b, double) { return b; }

// Whole-pixel modes, triples in R, G, B order.
double Lum(const double c[3]) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }

// Pulls channels outside 0..255 towards the luminance l, which scaling around l leaves unchanged.
// With l = 50 and a minimum of -10, that channel becomes 0 and one of 110 becomes 100. SetLum
// passes triples whose spread is at most 255, so one end can be out of range but not both, and n
// and x need no second measuring.
void ClipColor(double c[3]) {
  const double l = Lum(c);
  const double n = std::min({c[0], c[1], c[2]});
  const double x = std::max({c[0], c[1], c[2]});
  if (n < 0.0)
    for (int i = 0; i < 3; ++i) c[i] = l + (c[i] - l) * l / (l - n);
  if (x > 255.0)
    for (int i = 0; i < 3; ++i) c[i] = l + (c[i] - l) * (255.0 - l) / (x - l);
}

void SetLum(const double in[3], double l, double out[3]) {
  const double d = l - Lum(in);
  for (int i = 0; i < 3; ++i) out[i] = in[i] + d;
  ClipColor(out);
}

double Sat(const double c[3]) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); }

// The triple with saturation s: the smallest channel 0, the largest s, the middle one
// scaled in between (ties keep their order: the first smallest is the minimum).
void SetSat(const double in[3], double s, double out[3]) {
  int lo = 0, hi = 0;
  for (int i = 1; i < 3; ++i) {
    // Strict here and >= on the next test: the first smallest and the last largest win, so a grey
    // triple gives lo = 0 and hi = 2.
    if (in[i] < in[lo]) lo = i;
    if (in[i] >= in[hi]) hi = i;
  }
  if (lo == hi) hi = lo == 2 ? 1 : 2;
  // The indices 0, 1 and 2 add up to 3, so this is the one left over.
  const int mid = 3 - lo - hi;
  if (in[hi] > in[lo]) {
    // For (200, 50, 100) and s = 90 the middle channel becomes 50 * 90 / 150 = 30, giving (90, 0,
    // 30).
    out[mid] = (in[mid] - in[lo]) * s / (in[hi] - in[lo]);
    out[hi] = s;
  } else {
    // A grey triple has no hue to stretch and becomes black; SetLum afterwards lifts it to a plain
    // grey.
    out[mid] = out[hi] = 0.0;
  }
  out[lo] = 0.0;
}

void Hue(const double below[3], const double above[3], double out[3]) {
  double t[3];
  // Saturation is set first because SetSat changes the luminance; SetLum has to come last to
  // restore it.
  SetSat(above, Sat(below), t);
  SetLum(t, Lum(below), out);
}
void Saturation(const double below[3], const double above[3], double out[3]) {
  double t[3];
  SetSat(below, Sat(above), t);
  SetLum(t, Lum(below), out);
}
void Color(const double below[3], const double above[3], double out[3]) { SetLum(above, Lum(below), out); }
void Luminosity(const double below[3], const double above[3], double out[3]) { SetLum(below, Lum(above), out); }

constexpr BlendModeEntry Separable(BlendMode mode, const char* name, ChannelBlend f) {
  return BlendModeEntry{mode, name, f, f, f, nullptr};
}
constexpr BlendModeEntry WholePixel(BlendMode mode, const char* name, PixelBlend f) {
  return BlendModeEntry{mode, name, nullptr, nullptr, nullptr, f};
}

// Normal must stay first, since BlendModeForCode falls back to element 0. LayerBlender keeps a
// pointer to its entry, which works because the array lives as long as the program.
constexpr std::array<BlendModeEntry, 21> kModes{{
    Separable(BlendMode::Normal, "normal", Normal),
    Separable(BlendMode::Add, "add", Add),
    Separable(BlendMode::Subtract, "subtract", Subtract),
    Separable(BlendMode::Multiply, "multiply", Multiply),
    Separable(BlendMode::Xor, "xor", Xor),
    Separable(BlendMode::Screen, "screen", Screen),
    Separable(BlendMode::Exclusion, "exclusion", Exclusion),
    Separable(BlendMode::Overlay, "overlay", Overlay),
    Separable(BlendMode::HardLight, "hard light", HardLight),
    Separable(BlendMode::SoftLight, "soft light", SoftLight),
    Separable(BlendMode::ColorEdge, "colour edge", ColorEdge),
    Separable(BlendMode::ColorBurn, "colour burn", ColorBurn),
    Separable(BlendMode::Reflect, "reflect", Reflect),
    Separable(BlendMode::Glow, "glow", Glow),
    BlendModeEntry{BlendMode::Red, "red", Normal, Below, Below, nullptr},
    BlendModeEntry{BlendMode::Green, "green", Below, Normal, Below, nullptr},
    BlendModeEntry{BlendMode::Blue, "blue", Below, Below, Normal, nullptr},
    WholePixel(BlendMode::Hue, "hue", Hue),
    WholePixel(BlendMode::Saturation, "saturation", Saturation),
    WholePixel(BlendMode::Color, "colour", Color),
    WholePixel(BlendMode::Luminosity, "luminosity", Luminosity),
}};

const BlendModeEntry* Find(int code) {
  for (const BlendModeEntry& e : kModes)
    if (e.Code() == code) return &e;
  return nullptr;
}

// Below this many channel values a table costs more than it saves.
constexpr std::size_t kTableWorthValues = std::size_t{1} << 17;

}  // namespace

std::span<const BlendModeEntry> BlendModes() { return kModes; }

bool IsKnownBlendCode(int code) { return Find(code) != nullptr; }

// An unknown code is not an error here: it is logged under a key holding the code and blended as
// normal. IsKnownBlendCode lets a caller find out beforehand.
const BlendModeEntry& BlendModeForCode(int code) {
  if (const BlendModeEntry* e = Find(code)) return *e;
  LogOnce("blend code " + std::to_string(code),
          "Unknown blend code " + std::to_string(code) + ": blended as normal");
  return kModes[0];
}

namespace {

#if defined(__x86_64__)

// below[i] = table[below[i] * 256 + above[i]] eight bytes at a time, as many as fit in
// `count`; returns how many were done. The table has three bytes past its last entry.
__attribute__((target("avx2"))) std::size_t OpaqueLookUpAvx2(const std::uint8_t* table, const std::uint8_t* above,
                                                             std::uint8_t* below, std::size_t count) {
  const __m256i low = _mm256_set1_epi32(0xFF);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i b = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(below + i)));
    const __m256i a = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(above + i)));
    // The value below is the high byte of the index: 2 below and 5 above give 517.
    const __m256i index = _mm256_or_si256(_mm256_slli_epi32(b, 8), a);
    // Scale 1 makes the index a byte offset, and four bytes are read there; the mask keeps the
    // lowest, which is the entry itself.
    const __m256i v = _mm256_and_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index, 1), low);
    // Packing the two 128-bit halves against each other keeps the eight values in order; a 256-bit
    // pack would work within lanes.
    const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(below + i), _mm_packus_epi16(words, words));
  }
  return i;
}
#endif

}  // namespace

LayerBlender::LayerBlender(int blendCode, int transparency, PixelFormat format, std::size_t pixels,
                           bool withAlpha)
    : mode_(&BlendModeForCode(blendCode)), transparency_(std::clamp(transparency, 0, 255)), format_(format) {
  for (int alpha = 0; alpha < 256; ++alpha) weight_[alpha] = MergeWeight(alpha, transparency_);
  // The red, green and blue modes on a grey bitmap also need whole pixels: the grey stands for
  // three channels, one of them is replaced, and the result is turned back into a grey.
  per_pixel_ = !mode_->Separable() || (format == PixelFormat::Gray8 && !mode_->SameOnEveryChannel());
  if (per_pixel_) return;
  if (mode_->SameOnEveryChannel()) whole_ = WholeNumberBlendOf(mode_->mode);
  if (format == PixelFormat::Gray8) {
    byte_function_[0] = mode_->red;
  } else {
    // Functions are stored in the byte order of a pixel in memory: blue, green, red.
    byte_function_[0] = mode_->blue;
    byte_function_[1] = mode_->green;
    byte_function_[2] = mode_->red;
  }
  // The limit is 131072 values, twice the 65536 pairs a table holds: a 256 x 256 colour picture
  // reaches it, a grey one of that size does not.
  if (pixels * BytesPerPixel(format) < kTableWorthValues) return;
  if (whole_ != WholeNumberBlend::None && !withAlpha) return;  // no row needs a table
  const int bytes = BytesPerPixel(format);
  tables_.reserve(3);
  for (int i = 0; i < bytes; ++i) {
    // Channels with the same function share a table: multiply needs one, red needs two.
    auto same = std::find_if(tables_.begin(), tables_.end(),
                             [&](const Tables& t) { return t.function == byte_function_[i]; });
    if (same != tables_.end()) continue;
    Tables t;
    t.function = byte_function_[i];
    if (withAlpha) t.blended.resize(256 * 256);
    // Three bytes past the end: the vector look-up reads four bytes at each index.
    t.opaque.resize(256 * 256 + 3);
    // The opaque table has the weight for alpha 255 worked in and is already rounded; the blended
    // one keeps the bare mode result, because its weight differs from pixel to pixel.
    const double a = weight_[255];
    for (int b = 0; b < 256; ++b)
      for (int u = 0; u < 256; ++u) {
        const double v = t.function(b, u);
        if (withAlpha) t.blended[b * 256 + u] = v;
        t.opaque[b * 256 + u] = FastToByteRange(b * (1.0 - a) + v * a);
      }
    tables_.push_back(std::move(t));
  }
  blended_tables_ = withAlpha;
  // byte_tables_ points into tables_, so the vector must not grow or move its elements after this.
  for (int i = 0; i < bytes; ++i)
    for (const Tables& t : tables_)
      if (t.function == byte_function_[i]) byte_tables_[i] = &t;
}

void LayerBlender::BlendRow(const std::uint8_t* above, const std::uint8_t* alpha, std::uint8_t* below,
                            int count) const {
  if (transparency_ == 0 || count <= 0) return;
  // Whole-number arithmetic takes one weight for the row, so a row with alpha goes on to the
  // tables or the formula.
  if (whole_ != WholeNumberBlend::None && alpha == nullptr) {
    BlendBytesInWholeNumbers(whole_, transparency_, above, below,
                             static_cast<std::size_t>(count) * BytesPerPixel(format_));
  } else if (per_pixel_) {
    BlendRowDirect(above, alpha, below, count);
  } else if (!tables_.empty() && (alpha == nullptr || blended_tables_)) {
    BlendRowTables(above, alpha, below, count);
  } else {
    BlendRowDirect(above, alpha, below, count);
  }
}

// The formula itself; an alpha of 0 leaves the pixel, since below * 1 + blend * 0 = below.
void LayerBlender::BlendRowDirect(const std::uint8_t* above, const std::uint8_t* alpha, std::uint8_t* below,
                                  int count) const {
  const int channels = BytesPerPixel(format_);
  for (int x = 0; x < count; ++x, above += channels, below += channels) {
    const int al = alpha ? alpha[x] : 255;
    if (al == 0) continue;
    const double a = weight_[al];
    if (!per_pixel_) {
      for (int c = 0; c < channels; ++c)
        below[c] = FastToByteRange(below[c] * (1.0 - a) + byte_function_[c](below[c], above[c]) * a);
      continue;
    }
    // Triples in R, G, B order; a grey value stands for all three.
    const bool grey = channels == 1;
    // Colour pixels lie in memory as B, G, R, hence index 2 for red; the results are written back
    // through the same swap.
    const double b[3] = {double(below[grey ? 0 : 2]), double(below[grey ? 0 : 1]), double(below[0])};
    const double u[3] = {double(above[grey ? 0 : 2]), double(above[grey ? 0 : 1]), double(above[0])};
    double m[3];
    if (mode_->pixel != nullptr) {
      mode_->pixel(b, u, m);
    } else {
      // Reached by the red, green and blue modes on grey bitmaps.
      m[0] = mode_->red(b[0], u[0]);
      m[1] = mode_->green(b[1], u[1]);
      m[2] = mode_->blue(b[2], u[2]);
    }
    std::uint8_t o[3];
    for (int c = 0; c < 3; ++c) o[c] = FastToByteRange(b[c] * (1.0 - a) + m[c] * a);
    if (grey) {
      below[0] = GreyOf(o[0], o[1], o[2]);
    } else {
      below[2] = o[0];
      below[1] = o[1];
      below[0] = o[2];
    }
  }
}

// The same values through the prepared tables.
void LayerBlender::BlendRowTables(const std::uint8_t* above, const std::uint8_t* alpha, std::uint8_t* below,
                                  int count) const {
  const int channels = BytesPerPixel(format_);
  if (alpha == nullptr) {
    // One table means the same function for every byte, so the row can run as a flat list of
    // values without regard to pixels.
    if (tables_.size() == 1) {
      const std::uint8_t* t = tables_[0].opaque.data();
      const std::size_t n = static_cast<std::size_t>(count) * channels;
      std::size_t i = 0;
#if defined(__x86_64__)
      if (VectorKernelsEnabled()) i = OpaqueLookUpAvx2(t, above, below, n);
#endif
      // Finishes what the vector look-up left, at most seven values, or does the whole row when it
      // did not run.
      for (; i < n; ++i) below[i] = t[below[i] * 256 + above[i]];
      return;
    }
    for (int x = 0; x < count; ++x, above += channels, below += channels)
      for (int c = 0; c < channels; ++c) below[c] = byte_tables_[c]->opaque[below[c] * 256 + above[c]];
    return;
  }
  for (int x = 0; x < count; ++x, above += channels, below += channels) {
    const int al = alpha[x];
    if (al == 0) continue;
    // The opaque table was built with exactly this weight, so the look-up replaces the mixing.
    if (al == 255) {
      for (int c = 0; c < channels; ++c) below[c] = byte_tables_[c]->opaque[below[c] * 256 + above[c]];
      continue;
    }
    const double a = weight_[al];
    for (int c = 0; c < channels; ++c)
      below[c] = FastToByteRange(below[c] * (1.0 - a) + byte_tables_[c]->blended[below[c] * 256 + above[c]] * a);
  }
}

}  // namespace quintaro
