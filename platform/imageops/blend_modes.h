#pragma once
// The blend operations of layers, by their numeric codes (the codes stored in parameter
// records), as one table of code -> function, and the one merge formula every caller uses:
//
//   a   = alpha * (transparency / 255 / 255)      alpha: the upper pixel's alpha (255 without
//                                                 an alpha plane), transparency 0..255
//   out = ToByteRange(below * (1 - a) + blend(below, above) * a)
//
// blend is unrounded and lies in 0..255. Separable modes work on each channel alone
// (b below, u above):
//    0 normal      u                        13 exclusion    b + u - 2bu/255
//    1 add         min(255, b + u)          14 overlay      b < 128 ? 2bu/255 : 255 - 2(255-b)(255-u)/255
//    2 subtract    max(0, b - u)            15 hard light   u < 128 ? 2bu/255 : 255 - 2(255-b)(255-u)/255
//    4 multiply    bu/255                   16 soft light   (255 - 2u)b^2/255^2 + 2bu/255
//    7 xor         b xor u (bitwise)        18 colour edge  (colour dodge) b = 0: 0; u = 255: 255;
//   11 screen      255 - (255-b)(255-u)/255                 else min(255, 255b/(255-u))
//   24 reflect     u = 255: 255; else min(255, b^2/(255-u))
//   25 glow        b = 255: 255; else min(255, u^2/(255-b))
//   19 colour burn b = 255: 255; u = 0: 0; else max(0, 255 - 255(255-b)/u)
//   31, 32, 33  red, green, blue: that channel from above (u), the other two from below (b).
// Whole-pixel modes:
//   34 hue, 35 saturation, 36 colour, 37 luminosity: the usual non-separable modes
//   (hue and saturation of one layer with the luminosity of the other), with luminosity
//   0.299 R + 0.587 G + 0.114 B, the weights of the program's grey formula.
// On grey bitmaps, modes with one function for every channel work on the grey value; the
// others work on (g, g, g) and store the grey (GreyOf) of the three merged channels.
//
// Any other code blends as normal and is logged once per code.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/bitmap.h"
#include "platform/imageops/whole_number_blend.h"

namespace quintaro {

enum class BlendMode : int {
  Normal = 0,
  Add = 1,
  Subtract = 2,
  Multiply = 4,
  Xor = 7,
  Screen = 11,
  Exclusion = 13,
  Overlay = 14,
  HardLight = 15,
  SoftLight = 16,
  ColorEdge = 18,
  ColorBurn = 19,
  Reflect = 24,
  Glow = 25,
  Red = 31,
  Green = 32,
  Blue = 33,
  Hue = 34,
  Saturation = 35,
  Color = 36,
  Luminosity = 37,
};

// One channel of a separable mode: below and above (0..255) -> blended (0..255, unrounded).
using ChannelBlend = double (*)(double below, double above);
// A whole-pixel mode on (R, G, B) triples -> blended (R, G, B), unrounded.
using PixelBlend = void (*)(const double below[3], const double above[3], double out[3]);

// A mode is either separable, with a function per channel (the same one for all three,
// except for the red, green and blue modes), or a whole-pixel mode.
struct BlendModeEntry {
  BlendMode mode;
  const char* name;
  ChannelBlend red, green, blue;  // set for separable modes
  PixelBlend pixel;               // set for whole-pixel modes
  int Code() const { return static_cast<int>(mode); }
  bool Separable() const { return pixel == nullptr; }
  // Separable with one function for every channel (grey bitmaps blend their value with it).
  bool SameOnEveryChannel() const { return Separable() && red == green && green == blue; }
};

// Every mode, in code order.
std::span<const BlendModeEntry> BlendModes();

bool IsKnownBlendCode(int code);

// The entry of a code; an unknown code gives normal and is logged once.
const BlendModeEntry& BlendModeForCode(int code);

// The weight a of the merge formula (the same expression everywhere, so every caller gets
// the same bytes).
inline double MergeWeight(int alpha, int transparency) {
  return alpha * (transparency / 255.0 / 255.0);
}

// The merge of one blend code at one transparency, prepared once and then applied to rows.
// Modes with a whole-number form (whole_number_blend.h) merge rows without alpha in whole
// numbers; for large merges of the other separable modes (and of rows with alpha) it keeps a
// 256 x 256 table of the results at full alpha (built from the same formula, so the bytes do
// not depend on it).
class LayerBlender {
 public:
  // transparency is clamped to 0..255; `pixels` is how many pixels the caller will blend
  // (decides whether tables pay) and `withAlpha` whether its rows come with alpha.
  LayerBlender(int blendCode, int transparency, PixelFormat format, std::size_t pixels = 0,
               bool withAlpha = true);

  // Blends `count` pixels of `above` into `below` in place; `alpha` is the upper pixels'
  // alpha (nullptr: 255 for all). Both rows are in the blender's format.
  void BlendRow(const std::uint8_t* above, const std::uint8_t* alpha, std::uint8_t* below, int count) const;

  const BlendModeEntry& Mode() const { return *mode_; }
  int Transparency() const { return transparency_; }

  LayerBlender(const LayerBlender&) = delete;
  LayerBlender& operator=(const LayerBlender&) = delete;

 private:
  // Tables of one channel function: the blend values (only for rows with alpha) and the
  // merged bytes at alpha 255, both indexed [below * 256 + above].
  struct Tables {
    ChannelBlend function = nullptr;
    std::vector<double> blended;
    std::vector<std::uint8_t> opaque;
  };

  void BlendRowDirect(const std::uint8_t* above, const std::uint8_t* alpha, std::uint8_t* below, int count) const;
  void BlendRowTables(const std::uint8_t* above, const std::uint8_t* alpha, std::uint8_t* below, int count) const;

  const BlendModeEntry* mode_;
  WholeNumberBlend whole_ = WholeNumberBlend::None;  // the form of rows without alpha, if any
  int transparency_;
  PixelFormat format_;
  bool per_pixel_ = false;               // whole-pixel path (also channel modes on grey)
  ChannelBlend byte_function_[3] = {};   // the function of each byte of a pixel (blue, green, red)
  double weight_[256] = {};              // MergeWeight(alpha, transparency) for every alpha
  std::vector<Tables> tables_;           // empty: direct arithmetic
  bool blended_tables_ = false;
  const Tables* byte_tables_[3] = {};
};

}  // namespace quintaro
